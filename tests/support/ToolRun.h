// Runs a program (one of ours, or an outside tool: Info-ZIP, Python, xmllint,
// pdftotext) with an argument vector, never through a shell, and takes its
// exit code and output, for tests that run real processes.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velorin::testing {

struct ToolRunOptions {
    std::filesystem::path workingFolder;             // empty: the test's own
    std::optional<QProcessEnvironment> environment;  // empty: the test's own
    int timeoutMs = 60000;
    // false: `output` is the standard output alone and `errors` the standard
    // error (for tools whose output is data, such as a converted document).
    bool mergeChannels = true;
};

struct ToolRun {
    bool finished = false;  // false: it hung and was killed
    int exitCode = -1;      // -1 when it did not start, crashed or hung
    std::string output;
    std::string errors;
};

inline ToolRun runTool(const QString& program, const QStringList& args,
                       const ToolRunOptions& options = {}) {
    QProcess process;
    if (!options.workingFolder.empty()) {
        process.setWorkingDirectory(QString::fromStdString(options.workingFolder.string()));
    }
    if (options.environment) {
        process.setProcessEnvironment(*options.environment);
    }
    process.setProcessChannelMode(options.mergeChannels ? QProcess::MergedChannels
                                                        : QProcess::SeparateChannels);
    process.start(program, args);
    ToolRun result;
    result.finished = process.waitForFinished(options.timeoutMs);
    if (!result.finished) {
        process.kill();
        process.waitForFinished();
    }
    if (result.finished && process.exitStatus() == QProcess::NormalExit) {
        result.exitCode = process.exitCode();
    }
    result.output = process.readAllStandardOutput().toStdString();
    if (!options.mergeChannels) {
        result.errors = process.readAllStandardError().toStdString();
    }
    return result;
}

// The same for a program path and arguments held as standard strings.
inline ToolRun runProgram(const std::filesystem::path& program,
                          const std::vector<std::string>& arguments,
                          const ToolRunOptions& options = {}) {
    QStringList list;
    for (const std::string& argument : arguments) {
        list << QString::fromStdString(argument);
    }
    return runTool(QString::fromStdString(program.string()), list, options);
}

}  // namespace velorin::testing
