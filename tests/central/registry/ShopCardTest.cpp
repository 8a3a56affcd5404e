/*
 * Follows the card of one shop from validation through storage to deletion, on small registries
 * made for each test. The validation tests take a card that passes, spoil it with an edit and look
 * at the message and box type ValidateShopCard returns; centre, order and activity codes go
 * through a lookup function, so no accounting tables are needed. In the record test the steps
 * share one registry, and each relies on the rows the earlier ones left.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "central/registry/ShopCard.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempFolder.h"

namespace velorin::central {
namespace {

namespace fs = std::filesystem;

// A card that passes every check (e-mail delivery, one store, own series).
ShopCard validCard() {
    // The series PB#YY#; becomes PB26 in 2026 and so stays clear of the PA26 held by the
    // registry's one shop. Centre, order and activity are not set, and the card passes without
    // them.
    ShopCard card;
    card.ID = 3;
    card.Nazev = "Prodejna Brno";
    card.stores = {{1, "Hlavní sklad"}};
    card.CisRady = "PB#YY#;";
    card.EmailAdr = "brno@example.cz";
    card.NazevSoub = "PRENOSP3.S3C";
    return card;
}

// One stored shop, ID 1, with its series written out as PA26 and no placeholder. It is the row the
// collision tests run into.
MemTable registryWithShop() {
    MemTable table(ShopRegistryLayout(), "mtProdejny");
    table.append();
    table.field("ID") = std::int32_t{1};
    table.field("Nazev") = "Prodejna A";
    table.field("CisRady") = "PA26;";
    table.post();
    return table;
}

// Several edits break more than one rule at once, so the expected message shows which check comes
// first. Changing the order of the checks fails here even when each still works alone.
TEST(ShopCardValidation, FirstFailingStepInOrder) {
    const velorin::testing::TempFolder existingFolder;
    const fs::path existing = existingFolder.path();
    using Edit = std::function<void(ShopCard&)>;
    using T = MessageBoxType;
    const struct {
        const char* name;
        Edit edit;
        std::string message;
        T type;
    } cases[] = {
        {"blank name beats every other fault",
         [](ShopCard& c) {
             c.Nazev = "  ";
             c.stores.clear();
             c.CisRady.clear();
         },
         "Zadejte libovolný název prodejny.", T::Information},
        {"no store",
         [](ShopCard& c) {
             c.stores.clear();
             c.CisRady.clear();
         },
         "Musíte prodejně přiřadit alespoň jeden sklad.", T::Information},
        {"no series",
         [](ShopCard& c) {
             c.CisRady.clear();
             c.EmailAdr.clear();
         },
         "Musíte zadat číselnou řadu pro prodejky.", T::Information},
        {"series of another shop written with a placeholder",
         [](ShopCard& c) {
             // With the year 2026 the second entry becomes PA26, the series of shop 1, while PX is
             // free. The clash is found only if the placeholder is filled in and the entries after
             // the first are checked too.
             c.CisRady = "PX;PA#YY#;";
             c.EmailAdr.clear();
         },
         "Číselná řada již byla použita v jiné prodejně. Vyberte jinou číselnou řadu.", T::Warning},
        {"e-mail without at sign",
         [](ShopCard& c) {
             c.EmailAdr = "brno";
             c.NazevSoub = "";
         },
         "Chcete-li automaticky připojovat soubor k e-mailu, musíte zadet platnou e-mailovou "
         "adresu.",
         T::Information},
        {"blank file name", [](ShopCard& c) { c.NazevSoub = " "; }, "Zadejte název souboru.",
         T::Warning},
        {"wrong extension", [](ShopCard& c) { c.NazevSoub = "PRENOS.S3P"; },
         "Název souboru musí mít příponu .S3C", T::Warning},
        {"missing folder",
         [](ShopCard& c) {
             c.delivery = Delivery::Folder;
             c.ExpSlozka = "/nonexistent/vlr";
             c.CheckSkup = true;
         },
         "Zadaná složka /nonexistent/vlr neexistuje. Vyberte platnou složku.", T::Warning},
        {"only groups without a group",
         [](ShopCard& c) {
             c.CheckSkup = true;
             c.Stredisko = "XX";
         },
         "Přidejte do filtru alespoň jednu skladovou skupinu nebo zrušte přepínač \"exportovat "
         "jen vybrané skladové skupiny\".",
         T::Information},
        {"centre before order",
         [](ShopCard& c) {
             c.Stredisko = "XX";
             c.Zakazka = "YY";
         },
         "Zadané středisko XX neexistuje.", T::Warning},
        {"order before activity",
         [](ShopCard& c) {
             c.Zakazka = "YY";
             c.Cinnost = "ZZ";
         },
         "Zadaná zakázka YY neexistuje.", T::Warning},
        {"activity",
         [](ShopCard& c) {
             c.Stredisko = "OK";
             c.Cinnost = "ZZ";
         },
         "Zadaná činnost ZZ neexistuje.", T::Warning},
    };
    // The kind of code is ignored: OK exists as a centre, an order and an activity alike. That is
    // how the last case gets past its centre and reaches the activity.
    const CodeLookup lookup = [](CodeKind, const std::string& code) { return code == "OK"; };
    for (const auto& c : cases) {
        MemTable registry = registryWithShop();
        ShopCard card = validCard();
        c.edit(card);
        const auto problem = ValidateShopCard(card, registry, "2026", std::nullopt, lookup);
        ASSERT_TRUE(problem.has_value()) << c.name;
        EXPECT_EQ(problem->message, c.message) << c.name;
        EXPECT_EQ(problem->type, c.type) << c.name;
    }
    MemTable registry = registryWithShop();
    EXPECT_FALSE(ValidateShopCard(validCard(), registry, "2026", std::nullopt, lookup));

    ShopCard folder = validCard();
    folder.delivery = Delivery::Folder;
    folder.EmailAdr.clear();  // not needed without e-mail delivery
    folder.ExpSlozka = existing.string();
    folder.NazevSoub = "prenos.s3c";
    EXPECT_FALSE(ValidateShopCard(folder, registry, "2026", std::nullopt, lookup));
}

// PA#YY#; means PA26 in 2026, which shop 1 already holds. Passing 1 as the edited shop leaves that
// row out of the comparison. The second call shows that a card.ID of 1 is not enough: without the
// argument the card clashes with its own row.
TEST(ShopCardValidation, EditedCardDoesNotCollideWithItself) {
    MemTable registry = registryWithShop();
    ShopCard card = validCard();
    card.ID = 1;
    card.CisRady = "PA#YY#;";
    const CodeLookup lookup = [](CodeKind, const std::string&) { return true; };
    EXPECT_FALSE(ValidateShopCard(card, registry, "2026", 1, lookup));
    EXPECT_TRUE(ValidateShopCard(card, registry, "2026", std::nullopt, lookup));
}

TEST(ShopCardValidation, AValueLongerThanItsFieldIsRefusedNeverCut) {
    // A real folder whose path is longer than the registry's 255 characters:
    // cut, it would name its parent folder.
    const velorin::testing::TempFolder folder("velorin-long-folder-");
    fs::path deep = folder.path();
    // Each round adds a separator and 40 letters until the path has at least 266 characters, and
    // the surplus is then cut off. From a start of 50 the lengths run 91, 132, 173, 214, 255, 296,
    // and the cut leaves 266. Short parts are needed because file systems commonly limit a single
    // name to 255.
    while (deep.string().size() < 266) {
        deep /= std::string(40, 'd');
    }
    deep = fs::path(deep.string().substr(0, 266));
    fs::create_directories(deep);
    ASSERT_EQ(deep.string().size(), 266u);
    // Lengths count characters: "ř" is two bytes.
    auto czech = [](int characters) {
        // czech(101) is 202 bytes long, so a check counting bytes would report 202 and would also
        // refuse the 100 letters that must pass at the end.
        std::string text;
        for (int i = 0; i < characters; ++i) {
            text += "ř";
        }
        return text;
    };
    using Edit = std::function<void(ShopCard&)>;
    const struct {
        const char* name;
        Edit edit;
        std::string message;
    } cases[] = {
        {"a 266-character folder",
         [&](ShopCard& c) {
             // The 266 characters are reported as 267 because the folder is stored with a closing
             // slash, as the record test below shows, and the slash needs room in the field too.
             c.delivery = Delivery::Folder;
             c.ExpSlozka = deep.string();
         },
         "Hodnota pole \"Složka\" je příliš dlouhá (267 znaků), pole pojme nejvýše 255 znaků."},
        {"a name of 101 Czech letters", [&](ShopCard& c) { c.Nazev = czech(101); },
         "\"Název prodejny\" je příliš dlouhá (101 znaků)"},
        {"an e-mail address", [](ShopCard& c) { c.EmailAdr = std::string(251, 'a') + "@b.cz"; },
         "\"E-mailová adresa\" je příliš dlouhá (256"},
        {"a file name", [](ShopCard& c) { c.NazevSoub = std::string(252, 'P') + ".S3C"; },
         "\"Název souboru\" je příliš dlouhá (256"},
        {"a centre code", [](ShopCard& c) { c.Stredisko = "STREDISKO01"; },
         "\"Středisko\" je příliš dlouhá (11 znaků), pole pojme nejvýše 10"},
    };
    const CodeLookup lookup = [](CodeKind, const std::string&) { return true; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemTable registry = registryWithShop();
        ShopCard card = validCard();
        c.edit(card);
        const auto problem = ValidateShopCard(card, registry, "2026", std::nullopt, lookup);
        ASSERT_TRUE(problem);
        EXPECT_NE(problem->message.find(c.message), std::string::npos) << problem->message;
        EXPECT_EQ(problem->type, MessageBoxType::Warning);
    }
    // Exactly the field's size is fine.
    ShopCard card = validCard();
    card.Nazev = czech(100);
    MemTable registry = registryWithShop();
    EXPECT_FALSE(ValidateShopCard(card, registry, "2026", std::nullopt, lookup));
}

TEST(ShopCardRecord, NewCardWrittenAndReadBack) {
    const velorin::testing::TempFolder temp("shopcard-test-");
    const fs::path& folder = temp.path();
    velorin::test::ScriptedUserInterface ui;
    Reporter reporter("", ui);
    ShopRegistry registry(folder.string() + "/", reporter);
    registry.mtProdejny().append();
    registry.mtProdejny().field("ID") = std::int32_t{4};
    registry.mtProdejny().post();

    // The highest stored ID is 4, so the new card gets 5, and the suggested file name carries the
    // same number.
    ShopCard card = NewShopCard(registry);
    EXPECT_EQ(card.ID, 5);
    EXPECT_EQ(card.NazevSoub, "PRENOSP5.S3C");
    card.Nazev = "Nová";
    card.delivery = Delivery::Folder;
    card.ExpSlozka = "/data/out";
    // The numbers run downwards in both lists, yet they are stored as given and not sorted. A
    // group is written as its own number, then $, then its store: 6$1 is group 6 of store 1.
    card.stores = {{2, "B"}, {1, "A"}};
    card.groups = {{6, 1, "G"}, {2, 3, "H"}};
    // With true a row is added instead of the current one being changed. Shop 4 stays in the
    // table, and the last lines of the test rely on it.
    WriteShopCard(card, registry.mtProdejny(), true);

    const Record written = registry.mtProdejny().current();
    EXPECT_EQ(written.asInteger("ID"), 5);
    EXPECT_EQ(written.asString("ExpSlozka"), "/data/out/");
    EXPECT_EQ(written.asString("FiltrSkl"), "2;1;");
    EXPECT_EQ(written.asString("FiltrSkup"), "6$1;2$3;");
    EXPECT_EQ(written.asString("PoslExport"), "<zatím nebyl proveden>");
    EXPECT_EQ(written.asString("PoslImport"), "<zatím nebyl proveden>");
    EXPECT_EQ(written.asInteger("PoslIDExp"), 0);
    EXPECT_FALSE(written.asBoolean("Kontrola"));
    EXPECT_TRUE(written.asBoolean("UlozitDoSl"));
    EXPECT_FALSE(written.asBoolean("NahratNaFTP"));

    // Reading takes off the slash that writing added, so the card shows the folder as it was
    // entered.
    const ShopCard read = ReadShopCard(written);
    EXPECT_EQ(read.ExpSlozka, "/data/out");
    EXPECT_EQ(read.delivery, Delivery::Folder);

    // FTP wins when both delivery flags are set.
    registry.mtProdejny().edit();
    registry.mtProdejny().field("NahratNaFTP") = true;
    registry.mtProdejny().post();
    EXPECT_EQ(ReadShopCard(registry.mtProdejny().current()).delivery, Delivery::Ftp);

    // Once 5 is gone the highest ID is 4, which makes 5 the next one again. The second delete
    // finds no such row and returns Failed.
    ASSERT_EQ(DeleteShopCard(registry, 5), Outcome::Done);
    EXPECT_EQ(registry.NextShopId(), 5);  // the highest ID is handed out again
    EXPECT_EQ(DeleteShopCard(registry, 5), Outcome::Failed);
}

}  // namespace
}  // namespace velorin::central
