// What the shop card and its pickers work with: the plug-in context, the
// main form's Money table objects and reporter, the shop registry, and the
// boxes and modal runs (Dialogs, scripted in tests).
#pragma once

#include <functional>
#include <string>

#include "central/CentralContext.h"
#include "central/MoneySession.h"
#include "central/ShopRegistry.h"
#include "common/context/MoneyTableSet.h"
#include "common/forms/Dialogs.h"
#include "common/ui/Reporter.h"

namespace velorin {
class CredentialStore;
}

namespace velorin::central {

struct CardEnvironment {
    const CentralContext& context;
    MoneyTableSet& tables;
    Reporter& reporter;
    ShopRegistry& registry;
    Dialogs& dialogs;
    // Picks a folder for "uložit do složky" ("" when cancelled); none: a
    // folder dialog.
    std::function<std::string(QWidget* parent, const std::string& start)> chooseFolder;
    // The FTP settings' password store (null: the system's).
    CredentialStore* credentialStore = nullptr;

    MoneySession money() const { return {context, tables, reporter}; }
};

}  // namespace velorin::central
