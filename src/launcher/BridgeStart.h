// `StartBridge`: starts the bridge of the launcher's kind (the shop's
// "vlrprod" beside the launcher, the central's "vlrcen" in "VLN_CEN") with the
// plug-in parameter string the accounting system would pass. In parametric
// mode the launcher's switches travel in a numbered parameter file
// ("~param1", "~param2", ..., the first free number) in the bridge's folder,
// named by "/AUTOEXPIMP"; the bridge reads and deletes it and runs its
// automatic mode, and the launcher waits for its end.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/platform/process/ProgramRun.h"
#include "launcher/LauncherCommandLine.h"
#include "launcher/LauncherContext.h"
#include "launcher/LauncherLog.h"

namespace velorin::launcher {

inline constexpr int kMaxParameterFiles = 999;

// The items "?AKTROK=...?AKTROK" ... "?AKTDATUMM=...?AKTDATUMM", one per
// element, in the accounting system's order. `withPassword` false leaves out
// "?AKTHESLO" (it then travels in the parameter file).
std::vector<std::string> BuildParameterItems(const LauncherContext& context,
                                             const std::string& today, bool withPassword);

// The switches of a parametric run for the parameter file's "MAIN"/"PARAM".
std::string BuildSwitchString(LauncherKind kind, const LauncherCommandLine& commandLine);

// The bridge's folder and executable.
std::string BridgeFolder(const LauncherContext& context);
std::string BridgeExecutable(const LauncherContext& context);

// The first "~param" + n (1..999) that does not exist in `folder`, created
// empty and readable by its owner only; nullopt when all are taken or the
// folder cannot be written.
std::optional<std::string> CreateParameterFile(const std::string& folder);

// How a bridge is started; the program replaces this in tests.
struct BridgeRunner {
    // Parametric mode: run and wait.
    std::function<ProgramRunResult(const std::string& program,
                                   const std::vector<std::string>& arguments,
                                   const std::string& workingFolder)>
        runAndWait = [](const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& workingFolder) {
            return runProgramAndWait(program, arguments, workingFolder);
        };
    // Interactive mode: start and leave it running.
    std::function<bool(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& workingFolder)>
        startDetached = startProgramDetached;
};

struct BridgeOutcome {
    bool started = false;
    // Parametric mode: the bridge's exit status, or nullopt when it crashed.
    std::optional<int> exitCode;
};

// `today` is the date as the short date format writes it.
BridgeOutcome StartBridge(const LauncherContext& context, const LauncherCommandLine& commandLine,
                          const std::string& today, const BridgeRunner& runner, LauncherLog& log);

}  // namespace velorin::launcher
