/*
 * Starts other programs through QProcess, either letting them go at once or staying in a loop of
 * short waits until they end. The waiting form gives the caller a turn after each wait that runs
 * out, then reports how the program ended. A failed start leaves the result with started false and
 * the system's text.
 */
#include "common/platform/process/ProgramRun.h"

#include <QCoreApplication>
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

void processPendingEvents() {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::processEvents();
    }
}

}  // namespace

ProgramRunResult runProgramAndWait(const std::string& program,
                                   const std::vector<std::string>& arguments,
                                   const std::string& workingFolder,
                                   const std::function<void()>& whileWaiting) {
    QProcess process;
    process.setProgram(QString::fromStdString(program));
    process.setArguments(toList(arguments));
    process.setWorkingDirectory(QString::fromStdString(workingFolder));
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);

    ProgramRunResult result;
    process.start();
    if (!process.waitForStarted(-1)) {
        result.errorText = process.errorString().toStdString();
        return result;
    }
    result.started = true;
    const std::function<void()>& turn = whileWaiting ? whileWaiting : processPendingEvents;
    while (!process.waitForFinished(10)) {
        // waitForFinished also returns false for a process that is no longer running, for example
        // when its end was noticed during turn(); without this check the loop would go on forever.
        if (process.state() == QProcess::NotRunning) {
            break;
        }
        turn();
    }
    // A program that ends within the first wait still gets this one turn.
    turn();
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    // exitCode() means nothing after a crash, so the result carries -1 instead.
    result.exitCode = result.crashed ? -1 : process.exitCode();
    return result;
}

bool startProgramDetached(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& workingFolder) {
    return QProcess::startDetached(QString::fromStdString(program), toList(arguments),
                                   QString::fromStdString(workingFolder));
}

}  // namespace velorin
