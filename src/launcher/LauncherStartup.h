// Start-up of both launchers: the log, the accounting system's configuration
// and data root, the Money-closed check (interactive shop launcher), the
// sign-in, the command-line checks and the agenda and year to run in.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "launcher/LauncherCommandLine.h"
#include "launcher/LauncherContext.h"
#include "launcher/LauncherLog.h"
#include "launcher/MoneyLogin.h"

namespace velorin::launcher {

struct LauncherEnvironment {
    LauncherKind kind = LauncherKind::Shop;
    std::string programFolder;  // folder of the running launcher
    std::string commonDocumentsFolder;
    double today = 0;  // date number
    // The current date and time as the locale shows it.
    std::function<std::string()> now;
    // Interactive shop launcher: the password dialog (nullopt for "Zpět").
    PasswordSource askPassword;
    // Interactive shop launcher: the agenda dialog over the context's
    // folders; true when the user confirmed an agenda and a year.
    std::function<bool(LauncherContext&)> chooseAgenda;
};

class LauncherStartup {
  public:
    explicit LauncherStartup(LauncherLog& log) : log_(log) {}

    // Fills `context`; Failed when the launcher must end (reported).
    Outcome Run(const LauncherEnvironment& environment, const LauncherCommandLine& commandLine,
                LauncherContext& context);

  private:
    std::optional<std::string> parametricPassword(const LauncherCommandLine& commandLine);
    Outcome checkRequiredSwitches(const LauncherCommandLine& commandLine);
    Outcome applyAgendaAndYear(const LauncherEnvironment& environment,
                               const LauncherCommandLine& commandLine, LauncherContext& context);
    Outcome settleShopFolders(const LauncherEnvironment& environment, LauncherContext& context);
    Outcome settleCentralFolders(LauncherContext& context);

    LauncherLog& log_;
};

// The box of a central launcher started without arguments.
std::string ParametricOnlyMessage();

}  // namespace velorin::launcher
