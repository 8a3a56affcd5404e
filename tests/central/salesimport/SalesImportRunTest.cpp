// The import of a previewed shop file with the real `mons3`: what Money holds
// afterwards, the direct writes' edge cases, the protocol, the card's
// counters, a second import of the same file, and the failures of the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>

#include "SalesImportAgenda.h"
#include "SalesTestTables.h"
#include "central/salesimport/SalesImportRun.h"
#include "central/salesimport/SalesPreview.h"

namespace velorin::central::test {
namespace {

namespace fs = std::filesystem;

// Drives whole imports of a shop file and checks what Money's tables, the protocol, the log and
// the shop card hold afterwards. `writeShopFile` saves tables built in memory into the temporary
// folder, `BuildSalesPreview` and `CheckDuplicateDocuments` fill `state`, and `RunSalesImport`
// books from that state, so the three steps have to follow in this order. Tests on the fixture's
// own agenda go through `importFile`. The two tests that make Money fail in several ways build a
// new agenda for each case and call the steps themselves; they still share the fixture's `state`
// and so reset it before each preview.
class SalesImportRunTest : public ::testing::Test {
  protected:
    // Preview, checks and import as the wizard runs them.
    int importFile(SalesImportResult& result) {
        // A test may import twice; without the reset the second preview would start with the
        // documents and duplicates of the first.
        state = SalesImportState{};
        const RegionalFormats formats = RegionalFormats::czech();
        if (failed(BuildSalesPreview(agenda.money(), agenda.registry, formats, {}, state)) ||
            failed(CheckDuplicateDocuments(agenda.money(), state))) {
            // -2 tells a failed preview or duplicate check from a failed run (-1). Tests that
            // expect -1 thereby also prove that both earlier steps passed.
            return -2;
        }
        // The default `ImportFileChoice` names no file, so nothing here depends on the packed
        // file; the tests about keeping the file pass their own choice.
        return succeeded(RunSalesImport(agenda.money(), agenda.registry, formats, state,
                                        ImportFileChoice{}, {}, result))
                   ? 0
                   : -1;
    }

    // Three receipts, one of them without lines (Money refuses it), two cash
    // documents and their payments.
    transfer::ShopToCentralTables shopFile() {
        transfer::ShopToCentralTables t;
        AddReceipt(t, 1, "PA160001", 11, 100, 1, 2);
        AddReceipt(t, 2, "PA160002", 12, 50.5, 2, 1);
        // Added by hand because `AddReceipt` would give the receipt an item. No `mtExpPol` row
        // refers to ID 3, which makes it the receipt without lines.
        addRow(t.mtExpDokl, {{"ID", 3},
                             {"Doklad", "PA160003"},
                             {"Cislo", 13},
                             {"Typ", "P"},
                             {"Celkem", 5.0},
                             {"Datum", 42728.0}});
        AddCashDocument(t, 4, "PP160001", 21, "PP16", 1, 500);  // the series' next number
        // Stands after PP160001 in the file but has the lower number in the series, so the test
        // can tell booking in number order from booking in file order.
        AddCashDocument(t, 5, "PP160000", 22, "PP16", 0, 20);   // below it: unchanged
        // Payments refer to a document by kind and shop number, not by `ID`. 11 and 21 belong to
        // documents that get booked, 13 to the receipt Money refuses and 99 to no document in the
        // file, so two of the four may be written.
        for (const auto& [kind, cislo, amount] :
             {std::tuple{"S", 11, 100.0}, std::tuple{"S", 13, 5.0}, std::tuple{"P", 21, 500.0},
              std::tuple{"S", 99, 1.0}}) {
            AddPayment(t, kind, cislo, amount);
        }
        addRow(t.mtExpPla2, {{"Kod", "KČ"},
                             {"TypMJ", "H"},
                             {"Popis", "Koruny"},
                             {"Mnozstvi", 1},
                             {"TypPlatid", "H"}});
        addRow(t.mtExpPla3, {{"Kod", "EUR"}, {"Datum", 42728.0}, {"Kurz", 27.02}, {"Typ", "P"}});
        return t;
    }

    // The framework builds a new fixture for each test, so each starts with an agenda in which
    // nothing has been imported.
    SalesImportAgenda agenda;
    // Kept outside `importFile` so that a test can still look at the duplicates found once the
    // import is over.
    SalesImportState state;
};

TEST_F(SalesImportRunTest, BooksReceiptsCashDocumentsAndPaymentsAndVerifies) {
    {
        // Store 1 has never exchanged data: its GUID is still null.
        auto stores = agenda.open("SKSEZSKL");
        stores->First();
        stores->SetGuidField("GUID", money::Guid::null());
        ASSERT_EQ(stores->Post(), money::kStatusOk);
        // A free number 0 in series PP16, the very number PP160000 carries. Booking that document
        // has to use the entry up, which the count of 0 in VOLNECIS checks further down.
        auto free = agenda.open("ROK.2016/VOLNECIS");
        free->Append();
        free->SetFieldValue("Rada", "PP16");
        free->SetFieldValue("Nenab", false);
        free->SetFieldValue("Cislo", 0);
        ASSERT_EQ(free->Post(), money::kStatusOk);
    }
    auto file = shopFile();
    agenda.writeShopFile(file, 3);
    SalesImportResult result;
    ASSERT_EQ(importFile(result), 0) << agenda.reporter.logText();

    auto receipts = agenda.open("ROK.2016/SKSEZDOK", "CisloDokla");
    // Two of three: PA160003 has no lines and is refused, yet the run as a whole still succeeds
    // because other receipts were booked.
    EXPECT_EQ(receipts->RecordCount(), 2);
    ASSERT_EQ(receipts->Seek("PA160002"), money::kStatusFound);
    EXPECT_DOUBLE_EQ(receipts->Value("Celkem").toDouble(), 50.5);
    EXPECT_EQ(receipts->Value("Vystavil").toString(), "Eva");
    EXPECT_EQ(agenda.count("ROK.2016/SKSEZPOL"), 2);

    auto cash = agenda.open("ROK.2016/SZOBDOKL", "Doklad");
    ASSERT_EQ(cash->RecordCount(), 2);
    ASSERT_EQ(cash->Seek("PP160001"), money::kStatusFound);
    // `Cislo` is Money's internal number, given in order of booking: PP160000 gets 1 and PP160001
    // gets 2, although the file lists them the other way round.
    EXPECT_EQ(cash->Value("Cislo").toInt(), 2);  // PP160000 came first in number order
    EXPECT_EQ(cash->Value("DRada").toString(), "PP16");
    EXPECT_EQ(cash->Value("DatVyst").toString(), "2016-12-24");
    EXPECT_EQ(cash->Value("KomuOdKoho").toString(), "Banka");

    auto series = agenda.open("ROK.2016/CISRADY", "Rada");
    ASSERT_EQ(series->Seek("PP16"), money::kStatusFound);
    // The series stood at 1. PP160000 lies below that and leaves it alone; PP160001 uses number 1
    // and moves it to 2.
    EXPECT_EQ(series->Value("Cislo").toInt(), 2);  // advanced by PP160001 only
    EXPECT_EQ(agenda.count("ROK.2016/VOLNECIS"), 0);

    // Payments: the receipt PA160001 and the cash document; the line-less
    // receipt and the unknown document lose theirs.
    auto payments = agenda.open("ROK.2016/SZOBPOL");
    EXPECT_EQ(payments->RecordCount(), 2);
    auto means = agenda.open("SZMJ", "Kod");
    ASSERT_EQ(means->Seek("KČ"), money::kStatusFound);
    EXPECT_EQ(means->Value("Popis").toString(), "Koruny");
    EXPECT_GE(agenda.count("MENYOBD"), 1);

    auto stores = agenda.open("SKSEZSKL");
    stores->First();
    EXPECT_NE(stores->GetGuidText("GUID"), money::kNullGuidText);

    // The run returns success and the protocol still reports errors: a single refused receipt is
    // told to the user but does not fail the import.
    EXPECT_TRUE(result.protocol.errorsFound);
    EXPECT_EQ(result.protocol.lines.back(), "[•] skladová prodejka PA160003 - import se nezdařil");
    EXPECT_EQ(result.texts.text1,
              "POZOR: během importu došlo k automatickému potvrzení některých varovných hlášení - "
              "viz. Detaily");

    ASSERT_TRUE(agenda.registry.SelectShop(1));
    EXPECT_EQ(agenda.registry.mtProdejny().current().asInteger("PoslIDImp"), 3);
    EXPECT_NE(agenda.registry.mtProdejny().current().asString("PoslImport").find(" hod"),
              std::string::npos);

    // The password is nowhere in the log.
    EXPECT_EQ(agenda.reporter.logText().find("heslo"), std::string::npos);

    // Again: every booked document is a duplicate, nothing is booked twice,
    // and an older number leaves `PoslIDImp` as it is.
    agenda.writeShopFile(file, 2);
    ASSERT_EQ(importFile(result), 0) << agenda.reporter.logText();
    // The two receipts and two cash documents booked before. PA160003 is not among them, as Money
    // never held it.
    EXPECT_EQ(state.duplicates.mtDuplDokl().recordCount(), 4u);
    // The run succeeds although it adds no receipt, unlike a file of which Money holds nothing and
    // books nothing, which `AMoneyRunThatBooksNothingIsNoImport` expects to fail.
    EXPECT_EQ(agenda.count("ROK.2016/SKSEZDOK"), 2);
    EXPECT_EQ(agenda.count("ROK.2016/SZOBDOKL"), 2);
    EXPECT_EQ(agenda.count("ROK.2016/SZOBPOL"), 2);
    ASSERT_TRUE(agenda.registry.SelectShop(1));
    // The second file carried number 2. Storing it would lower the card's 3 and make later checks
    // take files already imported for new ones.
    EXPECT_EQ(agenda.registry.mtProdejny().current().asInteger("PoslIDImp"), 3);
}

TEST_F(SalesImportRunTest, OnlyCashDocumentsStillRunMoneyOnAnEmptyDocument) {
    transfer::ShopToCentralTables t;
    AddCashDocument(t, 1, "PP160001", 21, "PP16", 1, 500);
    agenda.writeShopFile(t, 1);
    SalesImportResult result;
    ASSERT_EQ(importFile(result), 0) << agenda.reporter.logText();
    EXPECT_EQ(agenda.count("ROK.2016/SZOBDOKL"), 1);
    EXPECT_FALSE(result.protocol.errorsFound);
    EXPECT_TRUE(result.texts.text1.empty());
    // The report file is the proof that Money was started, even though the file held no receipt to
    // hand over.
    EXPECT_TRUE(fs::exists(fs::path(agenda.context.tempFolder) / "#IReport.xml"));
}

TEST_F(SalesImportRunTest, AMissingImportProgramIsReportedWithoutThePassword) {
    fs::remove(fs::path(agenda.context.moneyMainFolder) / "mons3");
    auto file = shopFile();
    agenda.writeShopFile(file, 1);
    SalesImportResult result;
    EXPECT_EQ(importFile(result), -1);
    const std::string message = agenda.ui.messages.back().text;
    // `rfind` from position 0 compares only the beginning, since the command line that follows
    // contains paths that differ from run to run.
    EXPECT_EQ(message.rfind("Nastala chyba při parametrickém spouštění \"", 0), 0u) << message;
    // The message quotes the command line with the password masked. The searches for "heslo", a
    // word of `kUserPassword`, then make sure that it does not slip into the message or the log in
    // another form.
    EXPECT_NE(message.find(" /p***** /fmE"), std::string::npos) << message;
    EXPECT_EQ(message.find("heslo"), std::string::npos) << message;
    EXPECT_EQ(agenda.reporter.logText().find("heslo"), std::string::npos);
    ASSERT_TRUE(agenda.registry.SelectShop(1));
    EXPECT_EQ(agenda.registry.mtProdejny().current().asInteger("PoslIDImp"), 0);
}

TEST_F(SalesImportRunTest, AnImportProgramThatEndsWithoutAReportFails) {
    const fs::path program = fs::path(agenda.context.moneyMainFolder) / "mons3";
    fs::remove(program);
    // A program that ends with code 0 but writes no report: the exit code alone must not count as
    // a successful import.
    TransferTestAgenda::writeFile(program, "#!/bin/sh\nexit 0\n");
    // A newly written file is not executable; without this the start itself would fail and the
    // test would meet the error of a missing program instead.
    fs::permissions(program, fs::perms::owner_all);
    auto file = shopFile();
    agenda.writeShopFile(file, 1);
    SalesImportResult result;
    EXPECT_EQ(importFile(result), -1);
    EXPECT_EQ(agenda.ui.messages.back().text,
              "Soubor s výstupní XML zprávou neexistuje - buď bylo parametrické spouštění Money "
              "uživatelsky stornováno nebo došlo k jiné chybě.");
    EXPECT_EQ(agenda.count("ROK.2016/SZOBDOKL"), 0);
}

// Receipts `first`..`last` ("PA16" + four digits), one line each, over the
// five stock cards of store 1.
void addReceipts(transfer::ShopToCentralTables& t, int first, int last) {
    for (int i = first; i <= last; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "PA16%04d", i);
        // The shop number equals the `ID`, and the card runs through 2, 3, 4, 5, 1 for i = 1 to 5.
        // The stock expected by the kill test relies on this formula and on the quantity of 1.
        AddReceipt(t, i, number, i, 10 + i, 1 + i % 5, 1);
    }
}

// Every receipt Money holds has its line; no number twice. `exact`: no line
// without its receipt either (a killed run may leave some until Money's next
// run removes them).
void expectWholeReceipts(const SalesImportAgenda& agenda, bool exact) {
    auto receipts = agenda.open("ROK.2016/SKSEZDOK", "CisloDokla");
    auto lines = agenda.open("ROK.2016/SKSEZPOL", "CDokladu");
    std::set<std::string> numbers;
    if (receipts->First() == money::kStatusOk) {
        do {
            const std::string number = receipts->Value("CisloDokla").toString();
            EXPECT_TRUE(numbers.insert(number).second) << number << " booked twice";
            // Looks the line up by the receipt's internal number, the link between both tables, so
            // a line that belongs to another receipt does not count.
            EXPECT_EQ(lines->Seek(receipts->Value("CDokladu")), money::kStatusFound)
                << number << " has no line";
        } while (receipts->Next() != money::kStatusEnd);
    }
    if (exact) {
        // Equal counts prove there are no stray lines only because `addReceipts` gives each
        // receipt exactly one line; receipts with more lines would need another check.
        EXPECT_EQ(static_cast<int>(numbers.size()), agenda.count("ROK.2016/SKSEZPOL"));
        EXPECT_EQ(static_cast<int>(numbers.size()), agenda.count("ROK.2016/SKSEZPOH"));
    }
}

// The stock of the five cards in store 1.
std::vector<double> stockOfStore1(const SalesImportAgenda& agenda) {
    auto items = agenda.open("SKSEZZAS", "Sklad+Cislo");
    std::vector<double> stock;
    for (int card = 1; card <= 5; ++card) {
        // The key parts follow the index, store first and then card. The result holds card 1 at
        // index 0, so card n is at n - 1.
        EXPECT_EQ(items->SeekKeys({money::Variant(1), money::Variant(card)}), money::kStatusFound);
        stock.push_back(items->Value("Zásoba").toDouble());
    }
    return stock;
}

TEST_F(SalesImportRunTest, MoneyKilledFailsTheRunAndTheSameFileLaterBooksWhatIsMissing) {
    struct Case {
        const char* name;
        std::string script;
        int receipts;
        int bookedByTheKilledRun;  // -1: any number, as far as Money got
    };
    // The first script never starts the real program, so nothing is booked. The second lets it
    // finish and then removes the report. The third kills it after 0.2 s, with 600 receipts to
    // make it likely that booking is still going on; how many are booked then depends on timing,
    // hence -1. Its exit code 137 is the shell's 128 + 9 for a process ended by signal 9.
    const std::vector<Case> cases = {
        {"killed at once", "kill -9 $$\n", 40, 0},
        {"killed after booking, before its report",
         "\"$REAL\" \"$@\"\nrm -f \"$REPORT\"\nkill -9 $$\n", 40, 40},
        // Should Money finish first, its report goes all the same.
        {"killed while booking",
         "\"$REAL\" \"$@\" &\nsleep 0.2\nkill -9 $! 2>/dev/null\nwait\nrm -f \"$REPORT\"\nexit "
         "137\n",
         600, -1},
    };
    int transfer = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SalesImportAgenda fresh;
        transfer::ShopToCentralTables t;
        addReceipts(t, 1, c.receipts);
        AddCashDocument(t, 100, "PP160001", 100, "PP16", 1, 500);
        fresh.writeShopFile(t, ++transfer);
        // Read before any run and compared only after the second one, so a receipt booked by both
        // runs would show as stock that is too low.
        std::vector<double> expectedStock = stockOfStore1(fresh);
        for (int i = 1; i <= c.receipts; ++i) {
            // Receipt i takes one piece of card 1 + i % 5, which is at index i % 5. With 40
            // receipts each card loses 8 pieces, with 600 it loses 120.
            expectedStock[static_cast<std::size_t>(i % 5)] -= 1;
        }
        // Defines `$REPORT` for the scripts that delete the report. The name is joined without a
        // separator, so `tempFolder` has to end with one.
        fresh.wrapImportProgram("REPORT=\"" + fresh.context.tempFolder + "#IReport.xml\"\n" +
                                c.script);
        state = SalesImportState{};
        const RegionalFormats formats = RegionalFormats::czech();
        ASSERT_EQ(BuildSalesPreview(fresh.money(), fresh.registry, formats, {}, state),
                  Outcome::Done);
        ASSERT_EQ(CheckDuplicateDocuments(fresh.money(), state), Outcome::Done);
        SalesImportResult result;
        ImportFileChoice file;
        // Asks for the file to be deleted after the import; only so does its survival below show
        // that a failed run keeps it. Its content is a mere word, as the tables are already in the
        // temporary folder.
        file.deleteFile = true;
        file.importFile = (fresh.root / "PRENOS.S3P").string();
        TransferTestAgenda::writeFile(file.importFile, "soubor");
        EXPECT_EQ(RunSalesImport(fresh.money(), fresh.registry, formats, state, file, {}, result),
                  Outcome::Failed);
        ASSERT_FALSE(fresh.ui.messages.empty());
        EXPECT_EQ(fresh.ui.messages.back().text,
                  "Soubor s výstupní XML zprávou neexistuje - buď bylo parametrické spouštění "
                  "Money uživatelsky stornováno nebo došlo k jiné chybě.");
        // What Money booked stays, whole; nothing after Money's run happened.
        if (c.bookedByTheKilledRun >= 0) {
            EXPECT_EQ(fresh.count("ROK.2016/SKSEZDOK"), c.bookedByTheKilledRun);
        }
        // Not exact, because a run killed between two writes may leave lines whose receipt is
        // missing.
        expectWholeReceipts(fresh, false);
        EXPECT_EQ(fresh.count("ROK.2016/SZOBDOKL"), 0);
        EXPECT_TRUE(fs::exists(file.importFile));
        ASSERT_TRUE(fresh.registry.SelectShop(1));
        EXPECT_EQ(fresh.registry.mtProdejny().current().asInteger("PoslIDImp"), 0);

        // The same file again with Money left alone: what is booked is listed
        // as a duplicate, the rest is booked once.
        fresh.restoreImportProgram();
        const int bookedBefore = fresh.count("ROK.2016/SKSEZDOK");
        // `transfer` is not advanced here: it has to be the same file with the same number, as
        // when the shop's file is imported again.
        fresh.writeShopFile(t, transfer);
        state = SalesImportState{};
        ASSERT_EQ(BuildSalesPreview(fresh.money(), fresh.registry, formats, {}, state),
                  Outcome::Done);
        ASSERT_EQ(CheckDuplicateDocuments(fresh.money(), state), Outcome::Done);
        // Only receipts can be duplicates, because the cash document was not booked by the killed
        // run. In the second case all 40 are, which leaves just the cash document to book.
        EXPECT_EQ(static_cast<int>(state.duplicates.mtDuplDokl().recordCount()), bookedBefore);
        ASSERT_EQ(RunSalesImport(fresh.money(), fresh.registry, formats, state, ImportFileChoice{},
                                 {}, result),
                  Outcome::Done)
            << fresh.reporter.logText();
        EXPECT_EQ(fresh.count("ROK.2016/SKSEZDOK"), c.receipts);
        expectWholeReceipts(fresh, true);
        // Matches only if each receipt moved the stock once over both runs together, also where
        // the first was killed halfway.
        EXPECT_EQ(stockOfStore1(fresh), expectedStock);
        EXPECT_EQ(fresh.count("ROK.2016/SZOBDOKL"), 1);
        EXPECT_FALSE(result.protocol.errorsFound) << result.protocol.lines.back();
    }
}

// A Money run that books none of the receipts it was given imports nothing:
// no cash documents, no payments, the card's number stays and the file is
// kept; once the cause is gone, the same file books everything.
TEST_F(SalesImportRunTest, AMoneyRunThatBooksNothingIsNoImport) {
    struct Case {
        const char* name;
        // Called once the shop file is written but before the preview, so the whole import runs
        // under the fault.
        std::function<void(SalesImportAgenda&)> breakIt;
        std::function<void(SalesImportAgenda&)> mendIt;  // empty: nothing mends it
        bool linelessOnly = false;
    };
    // The first three faults stop Money from taking any receipt and can be mended; in the last
    // Money works, but the only receipt has no lines. The script of the third cuts the document
    // down when Money is started, that is after the import has written it, and then hands over to
    // the real program.
    const std::vector<Case> cases = {
        {"a wrong password", [](SalesImportAgenda& a) { a.context.userPassword = "špatné heslo"; },
         [](SalesImportAgenda& a) { a.context.userPassword = kUserPassword; }},
        {"an installation without users and a password",
         [](SalesImportAgenda& a) {
             auto users = a.open("../PRISTUP");
             // Deleting moves the next record to the front, so going back to the first each time
             // empties the table.
             while (users->First() == money::kStatusOk) {
                 users->Delete();
             }
         },
         // Its launchers start the bridge with the empty password.
         [](SalesImportAgenda& a) { a.context.userPassword.clear(); }},
        {"a document Money cannot read",
         [](SalesImportAgenda& a) {
             a.wrapImportProgram("truncate -s 200 \"" + a.context.tempFolder +
                                 "#Prodejky.xml\"\nexec \"$REAL\" \"$@\"\n");
         },
         [](SalesImportAgenda& a) { a.restoreImportProgram(); }},
        {"receipts Money refuses one by one", [](SalesImportAgenda&) {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SalesImportAgenda fresh;
        transfer::ShopToCentralTables t;
        if (c.linelessOnly) {
            addRow(t.mtExpDokl, {{"ID", 1},
                                 {"Doklad", "PA160001"},
                                 {"Cislo", 11},
                                 {"Typ", "P"},
                                 {"Celkem", 5.0},
                                 {"Datum", 42728.0}});
        } else {
            AddReceipt(t, 1, "PA160001", 11, 100, 1, 2);
            AddReceipt(t, 2, "PA160002", 12, 50.5, 2, 1);
            AddPayment(t, "S", 11, 100.0);
        }
        // Nothing is wrong with the cash document and its payment. They are there to show that
        // they wait too when Money books no receipt.
        AddCashDocument(t, 4, "PP160001", 21, "PP16", 1, 500);
        AddPayment(t, "P", 21, 500.0);
        fresh.writeShopFile(t, 4);
        c.breakIt(fresh);
        const RegionalFormats formats = RegionalFormats::czech();
        state = SalesImportState{};
        ASSERT_EQ(BuildSalesPreview(fresh.money(), fresh.registry, formats, {}, state),
                  Outcome::Done);
        ASSERT_EQ(CheckDuplicateDocuments(fresh.money(), state), Outcome::Done);
        ImportFileChoice file;
        file.deleteFile = true;
        file.importFile = (fresh.root / "PRENOS.S3P").string();
        TransferTestAgenda::writeFile(file.importFile, "soubor");
        SalesImportResult result;
        EXPECT_EQ(RunSalesImport(fresh.money(), fresh.registry, formats, state, file, {}, result),
                  Outcome::Failed);
        ASSERT_FALSE(fresh.ui.messages.empty());
        // Compared up to the bracket only, because the reason given inside it differs from case to
        // case.
        EXPECT_EQ(fresh.ui.messages.back().text.rfind(
                      "Money neimportovalo žádnou z prodejek přenosového souboru (", 0),
                  0u)
            << fresh.ui.messages.back().text;
        EXPECT_TRUE(fresh.reporter.errorFlag());
        EXPECT_EQ(fresh.count("ROK.2016/SKSEZDOK"), 0);
        EXPECT_EQ(fresh.count("ROK.2016/SZOBDOKL"), 0);
        EXPECT_EQ(fresh.count("ROK.2016/SZOBPOL"), 0);
        EXPECT_TRUE(fs::exists(file.importFile));
        ASSERT_TRUE(fresh.registry.SelectShop(1));
        EXPECT_EQ(fresh.registry.mtProdejny().current().asInteger("PoslIDImp"), 0);
        // The wrong password of the first case contains "heslo" as well, so this covers the
        // rejected password and the right one.
        EXPECT_EQ(fresh.reporter.logText().find("heslo"), std::string::npos);
        if (!c.mendIt) {
            continue;
        }

        c.mendIt(fresh);
        // The failed run has set the flag; it is cleared so that the second import starts as a new
        // one would.
        fresh.reporter.setErrorFlag(false);
        state = SalesImportState{};
        ASSERT_EQ(BuildSalesPreview(fresh.money(), fresh.registry, formats, {}, state),
                  Outcome::Done);
        ASSERT_EQ(CheckDuplicateDocuments(fresh.money(), state), Outcome::Done);
        // Had the failed run left any document behind, it would be listed here and then be left
        // out of the import.
        EXPECT_TRUE(state.duplicates.empty());
        ASSERT_EQ(RunSalesImport(fresh.money(), fresh.registry, formats, state, ImportFileChoice{},
                                 {}, result),
                  Outcome::Done)
            << fresh.reporter.logText();
        EXPECT_EQ(fresh.count("ROK.2016/SKSEZDOK"), 2);
        EXPECT_EQ(fresh.count("ROK.2016/SZOBDOKL"), 1);
        EXPECT_EQ(fresh.count("ROK.2016/SZOBPOL"), 2);
        EXPECT_FALSE(result.protocol.errorsFound);
        ASSERT_TRUE(fresh.registry.SelectShop(1));
        EXPECT_EQ(fresh.registry.mtProdejny().current().asInteger("PoslIDImp"), 4);
    }
}

// A NUL byte in a text of a shop file no longer spoils Money's document: the
// receipt is booked with "?" in its place and the log names the text.
TEST_F(SalesImportRunTest, AControlCharacterInATextIsBookedAsAQuestionMark) {
    using namespace std::string_literals;
    transfer::ShopToCentralTables t;
    AddReceipt(t, 1, "PA160001", 11, 100, 1, 2);
    AddReceipt(t, 2, "PA160002", 12, 50.5, 2, 1);
    t.mtExpDokl.first();
    t.mtExpDokl.edit();
    t.mtExpDokl.field("Nadpis") = "Vánoční\0prodej"s;
    t.mtExpDokl.post();
    agenda.writeShopFile(t, 1);
    SalesImportResult result;
    ASSERT_EQ(importFile(result), 0) << agenda.reporter.logText();
    EXPECT_FALSE(result.protocol.errorsFound);
    auto receipts = agenda.open("ROK.2016/SKSEZDOK", "CisloDokla");
    EXPECT_EQ(receipts->RecordCount(), 2);
    ASSERT_EQ(receipts->Seek("PA160001"), money::kStatusFound);
    EXPECT_EQ(receipts->Value("Nadpis").toString(), "Vánoční?prodej");
    // The log names document, field and table, so that the shop can find the text that was
    // changed.
    EXPECT_NE(agenda.reporter.logText().find("[•] doklad PA160001 pole Nadpis (mtExpDokl)"),
              std::string::npos)
        << agenda.reporter.logText();
    ASSERT_TRUE(agenda.registry.SelectShop(1));
    EXPECT_EQ(agenda.registry.mtProdejny().current().asInteger("PoslIDImp"), 1);
}

TEST_F(SalesImportRunTest, AnItemOfAnUnknownStockCardStopsBeforeMoneyRuns) {
    transfer::ShopToCentralTables t;
    // The agenda's store holds five cards, so 42 cannot be found, while the preview and the
    // duplicate check still pass.
    AddReceipt(t, 1, "PA160001", 11, 100, 42, 2);
    agenda.writeShopFile(t, 1);
    SalesImportResult result;
    EXPECT_EQ(importFile(result), -1);
    EXPECT_EQ(agenda.ui.messages.back().text, "Nebyla nalezena kmenová karta č. 42 \"Zboží 42\"");
    // No report means Money was never started, so the unknown card is found before anything could
    // be booked.
    EXPECT_FALSE(fs::exists(fs::path(agenda.context.tempFolder) / "#IReport.xml"));
}

// The report names the first item of the card that is not found, in the
// file's order, whichever receipts come before it.
TEST_F(SalesImportRunTest, TheFirstItemOfAnUnknownStockCardIsTheOneReported) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> items;  // card, name of receipt 2's items
        const char* message;
    };
    // The first case has card 42 twice under different names, and the name of the earlier item has
    // to appear. In the second, 43 stands before 42, so a search in order of card numbers would
    // report the wrong one.
    const std::vector<Case> cases = {
        {"after known cards",
         {{1, "Zboží 1"}, {42, "Rohlík"}, {42, "Chléb"}},
         "Nebyla nalezena kmenová karta č. 42 \"Rohlík\""},
        {"of two unknown cards",
         {{43, "Sůl"}, {42, "Rohlík"}},
         "Nebyla nalezena kmenová karta č. 43 \"Sůl\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        transfer::ShopToCentralTables t;
        // A receipt with a known card comes first, so the faulty item is not in the first receipt
        // of the file.
        AddReceipt(t, 1, "PA160001", 11, 100, 1, 2);
        addRow(t.mtExpDokl, {{"ID", 2}, {"Doklad", "PA160002"}, {"Cislo", 12}, {"Typ", "P"}});
        for (const auto& [card, name] : c.items) {
            // `IDDokl` ties the items to receipt 2, and they are added in the order of the case,
            // which is the order the report has to follow.
            addRow(t.mtExpPol, {{"IDDokl", 2},
                                {"Nazev", name},
                                {"PocetMJ", 1.0},
                                {"CenaMJ", 1.0},
                                {"IDSkladu", 1},
                                {"IDKarty", card}});
        }
        agenda.writeShopFile(t, 1);
        SalesImportResult result;
        EXPECT_EQ(importFile(result), -1);
        ASSERT_FALSE(agenda.ui.messages.empty());
        EXPECT_EQ(agenda.ui.messages.back().text, c.message);
    }
}

}  // namespace
}  // namespace velorin::central::test
