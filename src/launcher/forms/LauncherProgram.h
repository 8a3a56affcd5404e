// A launcher's program run: windows, start-up, the menu or the parametric
// start of the bridge, and the process's exit status.
#pragma once

#include <string>
#include <vector>

#include "common/ui/ExitStatus.h"
#include "launcher/BridgeStart.h"
#include "launcher/LauncherContext.h"

namespace velorin {
class Dialogs;
}

namespace velorin::launcher {

// Exit status of a launcher that failed itself (start-up, a missing bridge,
// a bridge that could not be started or crashed).
inline constexpr int kLauncherFailed = kExitStartupFailed;

struct LauncherServices {
    Dialogs* dialogs = nullptr;  // nullptr: the real boxes
    BridgeRunner runner;
};

// Runs the launcher inside an existing QApplication. Parametric mode: the
// bridge's exit status when it ran, kLauncherFailed otherwise. Interactive:
// 0, or kLauncherFailed when start-up failed.
int RunLauncherProgram(LauncherKind kind, const std::string& programFolder,
                       const std::vector<std::string>& arguments,
                       const LauncherServices& services = {});

// A launcher's main(): the application and the run. A parametric run (and
// the central launcher always) without a display (cron, a systemd timer)
// uses the offscreen platform, for the launcher and the bridge it starts,
// unless QT_QPA_PLATFORM says otherwise, and keeps Qt's warnings off
// standard error.
int LauncherMain(LauncherKind kind, int argc, char** argv);

}  // namespace velorin::launcher
