/*
 * Builds the shop card dialog in three states: a filled shop delivering by FTP, the same shop
 * delivering to a folder, and a new shop. The returned list holds factories, so a dialog is made
 * only when its factory is called. The dialogs share one static CardWorld, and the card is loaded
 * before the widget is handed over.
 */
#include "ShopCardScreens.h"

#include "central/forms/card/TfrmKartaProdejny.h"
#include "common/forms/WidgetUserInterface.h"

using namespace velorin;
using namespace velorin::central;

namespace {

// What the dialog is built over; nothing is read from disk: the registry and
// the Money tables are only used by the dialog's buttons.
struct CardWorld {
    // Members are built in this order: reporter takes ui, registry takes reporter, and environment
    // takes the members above except ui, so it has to stay last.
    CentralContext context;
    WidgetUserInterface ui{nullptr, nullptr};
    Reporter reporter{"", ui};
    MoneyTableSet tables{3};
    ShopRegistry registry{"", reporter};
    CardEnvironment environment{context, tables, reporter, registry, defaultDialogs(), {}, nullptr};
};

CardWorld& world() {
    static CardWorld w;
    w.context.yearName = "2026";
    return w;
}

ShopCard sampleCard(Delivery delivery) {
    ShopCard card;
    card.ID = 1;
    card.Nazev = "Prodejna Brno - Královo Pole";
    card.ExpPoslNC = true;
    card.ExpAdrFirem = true;
    card.AktualAdres = true;
    card.CisRady = "PA#YY#;";
    // The one value that differs between the two filled screens; folder, address and file name are
    // set for both.
    card.delivery = delivery;
    card.ExpSlozka = "/srv/prenos/brno";
    card.EmailAdr = "brno@velorin.cz";
    card.NazevSoub = "PRENOSP1.S3C";
    card.PoslExport = "12.12.2026 16:40 hod";
    card.PoslImport = "13.12.2026 08:15 hod";
    card.CheckSkup = true;
    card.stores = {{1, "Hlavní sklad"}, {4, "Sklad Brno"}};
    card.groups = {{3, 1, "Jízdní kola"}, {7, 4, "Náhradní díly"}};
    card.Stredisko = "BRNO";
    card.KopieCH = true;
    card.CenHlad = "MO";
    return card;
}

std::unique_ptr<QWidget> shopCard(Delivery delivery) {
    auto frm = std::make_unique<TfrmKartaProdejny>(world().environment, 1);
    frm->LoadCard(sampleCard(delivery));
    return frm;
}

// A new shop as "Přidat" opens it: the defaults of an empty registry.
std::unique_ptr<QWidget> newShopCard() {
    auto frm = std::make_unique<TfrmKartaProdejny>(world().environment, std::nullopt);
    frm->LoadCard(NewShopCard(world().registry));
    return frm;
}

}  // namespace

std::vector<Screen> shopCardScreens() {
    return {
        {"karta-prodejny-ftp", [] { return shopCard(Delivery::Ftp); }},
        {"karta-prodejny-slozka", [] { return shopCard(Delivery::Folder); }},
        {"karta-prodejny-nova", newShopCard},
    };
}
