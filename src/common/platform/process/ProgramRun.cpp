#include "common/platform/process/ProgramRun.h"

#include <QEventLoop>
#include <QProcess>
#include <QStringList>

namespace velorin {

namespace {

QStringList toList(const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& argument : arguments) {
        list << QString::fromStdString(argument);
    }
    return list;
}

}  // namespace

ProgramRunResult runProgramAndWait(const std::string& program,
                                   const std::vector<std::string>& arguments,
                                   const std::string& workingFolder) {
    QProcess process;
    process.setProgram(QString::fromStdString(program));
    process.setArguments(toList(arguments));
    process.setWorkingDirectory(QString::fromStdString(workingFolder));
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);

    ProgramRunResult result;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            loop.quit();
        }
    });
    process.start();
    if (!process.waitForStarted(-1)) {
        return result;
    }
    result.started = true;
    if (process.state() != QProcess::NotRunning) {
        loop.exec();
    }
    if (process.state() != QProcess::NotRunning) {
        process.waitForFinished(-1);
    }
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.exitCode = result.crashed ? -1 : process.exitCode();
    return result;
}

bool startProgramDetached(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& workingFolder) {
    return QProcess::startDetached(QString::fromStdString(program), toList(arguments),
                                   QString::fromStdString(workingFolder));
}

}  // namespace velorin
