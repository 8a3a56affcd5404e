/*
 * Carries out adding, editing and deleting a shop for the main window, each returning true only
 * when the change was stored. Every action first checks the user's rights, then asks through a
 * dialog, and only afterwards touches the registry, so a refusal or a cancel leaves it unchanged.
 * Adding and editing write the card into the registry's table in memory and share saveOrReload()
 * to store it.
 */
#include "central/forms/card/ShopCardDialogActions.h"

#include "central/forms/card/TfrmKartaProdejny.h"
#include "central/registry/ShopChecks.h"
#include "common/forms/TfrmDotazDlg.h"

namespace velorin::central {

ShopCardDialogActions::ShopCardDialogActions(CardEnvironment environment,
                                             std::function<Outcome(TPristupVar&)> readRights)
    : environment_(std::move(environment)), readRights_(std::move(readRights)) {}

// The rights are read anew for each action instead of being kept, so a change made while the
// window is open counts. A failed read stops the action.
Outcome ShopCardDialogActions::requireFullRights() {
    TPristupVar rights;
    if (readRights_ && failed(readRights_(rights))) {
        return Outcome::Failed;
    }
    return HasFullRights(rights, environment_.reporter);
}

bool ShopCardDialogActions::AddShop(QWidget* parent) {
    if (failed(requireFullRights())) {
        return false;
    }
    TfrmKartaProdejny frm(environment_, std::nullopt, parent);
    frm.LoadCard(NewShopCard(environment_.registry));
    if (environment_.dialogs.runModal(frm) != QDialog::Accepted) {
        return false;
    }
    WriteShopCard(frm.ReadCard(), environment_.registry.mtProdejny(), true);
    return succeeded(saveOrReload());
}

// WriteShopCard has already changed the table in memory, so a failed save must be followed by a
// reload to drop that change. The reload's own outcome is ignored, as the result is Failed either
// way.
Outcome ShopCardDialogActions::saveOrReload() {
    ShopRegistry& registry = environment_.registry;
    if (succeeded(registry.Save())) {
        return Outcome::Done;
    }
    // Save reported the failure; the cards shown stay those on disk.
    static_cast<void>(registry.Load());
    return Outcome::Failed;
}

bool ShopCardDialogActions::EditShop(QWidget* parent, int shopId) {
    if (failed(requireFullRights())) {
        return false;
    }
    ShopRegistry& registry = environment_.registry;
    if (!registry.SelectShop(shopId)) {
        return false;
    }
    const Record record = registry.mtProdejny().current();
    ShopCard card = ReadShopCard(record);
    MemTable stores;
    MemTable groups;
    // Either failure ends the edit before the dialog is built, so a card never opens lacking its
    // stores or groups.
    if (failed(LoadStoreFilter(environment_.money(), record, stores)) ||
        failed(LoadGroupFilter(environment_.money(), record, groups))) {
        return false;
    }
    for (const Record& store : stores.records()) {
        card.stores.push_back({store.asInteger("Cislo"), store.asString("Nazev")});
    }
    for (const Record& group : groups.records()) {
        card.groups.push_back(
            {group.asInteger("Cislo"), group.asInteger("CSkladu"), group.asString("Nazev")});
    }
    TfrmKartaProdejny frm(environment_, shopId, parent);
    frm.LoadCard(card);
    if (environment_.dialogs.runModal(frm) != QDialog::Accepted) {
        return false;
    }
    // The dialog works on the same registry, so the shop is selected again rather than trusting
    // the position from before the run; if it is no longer found, nothing is written.
    if (!registry.SelectShop(shopId)) {
        return false;
    }
    WriteShopCard(frm.ReadCard(), registry.mtProdejny(), false);
    return succeeded(saveOrReload());
}

bool ShopCardDialogActions::DeleteShop(QWidget* parent, int shopId) {
    if (failed(requireFullRights())) {
        return false;
    }
    ShopRegistry& registry = environment_.registry;
    if (!registry.SelectShop(shopId)) {
        return false;
    }
    // Read while the shop is selected, for the second of the two questions. Both must be confirmed
    // before anything is deleted.
    const std::string name = registry.mtProdejny().current().asString("Nazev");
    if (!Confirm(kDeleteShopWarning, parent, &environment_.dialogs)) {
        return false;
    }
    if (!environment_.dialogs.askYesNo(parent, displayText(DeleteShopQuestion(name)),
                                       MessageBoxType::Question)) {
        return false;
    }
    return succeeded(DeleteShopCard(registry, shopId));
}

}  // namespace velorin::central
