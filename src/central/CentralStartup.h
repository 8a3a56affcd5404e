// Start-up of the central bridge: the shared start-up steps in the central's
// order, then its agenda checks, its own settings and the central GUID.
#pragma once

#include <string>

#include "bridge/BridgeStartup.h"
#include "central/CentralContext.h"

namespace velorin::central {

class CentralStartup : public BridgeStartup {
  public:
    using BridgeStartup::BridgeStartup;

    // Fills `context`; Failed when start-up must end the process (the user has
    // been told why).
    Outcome Initialise(const StartupEnvironment& environment, CentralContext& context);

  private:
    std::string MissingParameterMessage(const std::string& name) const override;
    Outcome checkAgenda(const StartupEnvironment& environment, CentralContext& context);
    void readCentralSettings(CentralContext& context);
};

// The switches of an import of several shop files ("/ISLOZKA", an "/ISOUBOR"
// pattern) from the automatic file, folder and "/FTP" switches already read.
void ReadSeveralFilesSwitches(CentralContext& context);

// The text of the box shown for a missing parameter (without the help question's answer).
std::string MissingParameterMessage(const std::string& name);

}  // namespace velorin::central
