// Start-up of the shop bridge: the shared start-up steps in the shop's order,
// its folders under "Vln_prod", the shop-agenda check, the shop's identity and
// wizard settings, the automatic switches, and the pre-check of an automatic
// import (is the expected file there, on disk or on the FTP server).
#pragma once

#include <string>

#include "bridge/BridgeStartup.h"
#include "bridge/transport/FtpFetch.h"
#include "shop/ShopContext.h"

namespace velorin::shop {

class ShopStartup : public BridgeStartup {
  public:
    using BridgeStartup::BridgeStartup;

    // Fills `context`; Failed when start-up must end the process (the user has
    // been told why).
    Outcome Initialise(const StartupEnvironment& environment, ShopContext& context);

  private:
    std::string MissingParameterMessage(const std::string& name) const override;
    Outcome checkAgenda(const StartupEnvironment& environment, ShopContext& context);
    void readShopSettings(ShopContext& context);
    void applyAutomaticSwitches(ShopContext& context);
};

// The shop's identity as the files hold it now: shop ID and name from
// "VlrPSet.ini", the central's GUID from "Agenda.ini".
void ReadShopIdentity(ShopContext& context);

// The text of the box shown for a missing parameter (without the help question's answer).
std::string MissingParameterMessage(const std::string& name);

// In automatic mode with import chosen: the expected file must be there (on
// the server with the FTP mark, else on disk). Failed when the run must end;
// the protocol has told why and the error flag is set.
Outcome AutomaticImportPreCheck(const ShopContext& context, const FtpRunner& ftp,
                                Reporter& reporter);

}  // namespace velorin::shop
