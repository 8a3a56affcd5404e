// The start-up steps both bridges share: the parameter string and the
// automatic parameter file, the required parameters with their help question,
// the fresh log, the run's folders, the year and agenda read from the year
// folder, the accounting-system version check and the first log lines. Each
// bridge's start-up calls them in its own order with its own texts.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bridge/BridgeContext.h"
#include "common/text/RegionalFormats.h"
#include "common/ui/Outcome.h"
#include "common/ui/Reporter.h"

namespace velorin {

struct StartupEnvironment {
    std::string programFolder;           // folder of the running executable
    std::vector<std::string> arguments;  // command-line arguments after the program name
    RegionalFormats formats = RegionalFormats::czech();
    // Opens a document with the desktop's default application.
    std::function<void(const std::string& path)> openInShell;
    // The current date and time as the locale shows it ("14.12.2026 13:20:05").
    std::function<std::string()> now;
};

class BridgeStartup {
  public:
    explicit BridgeStartup(Reporter& reporter) : reporter_(reporter) {}
    virtual ~BridgeStartup() = default;
    BridgeStartup(const BridgeStartup&) = delete;
    BridgeStartup& operator=(const BridgeStartup&) = delete;

  protected:
    // The text of the box shown for a missing parameter (without the help
    // question's answer); each bridge words it its own way.
    virtual std::string MissingParameterMessage(const std::string& name) const = 0;

    // Empties the parameter table and parses the joined arguments into it;
    // with a "/AUTOEXPIMP" row switches on automatic mode and appends the
    // rows of the parameter file found in `parameterFileFolder`.
    void ReadParameters(const StartupEnvironment& environment, BridgeContext& context,
                        const std::filesystem::path& parameterFileFolder);
    // "/ERRORCLOSE": error protocols close themselves too.
    void ApplyErrorClose(BridgeContext& context);
    // Done when the parameter is there; otherwise shows its missing-parameter
    // message as an error question and opens "insmon.html" of the program
    // folder on Yes.
    Outcome RequireParameter(const StartupEnvironment& environment, const BridgeContext& context,
                             const std::string& name);
    // "MAIN": the accounting system's main folder. Failed when it is missing
    // (asked as RequireParameter asks).
    Outcome ReadMainFolder(const StartupEnvironment& environment, BridgeContext& context);
    // "AKTROK" with the year and agenda read from it, then "MVERZE",
    // "AKTDATUMM", "AKTHESLO", "AKTJMENO" and "AKTCFGNAME" in this order: the
    // version text, the user's password and name, the cleaned configuration
    // name and the agenda's and year's folder codes. Failed at the first one
    // missing (asked as RequireParameter asks).
    Outcome ReadAccountingParameters(const StartupEnvironment& environment, BridgeContext& context);
    // Points the reporter at the log file and starts a fresh log; a log that
    // cannot be deleted is told in a box and start-up goes on.
    void StartLog(const std::string& logFile);
    // Creates each missing folder with its parents; Failed (reported) when one
    // still does not exist.
    Outcome CreateFolders(const std::vector<std::string>& folders);
    // The version check of the accounting system (15 and later); Failed reported.
    Outcome CheckMoneyVersion(const StartupEnvironment& environment, const BridgeContext& context);
    // "Agenda: ..." and "Datum a čas: ..." lines of the log.
    void LogAgendaAndTime(const StartupEnvironment& environment, const BridgeContext& context);

    Reporter& reporter_;

  private:
    // "AKTROK": the year folder, the year's name, the agenda folder, its name
    // and the data root.
    void ReadYearAndAgenda(BridgeContext& context);
};

// The parameter's template as the missing-parameter box shows it
// ("?MAIN=<Main>?MAIN").
const std::string& ParameterTemplate(const std::string& name);

// Whether the command line starts the bridge in automatic mode (it carries
// "/AUTOEXPIMP"): read before the application is made, which then needs no
// display.
bool RequestsAutomaticMode(const std::vector<std::string>& arguments);

// A switch value without the double quotes that enclose it (a path with
// blanks arrives quoted); any other value as it is.
std::string WithoutEnclosingQuotes(const std::string& value);

}  // namespace velorin
