// Start-up of the central bridge: parameter string, automatic parameter file,
// folders, accounting-system version and agenda checks, own settings and the
// central GUID, and the first log lines.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "central/CentralContext.h"
#include "common/text/RegionalFormats.h"
#include "common/ui/Reporter.h"

namespace velorin::central {

struct StartupEnvironment {
    std::string programFolder;           // folder of the running executable
    std::vector<std::string> arguments;  // command-line arguments after the program name
    RegionalFormats formats = RegionalFormats::czech();
    // Opens a document with the desktop's default application.
    std::function<void(const std::string& path)> openInShell;
    // The current date and time as the locale shows it ("14.12.2026 13:20:05").
    std::function<std::string()> now;
};

class CentralStartup {
  public:
    explicit CentralStartup(Reporter& reporter) : reporter_(reporter) {}

    // Fills `context`; false when start-up must end the process (the user has
    // been told why).
    bool Initialise(const StartupEnvironment& environment, CentralContext& context);

  private:
    bool requireParameter(const StartupEnvironment& environment, const CentralContext& context,
                          const std::string& name);
    void readAutomaticParameterFile(CentralContext& context);
    bool createFolders(const CentralContext& context);
    bool checkAgenda(const StartupEnvironment& environment, CentralContext& context);
    void readCentralSettings(CentralContext& context);

    Reporter& reporter_;
};

// The text of the box shown for a missing parameter (without the help question's answer).
std::string MissingParameterMessage(const std::string& name);

}  // namespace velorin::central
