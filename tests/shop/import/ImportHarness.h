// The harness of the stock-import tests: one shop agenda, one central's file
// and one import run with a scripted user interface.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "FailingTable.h"
#include "ShopImportFixture.h"
#include "accounting/TBFTable.h"
#include "common/context/MoneyTableSet.h"
#include "common/text/DateNumbers.h"
#include "common/ui/Reporter.h"
#include "shop/import/StockImport.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempFolder.h"

namespace velorin::shop::test {

namespace fs = std::filesystem;
using money::Variant;

// One shop agenda, one central's file and one import run with a scripted
// user interface; the engine objects can be told to fail.
struct Harness {
    // Goes through the member `run`, so repeated calls reuse one StockImport object; the overload
    // takes another one.
    int import() { return import(run); }
    int import(StockImport& importRun) {
        // Saved anew on each call, so edits to `file` between two imports count. It must come
        // before the loading, which reads the same folder.
        file.save(shop.temp);
        transfer::CentralToShopTables tables;
        // A file the loading refuses never reaches the import, as in the reader.
        if (const OutcomeText loaded = LoadCentralFileTables(shop.temp, tables); failed(loaded)) {
            // A refused file and a failed run both return -1; the reported text is what tells them
            // apart in log().
            reporter.ReportError(loaded.error);
            return -1;
        }
        // Every engine object made here shares the one `plan`, so its write count runs across
        // objects. Nothing here resets it between two imports.
        MoneyTableSet money(4, [this] { return CreateFailingTable(plan); });
        StockImportOptions options = shop.options(file.values);
        // Runs last before the import, so it can override any option set above; left empty, it is
        // skipped.
        if (adjust)
            adjust(options);
        return succeeded(importRun.Run(options, tables, money, reporter)) ? 0 : -1;
    }
    fs::path agendaTable(const char* name) const { return shop.agenda / name; }
    fs::path yearTable(const char* name) const { return shop.year / name; }
    // Appends one record to a Money table.
    static void addRecord(const fs::path& table, const std::map<std::string, Variant>& fields) {
        // Made directly and not through `plan`, so preparing data neither fails on purpose nor
        // counts as a write. A failed ASSERT leaves only this function; the calling test goes on.
        auto t = money::CreateTBFTable();
        ASSERT_EQ(t->Open(table.string()), 0);
        t->Append();
        for (const auto& [name, value] : fields) t->SetFieldValue(name, value);
        ASSERT_EQ(t->Post(), 0);
    }
    std::string log() const { return reporter.logText(); }

    // Order matters: `shop` and `reporter` are built from this folder's path and `reporter` also
    // takes `ui`, so both must be declared after what they use.
    velorin::testing::TempFolder root;
    ShopAgenda shop = ShopAgenda::create(root.path());
    CentralFile file;
    FailurePlan plan;
    std::function<void(StockImportOptions&)> adjust;
    velorin::test::ScriptedUserInterface ui;
    Reporter reporter{root.path() / "VlrPLog.txt", ui};
    StockImport run;
};

inline Variant day(int y, int m, int d) {
    // Money's day number is one lower than that of DateNumbers. The date must be a real one, as
    // the result is dereferenced unchecked.
    return Variant(money::DayNumber{*DateNumbers::fromDate(y, m, d) - 1});
}

// A file with something for every step of the import.
inline void fillEverything(CentralFile& file) {
    file.addStore(1);
    file.addStore(2);
    // Odd cards go to store 2 and even ones to store 1, with the card number as quantity: card 5
    // lands in store 2 with 5.
    for (int card = 1; card <= 30; ++card) file.addItem(card % 2 + 1, card, card);
    auto& sets = file.tables.mtExpSady;
    for (int order = 1; order <= 3; ++order) {
        sets.append();
        sets.field("CisKmK") = 5;
        sets.field("Poradi") = order;
        // Gives 11, 12 and 13, all among the cards added above.
        sets.field("CKmKKomp") = 10 + order;
        sets.field("CSkKomp") = 1;
        sets.field("PocMJ") = 2.0;
        sets.post();
    }
    // Copies the rows present at this moment, so it has to follow the loop.
    file.tables.mtExpPopl.copyRecordsFrom(sets);
    auto& groups = file.tables.mtExpSkup;
    groups.append();
    groups.field("Cislo") = 1;
    groups.field("Sklad") = 1;
    groups.field("Nazev") = "Potraviny";
    groups.field("Zkratka") = "POTR";
    groups.field("CisloSkup") = 7;
    groups.post();
    auto& means = file.tables.mtExpPla2;
    means.append();
    means.field("Kod") = "EUR";
    means.field("TypMJ") = "V";
    means.field("Popis") = "Euro";
    means.field("Mnozstvi") = 1;
    means.post();
    auto& rates = file.tables.mtExpPla3;
    rates.append();
    rates.field("Kod") = "EUR";
    // Takes the DateNumbers value as it is, without the shift by one that day() makes.
    rates.field("Datum") = *DateNumbers::fromDate(2024, 1, 1);
    rates.field("Kurz") = 25.2;
    rates.field("Typ") = "P";
    rates.post();
    auto& levels = file.tables.mtExpHlad;
    for (const char* code : {"MO", "EUR"}) {
        levels.append();
        levels.field("Zkrat") = code;
        levels.field("Nazev") = std::string("Hladina ") + code;
        // Only the EUR level names a currency, the one entered in the two tables above; MO leaves
        // it empty.
        levels.field("Mena") = std::string(code) == "EUR" ? "EUR" : "";
        levels.post();
    }
    auto& addressGroups = file.tables.mtExpASkup;
    addressGroups.append();
    addressGroups.field("Skupina") = 1;
    addressGroups.field("Zkratka") = "ODB";
    addressGroups.field("Nazev") = "Odběratelé";
    addressGroups.post();
    auto& addresses = file.tables.mtExpAdr;
    for (int a = 1; a <= 3; ++a) {
        addresses.append();
        // The padding fits one digit: 3 gives {00000003-…, while 10 would make the first group
        // nine digits long.
        addresses.field("GUID") = "{0000000" + std::to_string(a) + "-2222-3333-4444-555555555555}";
        addresses.field("Skupina") = 1;
        addresses.field("Nazev") = "Firma " + std::to_string(a);
        addresses.post();
    }
}

}  // namespace velorin::shop::test
