// A refused, failing or interrupted import leaves the agenda exactly as it
// was: every table dumped and every settings file compared before and after.
#include <gtest/gtest.h>

#include "ImportHarness.h"
#include "accounting/FileSnapshot.h"
#include "common/settings/TS3IniFile.h"
#include "money/TableCreation.h"

namespace velorin::shop::test {
namespace {

// An agenda that already went through one import, and a second file that
// changes something in every table the import writes.
struct ImportedAgenda : Harness {
    ImportedAgenda() {
        fillEverything(file);
        // EXPECT_EQ because the ASSERT macros return from their function and cannot be used in a
        // constructor. If this import fails, the rest of the test starts from the wrong state.
        EXPECT_EQ(import(), 0) << log();
        // A new file instead of the old one edited, so what is set below is its whole difference
        // from the content already imported.
        file = CentralFile();
        fillEverything(file);
        file.values.transferNumber = 2;
        file.values.seriesPrefixes = "NOVA;";
        file.tables.mtExpSady.first();
        file.tables.mtExpSady.deleteRecord();
        MemTable& items = file.tables.mtExpZas;
        int row = 0;
        for (items.first(); !items.eof(); items.next(), ++row) {
            items.edit();
            // Alternates by row: row 0 gets 0.0, row 1 gets 1000.0, row 2 gets 0.0 again.
            items.field("Zasoba") = row % 2 ? 1000.0 : 0.0;
            items.field("Popis") = "Změněno";
            items.post();
        }
        file.addStore(3);
        // Adds one item behind the thirty of fillEverything, which makes it row 31 and the one
        // that last() reaches in the cases below.
        file.addItem(3, 77, 5);
        // Taken after the first import, so "unchanged" means the imported agenda and not the empty
        // one.
        before = AgendaState(shop);
        ui.clearRecords();
    }
    void expectUnchanged() {
        EXPECT_EQ(AgendaState(shop), before);
        // The copies must be gone as well: a folder left behind with its list would be taken for
        // an interrupted import at the next start.
        EXPECT_FALSE(fs::exists(shop.agenda / kSnapshotFolderName));
    }
    std::map<std::string, std::string> before;
};

// One row is one refusal: which table, how it refuses, and at which write, counted from 1, for
// NthPost.
struct InjectedFailure {
    const char* table;
    FailurePlan::Mode mode;
    int nth;
};

class InjectedFailures : public ::testing::TestWithParam<InjectedFailure> {};

TEST_P(InjectedFailures, LeaveTheAgendaAsItWas) {
    ImportedAgenda h;
    // Set after the constructor has run, so the first import is not touched by the failure.
    h.plan = {GetParam().mode, GetParam().table, GetParam().nth};
    EXPECT_EQ(h.import(), -1);
    const std::string log = h.log();
    EXPECT_NE(log.find(std::string(GetParam().table) + ".DAT"), std::string::npos) << log;
    // Two messages cover the three modes: a failed opening has its own, while ReadOnly and NthPost
    // both end in the one about saving a record.
    EXPECT_NE(log.find(GetParam().mode == FailurePlan::Mode::Open
                           ? "Nastala chyba při otevírání databáze "
                           : "Nastala chyba při ukládání záznamu v "),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(kRestoredAfterFailure), std::string::npos) << log;
    h.expectUnchanged();
}

// Each table the import writes, refused at its first write (a read-only
// file), at a later write, or when it is opened.
const InjectedFailure kInjectedFailures[] = {
    {"CISRADY", FailurePlan::Mode::ReadOnly, 1},  {"SZMJ", FailurePlan::Mode::ReadOnly, 1},
    {"MENYOBD", FailurePlan::Mode::ReadOnly, 1},  {"SKSEZCEN", FailurePlan::Mode::NthPost, 2},
    {"ADSKUP", FailurePlan::Mode::ReadOnly, 1},   {"ADRESARF", FailurePlan::Mode::NthPost, 3},
    {"SKSEZSKL", FailurePlan::Mode::NthPost, 2},  {"SKKMKART", FailurePlan::Mode::NthPost, 17},
    {"SKSEZZAS", FailurePlan::Mode::NthPost, 30}, {"SKSEZZAS", FailurePlan::Mode::Open, 1},
    {"SKSEZSAD", FailurePlan::Mode::ReadOnly, 1}, {"SKSZPOPL", FailurePlan::Mode::NthPost, 3},
    {"SKSEZSKP", FailurePlan::Mode::ReadOnly, 1}, {"SKSEZDOK", FailurePlan::Mode::NthPost, 2},
    {"SKSEZPOL", FailurePlan::Mode::NthPost, 20}, {"SKSEZPOH", FailurePlan::Mode::NthPost, 5},
    {"SKSEZDOD", FailurePlan::Mode::NthPost, 9},  {"SKSEZDOD", FailurePlan::Mode::Open, 1},
};

INSTANTIATE_TEST_SUITE_P(StockImport, InjectedFailures, ::testing::ValuesIn(kInjectedFailures),
                         [](const auto& p) {
                             // Some tables, such as SKSEZZAS, are listed twice, so mode and count
                             // join the name to keep it unique, as GoogleTest demands.
                             return std::string(p.param.table) + "_" +
                                    std::to_string(static_cast<int>(p.param.mode)) + "_" +
                                    std::to_string(p.param.nth);
                         });

// Bad input found on the way: each ends the run with a message naming the
// table file, and nothing stays written.
struct BadInput {
    // spoil gets the finished agenda with its second file and damages one of them before the
    // import; message is a part of the log text, not the whole of it.
    const char* name;
    std::function<void(ImportedAgenda&)> spoil;
    const char* message;
};

const BadInput kBadInputs[] = {
    {"a stock item without its store",
     [](ImportedAgenda& h) {
         h.file.tables.mtExpZas.last();
         h.file.tables.mtExpZas.edit();
         h.file.tables.mtExpZas.field("Sklad").setNull();
         h.file.tables.mtExpZas.post();
     },
     "ImpZas.dat na řádku 31 záznam bez hodnoty pole Sklad"},
    {"a store's date Money cannot hold",
     [](ImportedAgenda& h) {
         h.file.tables.mtExpSkl.last();
         h.file.tables.mtExpSkl.edit();
         // The message prints this value in short form, as 3e+06.
         h.file.tables.mtExpSkl.field("PlatnoDo") = 3000000.0;
         h.file.tables.mtExpSkl.post();
     },
     "ImpSkl.dat na řádku 3 v poli PlatnoDo hodnotu 3e+06, která není datum v rozsahu, který "
     "Money uchovává"},
    {"an address whose GUID is not one",
     [](ImportedAgenda& h) {
         h.file.tables.mtExpAdr.last();
         h.file.tables.mtExpAdr.edit();
         h.file.tables.mtExpAdr.field("GUID") = "{nesmysl}";
         h.file.tables.mtExpAdr.post();
     },
     "ImpAdr.dat na řádku 3 (firma \"Firma 3\") neplatný GUID"},
    {"a store name longer than the shop's Money field",
     [](ImportedAgenda& h) {
         // Rebuilds the shop's own table with a name field of five characters, so the store names
         // of an otherwise good file no longer fit. The 5 returns in the message.
         money::TableSchema schema =
             money::ReadTableSchema((h.shop.agenda / "SKSEZSKL.DAT").string());
         for (auto& field : schema)
             if (field.name == "Název")
                 field.size = 5;
         money::CreateTableFile((h.shop.agenda / "SKSEZSKL.DAT").string(), schema);
         // spoil has changed the agenda itself here, so the state is taken again; otherwise
         // expectUnchanged would report the rebuilt table.
         h.before = AgendaState(h.shop);
     },
     "SKSEZSKL.DAT\nText pole \"Název\" je delší než 5 znaků"},
    {"a number-series flag that is not a boolean",
     [](ImportedAgenda& h) { h.file.values.seriesLeadingZeros = "ano;"; },
     "položka 1 seznamu \"NulyCR\" v souboru Prenos.def (\"ano\", řada \"NOVA\") není logická "
     "hodnota"},
    {"a stock item without its store and a series list that does not fit",
     [](ImportedAgenda& h) {
         // Two defects at once pin the order of the checks: the series list must be refused before
         // the item without a store is reported.
         h.file.tables.mtExpZas.last();
         h.file.tables.mtExpZas.edit();
         h.file.tables.mtExpZas.field("Sklad").setNull();
         h.file.tables.mtExpZas.post();
         h.file.values.seriesLeadingZeros = "ano;";
     },
     // The series are the refusal then.
     "položka 1 seznamu \"NulyCR\" v souboru Prenos.def (\"ano\", řada \"NOVA\") není logická "
     "hodnota"},
    {"a digit count that is not a number",
     [](ImportedAgenda& h) {
         // The four lists belong together by position. The second digit count is "x" and the
         // second prefix is "B", so the message names item 2 and series B.
         h.file.values.seriesPrefixes = "A;B;";
         h.file.values.seriesLeadingZeros = "0;0;";
         h.file.values.seriesDigits = "4;x;";
         h.file.values.seriesNames = "A;B;";
     },
     "položka 2 seznamu \"PocMistCR\" v souboru Prenos.def (\"x\", řada \"B\") není celé číslo"},
    {"fewer names than prefixes",
     [](ImportedAgenda& h) {
         // Two prefixes but one name: series B is left without its entry, and the shorter list is
         // named as the cause.
         h.file.values.seriesPrefixes = "A;B;";
         h.file.values.seriesLeadingZeros = "0;0;";
         h.file.values.seriesDigits = "4;4;";
         h.file.values.seriesNames = "A;";
     },
     "seznam \"NazevCR\" v souboru Prenos.def má méně položek než seznam řad \"PrefixCR\" "
     "(chybí položka pro řadu \"B\")"},
    {"a quantity Money cannot hold in the last of 1,531 stock items",
     [](ImportedAgenda& h) {
         // Cards 1000 to 2499 are 1,500 new items; with the 31 already there the spoiled one is
         // row 1531.
         for (int card = 1000; card < 2500; ++card) h.file.addItem(1, card, 4);
         h.file.tables.mtExpZas.last();
         h.file.tables.mtExpZas.edit();
         h.file.tables.mtExpZas.field("Zasoba") = 1e12;
         h.file.tables.mtExpZas.post();
     },
     "ImpZas.dat na řádku 1531 v poli Zasoba hodnotu 1e+12 mimo rozsah"},
    {"a stock file cut short after it was loaded",
     [](ImportedAgenda& h) {
         h.adjust = [](StockImportOptions& options) {
             // Half of the file stays, so it can still be found and opened, but its stored records
             // cannot all be read.
             const fs::path file = options.tempFolder / "ImpZas.dat";
             fs::resize_file(file, fs::file_size(file) / 2);
         };
     },
     "Nastala chyba při načítání uložených záznamů ze souboru"},
    {"a stock file cut short while the import writes",
     [](ImportedAgenda& h) {
         // The hook runs while the import is at work. The comparison with 1 cuts the file at the
         // first call; cutting at each call would halve it again and again.
         h.ui.onProcessEvents = [&h] {
             const fs::path file = h.shop.temp / "ImpZas.dat";
             if (h.ui.processEventsCalls == 1)
                 fs::resize_file(file, fs::file_size(file) / 2);
         };
     },
     "Nastala chyba při načítání uložených záznamů ze souboru"},
};

class BadInputs : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputs, EndTheImportWithNothingWritten) {
    // Built anew for each case, so one spoiled agenda or file does not reach the next.
    ImportedAgenda h;
    GetParam().spoil(h);
    EXPECT_EQ(h.import(), -1);
    EXPECT_NE(h.log().find(GetParam().message), std::string::npos) << h.log();
    h.expectUnchanged();
}

// Numbered because the descriptions in name contain spaces and commas, which GoogleTest does not
// accept in test names.
INSTANTIATE_TEST_SUITE_P(StockImport, BadInputs, ::testing::ValuesIn(kBadInputs),
                         [](const auto& p) { return "Case" + std::to_string(p.index); });

TEST(StockImportAbort, PrerusitReturnsTheAgendaToItsStateAtAnyMoment) {
    // Each number is the ProcessEvents call at which the user interrupts. The import has to make
    // at least ten such calls, or the last case would end without an interruption and fail the
    // check for -1.
    for (int calls : {1, 3, 6, 10}) {
        SCOPED_TRACE(calls);
        ImportedAgenda h;
        h.ui.onProcessEvents = [&h, calls] {
            if (h.ui.processEventsCalls == calls)
                h.reporter.setAbortFlag(true);
        };
        EXPECT_EQ(h.import(), -1);
        EXPECT_NE(h.log().find(kRestoredAfterFailure), std::string::npos);
        h.expectUnchanged();
    }
}

TEST(StockImportRepeat, ASecondOkAfterAFailureImportsTheWholeFileAgain) {
    ImportedAgenda h;
    // Saved and loaded by hand instead of through import(), because both runs must share one set
    // of loaded tables.
    h.file.save(h.shop.temp);
    transfer::CentralToShopTables tables;
    ASSERT_EQ(LoadCentralFileTables(h.shop.temp, tables).error, "");
    StockImportOptions options = h.shop.options(h.file.values);
    {
        // The first run fails after the sets were made equal and emptied.
        h.plan = {FailurePlan::Mode::ReadOnly, "SKSEZSKP"};
        // The factory hands out tables that follow h.plan. This money set lives in the block, so
        // the second run gets its own.
        MoneyTableSet money(4, [&h] { return CreateFailingTable(h.plan); });
        EXPECT_EQ(h.run.Run(options, tables, money, h.reporter), Outcome::Failed);
        // Shows that the failed run has used up the loaded records, the condition this test is
        // about. If they were still there, the second run would prove nothing.
        EXPECT_TRUE(tables.mtExpSady.isEmpty());
    }
    h.expectUnchanged();
    h.plan = {};
    MoneyTableSet money(4);
    ASSERT_EQ(h.run.Run(options, tables, money, h.reporter), Outcome::Done) << h.log();
    // The sets are in the agenda although the table in memory was empty after the first run, so
    // the second run must have read the file again.
    EXPECT_EQ(TableRows(h.agendaTable("SKSEZSAD")).size(), 2u);
    // The differences were taken against the agenda as it was: 31 items changed.
    EXPECT_EQ(TableRows(h.yearTable("SKSEZPOL")).size() - 30, 31u);
}

TEST(StockImportRecovery, AnImportCutOffIsUndoneAtTheNextStart) {
    ImportedAgenda h;
    {
        // What a run leaves when it dies half way: copies taken, tables changed.
        auto snapshot = money::OpenFileSnapshot(h.shop.agenda / kSnapshotFolderName);
        // Protected before the changes below, since a copy taken later would hold the changed
        // content. Three files are covered: a table, the settings of the agenda and those of the
        // year.
        snapshot->protect(h.shop.agenda / "SKSEZZAS.DAT");
        snapshot->protect(h.shop.agenda / "Agenda.ini");
        snapshot->protect(h.shop.year / "Rok.ini");
        Harness::addRecord(h.agendaTable("SKSEZZAS"), {{"Sklad", 9}, {"Cislo", 9}});
        TS3IniFile(h.shop.agenda / "Agenda.ini").WriteString("VLN_PROD", "GUIDCentraly", "{x}");
        TS3IniFile(h.shop.year / "Rok.ini").WriteString("Global", "Účetní rok", "1999");
    }
    // Makes sure that the changes show in the compared state; otherwise the restore check would
    // pass without a restore.
    ASSERT_NE(AgendaState(h.shop), h.before);
    // Answers 1 for the one import undone, although three files were protected; the second call at
    // the end finds nothing more and answers 0.
    EXPECT_EQ(RecoverInterruptedImport(h.shop.agendaFolder(), h.reporter), 1);
    EXPECT_NE(h.log().find(kRestoredAfterCrash), std::string::npos);
    h.expectUnchanged();
    EXPECT_EQ(RecoverInterruptedImport(h.shop.agendaFolder(), h.reporter), 0);
}

TEST(StockImportRecovery, CopiesLeftWithoutTheirListAreRemovedAndNothingIsRestored) {
    ImportedAgenda h;
    {
        // A run killed while it dropped the snapshot: the list is gone, a
        // copy is still there, the change was complete.
        auto snapshot = money::OpenFileSnapshot(h.shop.agenda / kSnapshotFolderName);
        snapshot->protect(h.shop.agenda / "Agenda.ini");
        TS3IniFile(h.shop.agenda / "Agenda.ini").WriteString("VLN_PROD", "GUIDCentraly", "{x}");
        // Removes the list and leaves the copy. Without the list the change counts as complete, so
        // the copies are leftovers to delete and not a state to go back to.
        fs::remove(h.shop.agenda / kSnapshotFolderName / money::kSnapshotListName);
    }
    // A copy must still be there, or the removal of the folder would not be tested with content in
    // it.
    ASSERT_FALSE(fs::is_empty(h.shop.agenda / kSnapshotFolderName));
    EXPECT_EQ(RecoverInterruptedImport(h.shop.agendaFolder(), h.reporter), 0);
    EXPECT_FALSE(fs::exists(h.shop.agenda / kSnapshotFolderName));
    // The changed value has to survive; a restore would have brought back the one from before the
    // change.
    EXPECT_EQ(TS3IniFile(h.shop.agenda / "Agenda.ini").ReadString("VLN_PROD", "GUIDCentraly", ""),
              "{x}");
}

}  // namespace
}  // namespace velorin::shop::test
