// The shop's stock import on real table files: what each step writes, the
// edge cases of the import, and that a refused or failing import leaves the
// agenda exactly as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "ImportHarness.h"
#include "accounting/TBFTable.h"
#include "common/context/MoneyTableSet.h"
#include "common/ini/IniFile.h"
#include "common/settings/TS3IniFile.h"
#include "common/text/DateNumbers.h"
#include "common/ui/Reporter.h"
#include "shop/import/StockImport.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempFolder.h"

namespace velorin::shop::test {
namespace {

namespace fs = std::filesystem;
using money::Variant;

// Runs the stock import against agendas on disk and reads the tables and settings back to see what
// it wrote. The fixture is itself a Harness, so a test fills "file", may set "adjust" to change
// the options, calls import() and then looks at the agenda in "shop". The edge cases below take
// the same path from a table: each entry has a setup and a check, and one parameterised test runs
// the import between them on a Harness of its own. Whatever a case needs must be in place before
// import(), since the check sees only what the run left behind.
class StockImportTest : public ::testing::Test, public Harness {};

// Card 100 arrives with quantity 7 and card 101 with quantity 0, both in store 1. Both get a card
// and a stock item, but only the first leads to a document line and a delivery. That is why cards
// and items count 2 while documents, lines and deliveries count 1.
TEST_F(StockImportTest, ANewCardGetsItsCardItemAndAReceiptForItsWholeQuantity) {
    file.addStore(1);
    file.addItem(1, 100, 7);
    file.addItem(1, 101, 0, 3);
    ASSERT_EQ(import(), 0) << log();

    // The second argument names the fields the rows are sorted by, so index 0 is card 100 and
    // index 1 is card 101. The size is asserted before any indexing, because reading past a short
    // result would be undefined.
    const auto cards = TableRows(agendaTable("SKKMKART"), "Cislo");
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].at("Popis"), "Zboží 100");
    EXPECT_EQ(cards[0].at("EvZas"), "1");
    EXPECT_EQ(cards[0].at("Sada"), "0");
    EXPECT_EQ(cards[1].at("Sada"), "1");  // type 3: a set without stock
    EXPECT_EQ(cards[1].at("EvZas"), "0");
    const auto items = TableRows(agendaTable("SKSEZZAS"), "Sklad+Cislo");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].at("Zásoba"), "7");
    EXPECT_EQ(items[0].at("Cena01"), "110");
    EXPECT_EQ(items[0].at("Zkratka0"), "MO");

    const auto documents = TableRows(yearTable("SKSEZDOK"));
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0].at("CisloDokla"), "#000001");
    EXPECT_EQ(documents[0].at("Typ"), "S");
    EXPECT_EQ(documents[0].at("PopisX"), "Přenosová off-line příjemka");
    // The blank at the end belongs to the field name. Rows are looked up by the exact name, so
    // trimming it would miss the field.
    EXPECT_EQ(documents[0].at("Datum "), "2026-12-14");
    const auto lines = TableRows(yearTable("SKSEZPOL"));
    ASSERT_EQ(lines.size(), 1u);  // no line for the item with quantity 0
    EXPECT_EQ(lines[0].at("CKmenKarty"), "100");
    EXPECT_EQ(lines[0].at("PocetMJ"), "7");
    EXPECT_EQ(lines[0].at("TypPolozky"), "J");
    const auto deliveries = TableRows(agendaTable("SKSEZDOD"));
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].at("CDodavky"), "1");
    EXPECT_EQ(deliveries[0].at("Zasoba"), "7");

    IniFile settings(shop.settingsFile(), RegionalFormats::czech());
    // This is the key CheckBeforeImport compares the next file's number with, so it must hold the
    // number of the file just imported.
    EXPECT_EQ(settings.ReadInteger("MAIN", "IDPoslImpPrenosu", 0), 1);
    EXPECT_EQ(settings.ReadInteger("MAIN", "IDProdejny", 0), 1);
    EXPECT_EQ(settings.ReadString("MAIN", "NazevProdejny", ""), "Prodejna Brno");
    TS3IniFile agenda(shop.agenda / "Agenda.ini", RegionalFormats::czech());
    // No GUID was stored before this import, so the agenda takes over the one from the file. The
    // next test covers a shop that already has one.
    EXPECT_EQ(agenda.ReadString("VLN_PROD", "GUIDCentraly", ""), file.values.centralGuid);
    EXPECT_EQ(run.resultText(), kImportDoneText);
    EXPECT_FALSE(fs::exists(shop.agenda / kSnapshotFolderName));
}

TEST_F(StockImportTest, TheSameQuantityAgainWritesNoDocumentAndTheStoredGuidStays) {
    file.addStore(1);
    file.addItem(1, 100, 7);
    ASSERT_EQ(import(), 0) << log();
    // The items stay as they were: 7 pieces delivered against a stock of 7 leave nothing to
    // document. Only the transfer number and the GUID differ from the first run.
    file.values.transferNumber = 2;
    file.values.centralGuid = "{99999999-2222-3333-4444-555555555555}";
    adjust = [](StockImportOptions& o) {
        o.storedCentralGuid = "{11111111-2222-3333-4444-555555555555}";
    };
    // A fresh StockImport carries nothing over from the first run, so the missing second document
    // can only follow from what the tables hold.
    StockImport second;
    ASSERT_EQ(import(second), 0) << log();
    EXPECT_EQ(TableRows(yearTable("SKSEZDOK")).size(), 1u);
    TS3IniFile agenda(shop.agenda / "Agenda.ini", RegionalFormats::czech());
    EXPECT_EQ(agenda.ReadString("VLN_PROD", "GUIDCentraly", ""),
              "{11111111-2222-3333-4444-555555555555}");
}

// The edge cases of the import, each a setup and a check of what it left.
struct EdgeCase {
    const char* name;
    std::function<void(Harness&)> setup;
    // The import's result is handed in and not asserted beforehand, so that a case can also expect
    // a failure (-1).
    std::function<void(Harness&, int result)> check;
};

const EdgeCase kEdgeCases[] = {
    {"a listed series in another letter case keeps the shop's record, one not listed goes",
     [](Harness& h) {
         // PR has reached number 57, and the file lists it as "pr". The record must keep 57 while
         // its spelling, name and digits come from the file; XX is not listed and must disappear.
         Harness::addRecord(h.yearTable("CISRADY"),
                            {{"Rada", "PR"}, {"Cislo", 57}, {"Nazev", "Stará"}});
         Harness::addRecord(h.yearTable("CISRADY"), {{"Rada", "XX"}, {"Cislo", 3}});
         // The four lists are matched by position, so the second entry is NOVA with 0, 4 and
         // "Nová". The closing semicolon in two of them adds no third series. A -1 in the zeros
         // list ends up as "1" in the table.
         h.file.values.seriesPrefixes = "pr;NOVA";
         h.file.values.seriesLeadingZeros = "-1;0;";
         h.file.values.seriesDigits = "5;4;";
         h.file.values.seriesNames = "Prodejky;Nová";
     },
     [](Harness& h, int result) {
         ASSERT_EQ(result, 0) << h.log();
         const auto rows = TableRows(h.yearTable("CISRADY"), "Rada");
         ASSERT_EQ(rows.size(), 2u);
         EXPECT_EQ(rows[0].at("Rada"), "NOVA");
         // A series the shop did not have starts at 1, unlike "pr", which goes on from the shop's
         // own 57.
         EXPECT_EQ(rows[0].at("Cislo"), "1");
         EXPECT_EQ(rows[0].at("Nuly"), "0");
         EXPECT_EQ(rows[1].at("Rada"), "pr");
         EXPECT_EQ(rows[1].at("Cislo"), "57");
         EXPECT_EQ(rows[1].at("Nuly"), "1");
         EXPECT_EQ(rows[1].at("PocetMist"), "5");
         EXPECT_EQ(rows[1].at("Nazev"), "Prodejky");
         EXPECT_EQ(rows[1].at("SJ"), "1");
     }},
    {"an empty prefix list leaves no series",
     [](Harness& h) {
         // The record that exists beforehand gives the check its meaning: an empty table would
         // otherwise prove nothing.
         Harness::addRecord(h.yearTable("CISRADY"), {{"Rada", "PR"}, {"Cislo", 57}});
         h.file.values.seriesPrefixes = "";
     },
     [](Harness& h, int result) {
         ASSERT_EQ(result, 0) << h.log();
         EXPECT_TRUE(TableRows(h.yearTable("CISRADY")).empty());
     }},
    {"set and fee components not in the file go, also of cards the file does not name",
     [](Harness& h) {
         // Three kinds of leftovers go into both tables: a card the file does not name (500), a
         // wrong component at a position the file also fills (card 5, position 1), and a position
         // beyond the file's last one (card 5, position 9).
         for (const char* table : {"SKSEZSAD", "SKSZPOPL"}) {
             Harness::addRecord(h.agendaTable(table),
                                {{"CisKmK", 500}, {"Poradi", 1}, {"CKmKKomp", 1}});
             Harness::addRecord(h.agendaTable(table),
                                {{"CisKmK", 5}, {"Poradi", 1}, {"CKmKKomp", 99}});
             Harness::addRecord(h.agendaTable(table),
                                {{"CisKmK", 5}, {"Poradi", 9}, {"CKmKKomp", 98}});
         }
         fillEverything(h.file);
     },
     [](Harness& h, int result) {
         ASSERT_EQ(result, 0) << h.log();
         for (const char* table : {"SKSEZSAD", "SKSZPOPL"}) {
             SCOPED_TRACE(table);
             const auto rows = TableRows(h.agendaTable(table), "CisKmK+Poradi");
             ASSERT_EQ(rows.size(), 3u);
             // The file gives card 5 components 11, 12 and 13 at positions 1, 2 and 3; i = 2, for
             // example, expects position "3" with component "13". Components 99 and 98 from the
             // setup would show up here if they had survived.
             for (int i = 0; i < 3; ++i) {
                 EXPECT_EQ(rows[i].at("CisKmK"), "5");
                 EXPECT_EQ(rows[i].at("Poradi"), std::to_string(i + 1));
                 EXPECT_EQ(rows[i].at("CKmKKomp"), std::to_string(11 + i));
                 EXPECT_EQ(rows[i].at("PocMJ"), "2");
             }
         }
     }},
    {"\"SkladDoMinusu\" lets every store go below zero",
     [](Harness& h) {
         // Two stores, so that a mark set only on the first one would be noticed.
         h.file.addStore(1);
         h.file.addStore(2);
         h.file.values.storesMayGoNegative = true;
     },
     [](Harness& h, int result) {
         ASSERT_EQ(result, 0) << h.log();
         const auto rows = TableRows(h.agendaTable("SKSEZSKL"), "Číslo");
         ASSERT_EQ(rows.size(), 2u);
         for (const auto& row : rows) {
             EXPECT_EQ(row.at("Minus"), "1");
             EXPECT_EQ(row.at("Neupoz"), "1");
             EXPECT_EQ(row.at("Slave"), "1");
         }
     }},
    {"without \"SkladDoMinusu\" the stores keep the central's marks",
     [](Harness& h) { h.file.addStore(1); },
     [](Harness& h, int result) {
         ASSERT_EQ(result, 0) << h.log();
         const auto rows = TableRows(h.agendaTable("SKSEZSKL"));
         ASSERT_EQ(rows.size(), 1u);
         EXPECT_EQ(rows[0].at("Minus"), "0");
         EXPECT_EQ(rows[0].at("PlatnoOd"), "2026-01-01");
     }},
    {"a group table without \"CisloSkup\" is imported without it",
     [](Harness& h) {
         money::TableForms forms;
         forms.groupNumber = false;
         // Replacing h.shop points the import and the later table lookups at an agenda whose group
         // table lacks the field. It gets a folder of its own below the root.
         h.shop = ShopAgenda::create(h.root.path() / "short", money::ConfigForm::Ini, forms);
         fillEverything(h.file);
     },
     [](Harness& h, int result) {
         ASSERT_EQ(result, 0) << h.log();
         const auto rows = TableRows(h.agendaTable("SKSEZSKP"));
         ASSERT_EQ(rows.size(), 1u);
         EXPECT_EQ(rows[0].at("Název"), "Potraviny");
         // A count of 0 means the field itself is absent, not merely empty: the import must not
         // add it to the table.
         EXPECT_EQ(rows[0].count("CisloSkup"), 0u);
     }},
    {"a descriptor without \"Účetní rok\" gives an empty one",
     [](Harness& h) {
         // The year 2025 is written first, so an empty value afterwards can only come from the
         // import and not from a key that was never set.
         TS3IniFile(h.shop.year / "Rok.ini").WriteString("Global", "Účetní rok", "2025");
         h.file.descriptor.erase({"Global", "Účetní rok"});
     },
     [](Harness& h, int result) {
         ASSERT_EQ(result, 0) << h.log();
         TS3IniFile year(h.shop.year / "Rok.ini");
         EXPECT_TRUE(year.ValueExists("Global", "Účetní rok"));
         // The default "x" would come back for a missing key. Together with ValueExists it tells
         // an empty value that was written from no value at all.
         EXPECT_EQ(year.ReadString("Global", "Účetní rok", "x"), "");
         EXPECT_EQ(year.ReadString("Global", "Podvojné účetnictví", ""), "N");
         EXPECT_EQ(year.ReadString("Global", "Kód měny", ""), "CZK");
     }},
    {"constants go to the configuration tables of an agenda that keeps them as tables",
     [](Harness& h) {
         h.shop = ShopAgenda::create(h.root.path() / "dat", money::ConfigForm::Table);
         h.file.descriptor[{"Údaje o firmě", "IČO"}] = "12345678";
         h.file.descriptor[{"Export/Import", "Číslo slave"}] = "3";
         h.file.addStore(1);
     },
     [](Harness& h, int result) {
         ASSERT_EQ(result, 0) << h.log();
         EXPECT_FALSE(fs::exists(h.shop.agenda / "Agenda.ini"));
         TS3IniFile agenda(h.shop.agenda / "Agenda.ini");
         // The path still names "Agenda.ini", though no such file exists. The backend is checked
         // to make sure that the values below were read from tables.
         EXPECT_EQ(agenda.backend(), TS3IniFile::Backend::Table);
         EXPECT_EQ(agenda.ReadString("Údaje o firmě", "IČO", ""), "12345678");
         EXPECT_EQ(agenda.ReadInteger("Export/Import", "Číslo slave", 0), 3);
         // The store record takes its slave number from the descriptor's "Číslo slave", which the
         // setup set to 3.
         EXPECT_EQ(TableRows(h.agendaTable("SKSEZSKL"))[0].at("Slave"), "3");
     }},
    {"a ticked deletion removes the imported file after success",
     [](Harness& h) {
         std::ofstream(h.root.path() / "PRENOSP1.S3C") << "x";
         // The hook is stored in the same Harness it refers to and runs during import(), so the
         // reference stays valid as long as the Harness is not copied or moved.
         h.adjust = [&h](StockImportOptions& o) {
             o.deleteFileAfterImport = true;
             o.importFile = h.root.path() / "PRENOSP1.S3C";
         };
     },
     [](Harness& h, int result) {
         ASSERT_EQ(result, 0) << h.log();
         EXPECT_FALSE(fs::exists(h.root.path() / "PRENOSP1.S3C"));
     }},
    {"a failed import keeps the file even when its deletion is ticked",
     [](Harness& h) {
         fillEverything(h.file);
         std::ofstream(h.root.path() / "PRENOSP1.S3C") << "x";
         // The group table is made read-only. fillEverything puts a group into the file, so the
         // import really has to write there and fails.
         h.plan = {FailurePlan::Mode::ReadOnly, "SKSEZSKP"};
         h.adjust = [&h](StockImportOptions& o) {
             o.deleteFileAfterImport = true;
             o.importFile = h.root.path() / "PRENOSP1.S3C";
         };
     },
     [](Harness& h, int result) {
         EXPECT_EQ(result, -1);
         EXPECT_TRUE(fs::exists(h.root.path() / "PRENOSP1.S3C"));
     }},
    {"a file fetched from FTP: the remote file is deleted and the temporary copy too",
     [](Harness& h) {
         std::ofstream(h.root.path() / "ftp.tmp") << "x";
         h.adjust = [&h](StockImportOptions& o) {
             o.deleteFileAfterImport = true;
             o.fromFtp = true;
             o.importFile = h.root.path() / "ftp.tmp";
             // The callback leaves a message in the scripted interface. The check expects exactly
             // one, which proves that the remote file was deleted once and that nothing else was
             // reported.
             o.deleteRemoteFile = [&h] {
                 h.ui.messages.push_back({"remote deleted", MessageBoxType::Information});
             };
         };
     },
     [](Harness& h, int result) {
         ASSERT_EQ(result, 0) << h.log();
         EXPECT_FALSE(fs::exists(h.root.path() / "ftp.tmp"));
         ASSERT_EQ(h.ui.messages.size(), 1u);
         EXPECT_EQ(h.ui.messages[0].text, "remote deleted");
     }},
};

class ImportEdgeCases : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(ImportEdgeCases, LeaveTheAgendaAsExpected) {
    Harness h;
    GetParam().setup(h);
    // h.import() is an argument, so it has finished before the check starts.
    GetParam().check(h, h.import());
}

// GoogleTest allows only letters, digits and underscores in these names, so the index is used and
// not the readable name, which has blanks and quotes. Inserting a case shifts the numbers of those
// after it.
INSTANTIATE_TEST_SUITE_P(StockImport, ImportEdgeCases, ::testing::ValuesIn(kEdgeCases),
                         [](const auto& p) { return "Case" + std::to_string(p.index); });

}  // namespace
}  // namespace velorin::shop::test
