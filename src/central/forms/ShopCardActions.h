// What the choice page's "Přidat", "Opravit" and "Odstranit" do with shop
// cards: each opens the card (or the confirmations) and, when something
// changed, saves the registry. The main form refreshes its grid afterwards.
#pragma once

class QWidget;

namespace velorin::central {

class ShopCardActions {
  public:
    virtual ~ShopCardActions() = default;
    // True when the registry changed.
    virtual bool AddShop(QWidget* parent) = 0;
    virtual bool EditShop(QWidget* parent, int shopId) = 0;
    virtual bool DeleteShop(QWidget* parent, int shopId) = 0;
};

}  // namespace velorin::central
