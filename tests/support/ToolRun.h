// Runs an outside tool (Info-ZIP, Python) with an argument vector and takes
// its exit code and merged output, for tests that check our files with real peers.
#pragma once

#include <QProcess>
#include <QStringList>

#include <string>

namespace velorin::testing {

struct ToolRun {
    int exitCode = -1;  // -1 when the tool did not start, crashed or hung
    std::string output;
};

inline ToolRun runTool(const QString& program, const QStringList& args) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    ToolRun result;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = process.readAll().toStdString();
    return result;
}

}  // namespace velorin::testing
