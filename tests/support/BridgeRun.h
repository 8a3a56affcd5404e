// Starts a bridge (vlrcen, vlrprod) unattended as Money or a launcher does:
// the plug-in parameter string for one year folder, and the automatic
// switches in a parameter file the bridge reads and deletes. Offscreen, with
// the protocol window closing at once.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/ToolRun.h"

namespace velorin::testing {

struct BridgeStart {
    std::filesystem::path program;          // the bridge's copy in its program folder
    std::filesystem::path parameterFolder;  // where it looks for the parameter file
    std::filesystem::path moneyFolder;      // `MAIN`
    std::filesystem::path yearFolder;       // `AKTROK`
    std::string user = "Novák";
    std::string password = "heslo";
};

// The parameter string Money passes for `start`, then `/AUTOEXPIMP`.
inline std::vector<std::string> BridgeArguments(const BridgeStart& start,
                                                const std::string& parameterFile) {
    return {"?MAIN=" + start.moneyFolder.string() + "?MAIN",
            "?AKTROK=" + start.yearFolder.string() + "?AKTROK",
            "?MVERZE=17,100?MVERZE",
            "?AKTDATUMM=14.12.2026?AKTDATUMM",
            "?AKTHESLO=" + start.password + "?AKTHESLO",
            "?AKTJMENO=" + start.user + "?AKTJMENO",
            "?AKTCFGNAME=Hlavní?AKTCFGNAME",
            "?/AUTOEXPIMP=" + parameterFile + "?/AUTOEXPIMP"};
}

// Writes `switches` as "PARAM" of the parameter file `parameterFile`.
inline void WriteBridgeParameters(const BridgeStart& start, const std::string& parameterFile,
                                  const std::string& switches) {
    std::filesystem::create_directories(start.parameterFolder);
    std::ofstream(start.parameterFolder / parameterFile, std::ios::binary)
        << "[MAIN]\r\nPARAM=" << switches << "\r\n";
}

// Offscreen, with protocol windows closing at once.
inline QProcessEnvironment UnattendedEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VELORIN_AUTOCLOSE_SECONDS", "0");
    return env;
}

// Writes the parameter file and runs the bridge to its end.
inline ToolRun RunBridgeUnattended(const BridgeStart& start, const std::string& parameterFile,
                                   const std::string& switches) {
    WriteBridgeParameters(start, parameterFile, switches);
    return runProgram(start.program, BridgeArguments(start, parameterFile),
                      {.environment = UnattendedEnvironment(), .timeoutMs = 300000});
}

// The same, but the bridge is left running (a test that kills it); the
// caller owns the process.
inline QProcess* StartBridgeUnattended(const BridgeStart& start, const std::string& parameterFile,
                                       const std::string& switches) {
    WriteBridgeParameters(start, parameterFile, switches);
    auto* process = new QProcess;
    process->setProcessEnvironment(UnattendedEnvironment());
    QStringList arguments;
    for (const std::string& argument : BridgeArguments(start, parameterFile))
        arguments << QString::fromStdString(argument);
    process->start(QString::fromStdString(start.program.string()), arguments);
    process->waitForStarted();
    return process;
}

}  // namespace velorin::testing
