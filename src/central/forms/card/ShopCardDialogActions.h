// "Přidat", "Opravit" and "Odstranit" of the choice page over the shop card
// dialog: each requires full rights, and every change is saved at once.
#pragma once

#include <functional>

#include "bridge/AccessRights.h"
#include "central/forms/ShopCardActions.h"
#include "central/forms/card/CardEnvironment.h"

namespace velorin::central {

class ShopCardDialogActions : public ShopCardActions {
  public:
    // `readRights` gives the signed-in user's rights; Failed when they could
    // not be read (reported).
    ShopCardDialogActions(CardEnvironment environment,
                          std::function<Outcome(TPristupVar& rights)> readRights);

    bool AddShop(QWidget* parent) override;
    bool EditShop(QWidget* parent, int shopId) override;
    bool DeleteShop(QWidget* parent, int shopId) override;

    CardEnvironment& environment() { return environment_; }

  private:
    // Failed (reported) unless the user has full rights.
    Outcome requireFullRights();
    // Saves the changed registry; when that fails (reported) the registry is
    // read back from its file, so that no unsaved card lingers.
    Outcome saveOrReload();

    CardEnvironment environment_;
    std::function<Outcome(TPristupVar&)> readRights_;
};

}  // namespace velorin::central
