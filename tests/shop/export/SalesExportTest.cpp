// The shop's sales export on a small agenda written record by record: which
// documents it takes, what the file holds, the marks and the transfer number,
// and that a run which does not store its file leaves no document marked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "SalesFixture.h"
#include "accounting/FileSnapshot.h"
#include "common/archive/TransferArchive.h"
#include "common/context/MoneyTableSet.h"
#include "common/ini/IniFile.h"
#include "common/text/DateNumbers.h"
#include "common/ui/Reporter.h"
#include "shop/export/ExportFileName.h"
#include "shop/export/SalesExport.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempFolder.h"

namespace velorin::shop::test {
namespace {

namespace fs = std::filesystem;
using money::Variant;

// Runs the export on a fresh agenda in a temporary folder and checks it from three sides: the
// transfer tables left in memory, the stored archive read back, and the marks and counter in the
// agenda. A test first adds records through the shop, then adjusts the options, then calls run();
// the user interface and the log show what the export reported. A test that runs twice keeps the
// same exporter, tables, money and reporter. Separate tests below cover the file name pattern and
// compare a streamed export with one held in memory.
class SalesExportTest : public ::testing::Test {
  protected:
    void SetUp() override { makeShop({}); }

    // The counter goes up before use, so the shops get folders shop1, shop2 and so on, and a test
    // can change the table forms halfway without meeting old records. The options are taken again
    // because they belong to the shop just created; choices made before this call are lost.
    void makeShop(money::TableForms forms) {
        shop = SalesShop::create(folder.path() / ("shop" + std::to_string(++shops)), forms);
        options = shop.options();
    }

    Outcome run() { return exporter.Run(options, tables, money, reporter); }

    // Opens the settings file anew at each call, so it sees what the last export or recovery left
    // on disk. A shop that has never exported gives 0.
    int counter() {
        return IniFile(shop.settingsFile()).ReadInteger("MAIN", "IDPoslExpPrenosu", 0);
    }
    fs::path storedFile() const { return shop.lastExport / "EXPFILE.S3P"; }
    // Returns the first row that fits, with its values as text. The tests look up receipts under
    // "#P" and cash documents under "#X", so receipt 1 and cash document 1 do not get mixed up.
    std::map<std::string, std::string> markOf(const std::string& entity, int number) {
        for (const auto& row : shop.rows("XMLENTEX"))
            if (row.at("Entita") == entity && row.at("IDEntita") == std::to_string(number))
                return row;
        // An empty map stands for "not marked". Calling at() on it throws, so a test that reads a
        // field of a missing mark fails instead of comparing an empty value.
        return {};
    }

    // Must stay ahead of the reporter, as must ui: members are built in the order of declaration,
    // and the reporter's initializer uses both. The folder is also destroyed after them.
    testing::TempFolder folder;
    int shops = 0;
    SalesShop shop;
    SalesExportOptions options;
    velorin::test::ScriptedUserInterface ui;
    Reporter reporter{folder.path() / "VlrPLog.txt", ui};
    MoneyTableSet money{4};
    transfer::ShopToCentralTables tables;
    SalesExport exporter;
};

TEST(ExportFileNameTest, PlaceholdersResolveInAnyLetterCase) {
    // Half a day is added to show that the time does not get into the name: the date comes out as
    // 2026-03-05, with month and day padded to two digits, while the number 12 is written as it
    // is.
    const double day = Day(2026, 3, 5) + 0.5;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"#DATUM#-PROD7-#CISLO#.S3P", "2026-03-05-PROD7-12.S3P"},
        {"#datum#-prod7-#cislo#.s3p", "2026-03-05-prod7-12.s3p"},
        {"#Cislo##CISLO#.S3P", "1212.S3P"},
        {"PRODEJ.S3P", "PRODEJ.S3P"},
        {"#DATUM.S3P", "#DATUM.S3P"},
        {"", ""},
    };
    // A placeholder counts only with both of its # signs, so "#DATUM.S3P" stays untouched, and two
    // in a row are both replaced, giving "1212". Text around the placeholders keeps its letter
    // case.
    for (const auto& [pattern, expected] : cases)
        EXPECT_EQ(ResolveExportFileName(pattern, day, 12), expected) << pattern;
}

// Which documents one export takes, by the selection and the documents' form.
TEST_F(SalesExportTest, SelectionEdgeCases) {
    // One selection to try: documents fills an empty agenda, choices changes the options and may
    // be left empty, and expected lists the document numbers in the order the export must write
    // them.
    struct Case {
        std::string name;
        std::function<void(SalesShop&)> documents;
        std::function<void(SalesExportOptions&)> choices;
        std::vector<std::string> expected;
    };
    // Gives a receipt one line. Without it the export would leave the receipt out as damaged, and
    // a case would fail for a reason that has nothing to do with its selection.
    const auto item = [](SalesShop& s, int receipt) { s.addItem(receipt, 1, 1, 10); };
    const std::vector<Case> cases = {
        {"a date range takes both of its days",
         [&](SalesShop& s) {
             for (int d = 12; d <= 15; ++d) {
                 // The time of day matters here: PR14 is issued at day 14 plus 0.4, which is
                 // greater than the bare upper limit of day 14, yet it must be taken. The limits
                 // therefore have to work on whole days.
                 s.addReceipt(d, "PR" + std::to_string(d), Day(2026, 12, d) + 0.4);
                 item(s, d);
             }
         },
         [](SalesExportOptions& o) {
             o.byDate = true;
             o.issuedFrom = Day(2026, 12, 13);
             o.issuedTo = Day(2026, 12, 14);
         },
         {"PR13", "PR14"}},
        {"a range from A to A takes the day A",
         [&](SalesShop& s) {
             for (int d = 13; d <= 15; ++d) {
                 s.addReceipt(d, "PR" + std::to_string(d), Day(2026, 12, d));
                 item(s, d);
             }
             // The range must hold for cash documents as well: PP1 falls on the one chosen day and
             // PP2 a day after it.
             s.addCashDocument(1, "PP1", Day(2026, 12, 14));
             s.addCashDocument(2, "PP2", Day(2026, 12, 15));
         },
         [](SalesExportOptions& o) {
             o.byDate = true;
             o.issuedFrom = o.issuedTo = Day(2026, 12, 14);
         },
         {"PR14", "PP1"}},
        {"an empty number or another type is never taken",
         [&](SalesShop& s) {
             // All three receipts get a line, so the empty number and the type "V" are what keeps
             // the first two out. PR3 shows that the pass goes on after skipping them.
             s.addReceipt(1, "", Day(2026, 12, 1));
             item(s, 1);
             s.addReceipt(2, "V2", Day(2026, 12, 1), 0, {{"Typ", "V"}});
             item(s, 2);
             s.addReceipt(3, "PR3", Day(2026, 12, 1));
             item(s, 3);
         },
         {},
         {"PR3"}},
        {"lines that are parts of a set do not travel, the receipt does",
         [&](SalesShop& s) {
             s.addReceipt(1, "PR1", Day(2026, 12, 1));
             s.addItem(1, 1, 1, 10);
             s.addItem(1, 2, 1, 11, {{"MasterCisl", 1}});
         },
         {},
         {"PR1"}},
        {"receipts first in table order, then cash documents",
         [&](SalesShop& s) {
             // Added in an order that tells the rules apart: the cash document goes in first but
             // must come out last, and receipt 9 stands before 4, so sorting by number would give
             // a wrong result.
             s.addCashDocument(5, "PP5", Day(2026, 12, 1));
             s.addReceipt(9, "PR9", Day(2026, 12, 2));
             item(s, 9);
             s.addReceipt(4, "PR4", Day(2026, 12, 3));
             item(s, 4);
         },
         {},
         {"PR9", "PR4", "PP5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempFolder caseFolder;
        // Replaces the fixture's shop for this case. The options must be taken from it before the
        // case's choices are applied, otherwise a date range set by an earlier case would still be
        // in force.
        shop = SalesShop::create(caseFolder.path(), {});
        options = shop.options();
        c.documents(shop);
        // Calling an empty std::function throws, so cases without choices run on the shop's
        // default options.
        if (c.choices)
            c.choices(options);
        ASSERT_EQ(run(), Outcome::Done) << reporter.logText();
        EXPECT_EQ(DocumentNumbers(tables.mtExpDokl), c.expected);
        int id = 0;
        // Checks a lower bound, not equality: the first row needs an ID of at least 1, the second
        // at least 2, and so on. IDs may have gaps, because a receipt left out of the file keeps
        // its number.
        for (const Record& row : tables.mtExpDokl.records()) EXPECT_GT(row.asInteger("ID"), id++);
    }
}

TEST_F(SalesExportTest, AReceiptWithoutLinesIsLeftOutWithAWarningAndKeepsItsNumber) {
    shop.addReceipt(1, "PR1", Day(2026, 12, 1));
    shop.addReceipt(2, "PR2", Day(2026, 12, 1));
    shop.addItem(2, 1, 3, 10);
    ASSERT_EQ(run(), Outcome::Done) << reporter.logText();
    const std::string warning =
        "Upozornění: doklad PR1 je poškozený (neobsahuje žádnou položku), nebude proto "
        "zařazen do přenosového souboru!";
    // Stops the test here if no message came, since the next lines index into the list.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, warning);
    EXPECT_EQ(ui.messages[0].type, MessageBoxType::Warning);
    EXPECT_NE(reporter.logText().find(warning), std::string::npos);
    ASSERT_EQ(tables.mtExpDokl.recordCount(), 1u);
    // The single row carries ID 2, not 1, and its line must point to the same value through
    // IDDokl. If the two were numbered apart, the line would lose its receipt.
    EXPECT_EQ(tables.mtExpDokl.records()[0].asInteger("ID"), 2);
    EXPECT_EQ(tables.mtExpPol.records()[0].asInteger("IDDokl"), 2);
    // The damaged receipt stays unmarked; the exported one is marked.
    EXPECT_TRUE(markOf("#P", 1).empty());
    EXPECT_EQ(markOf("#P", 2).at("ExpNo"), "1");
    EXPECT_EQ(exporter.resultText(), "Celkový počet vyexportovaných dokladů: 1");
}

// Partners, stores and means of payment are used by several documents on purpose, so the row
// counts below show whether shared records are written once and unused ones are left out.
TEST_F(SalesExportTest, PartnersStoresPaymentMeansAndRatesTravelOnce) {
    const std::string novak = shop.addAddress(1, "Novák");
    const std::string dvorak = shop.addAddress(2, "Dvořák");
    // PR1 names two partners, address 1 as its customer and address 2 through KonecPrij. PR2 names
    // address 1 again and PR3 none, so three references must end in two address rows.
    shop.addReceipt(1, "PR1", Day(2026, 12, 1), 1, {{"KonecPrij", 2}});
    shop.addItem(1, 1, 1, 10);
    shop.addItem(1, 2, 2, 11);
    shop.addReceipt(2, "PR2", Day(2026, 12, 1), 1);
    shop.addItem(2, 1, 1, 12);
    shop.addReceipt(3, "PR3", Day(2026, 12, 1), 0);
    shop.addItem(3, 1, 1, 13);
    shop.addCashDocument(1, "PP1", Day(2026, 12, 1));

    shop.addPaymentMeans("EUR", "Euro");
    shop.addPaymentMeans("STR", "Stravenky");
    shop.addRate("EUR", Day(2026, 11, 1), 25.1, "P");
    // Differs from its neighbours in the type "D" and must not travel. The USD rate below has the
    // right type, but no payment uses that currency.
    shop.addRate("EUR", Day(2026, 11, 2), 25.3, "D");
    shop.addRate("EUR", Day(2026, 12, 1), 25.2, "P");
    shop.addRate("USD", Day(2026, 12, 1), 23.0, "P");
    shop.addPayment("S", 1, "EUR", 4.0);
    shop.addPayment("S", 1, "STR", 50.0);
    // The lower case code must be matched with the "EUR" already in use and not add a second row
    // to the means of payment.
    shop.addPayment("S", 2, "eur", 2.0);
    shop.addPayment("P", 1, "EUR", 20.0);
    shop.addPayment("S", 3, "XYZ", 1.0);   // not in SZMJ
    shop.addPayment("S", 99, "EUR", 1.0);  // a document not exported

    ASSERT_EQ(run(), Outcome::Done) << reporter.logText();
    const auto dokl = tables.mtExpDokl.records();
    ASSERT_EQ(dokl.size(), 4u);
    EXPECT_EQ(dokl[0].asString("OBGUID"), novak);
    EXPECT_EQ(dokl[0].asString("KPGUID"), dvorak);
    EXPECT_EQ(dokl[1].asString("OBGUID"), novak);
    EXPECT_EQ(dokl[2].asString("OBGUID"), "");
    EXPECT_EQ(tables.mtExpAdr.recordCount(), 2u);
    EXPECT_EQ(tables.mtExpSkl.recordCount(), 2u);
    EXPECT_EQ(tables.mtExpPol.recordCount(), 4u);
    // Five of the six payments travel: the one for document 99 falls out with its document, while
    // the one in "XYZ" stays although its code is unknown and adds no row to the means of payment.
    EXPECT_EQ(tables.mtExpPla1.recordCount(), 5u);
    std::vector<std::string> means;
    for (const Record& row : tables.mtExpPla2.records()) means.push_back(row.asString("Kod"));
    EXPECT_EQ(means, (std::vector<std::string>{"EUR", "STR"}));
    std::vector<double> rates;
    for (const Record& row : tables.mtExpPla3.records()) {
        EXPECT_EQ(row.asString("Typ"), "P");
        rates.push_back(row.asFloat("Kurz"));
    }
    // Of the four rates, 25.3 falls out by its type and 23.0 by its currency. Both remaining EUR
    // rates are kept, in table order, not just the newest.
    EXPECT_EQ(rates, (std::vector<double>{25.1, 25.2}));
    // The unknown code does not stop the export; it is reported with the number of the document
    // that uses it.
    EXPECT_NE(reporter.logText().find("platidlo \"XYZ\" dokladu PR3"), std::string::npos);
}

TEST_F(SalesExportTest, WithoutTheCurrencyFieldsReceiptsTravelWithAnEmptyCurrency) {
    // Replaces the shop from SetUp with one whose tables lack the currency fields, so the export
    // has no such fields to read.
    makeShop({.currencyFields = false});
    shop.addReceipt(1, "PR1", Day(2026, 12, 1));
    shop.addItem(1, 1, 1, 10);
    ASSERT_EQ(run(), Outcome::Done) << reporter.logText();
    const Record row = tables.mtExpDokl.records()[0];
    EXPECT_EQ(row.asString("Mena"), "");
    // Tells an empty text from a field without a value. Mena must be set and empty, while the rate
    // and the amounts stay null.
    EXPECT_FALSE(row.isNull("Mena"));
    EXPECT_TRUE(row.isNull("Kurs"));
    EXPECT_TRUE(row.isNull("ValutyZak0"));

    // With the fields the values are copied.
    makeShop({});
    shop.addReceipt(1, "PR1", Day(2026, 12, 1), 0, {{"Mena", "EUR"}, {"Kurs", 25.5}});
    shop.addItem(1, 1, 1, 10);
    ASSERT_EQ(run(), Outcome::Done) << reporter.logText();
    EXPECT_EQ(tables.mtExpDokl.records()[0].asString("Mena"), "EUR");
    EXPECT_EQ(tables.mtExpDokl.records()[0].asFloat("Kurs"), 25.5);
}

// Money's empty date (day 0, or a field never set) travels as an empty
// field, not as 31 December 1899; a real date with its time stays as it is.
TEST_F(SalesExportTest, AnEmptyStockMovementDateTravelsEmpty) {
    // A quarter of a day is added so that a loss of the time would show: DatSkPoh must come back
    // with it, while Datum of the same receipt holds the whole day.
    const double issued = Day(2026, 12, 1) + 0.25;
    shop.addReceipt(1, "PR1", Day(2026, 12, 1));  // DatSkPoh never set
    shop.addReceipt(2, "PR2", Day(2026, 12, 1), 0,
                    {{"DatSkPoh", money::Variant(money::DayNumber{0})}});
    shop.addReceipt(3, "PR3", Day(2026, 12, 1), 0,
                    {{"DatSkPoh", money::Variant(velorin::DateNumbers::toMoneyDay(issued))}});
    for (int receipt = 1; receipt <= 3; ++receipt) shop.addItem(receipt, 1, 1, 10);
    // A cash document's DatVyst arrives as Datum, so the rule for empty dates is checked on that
    // field too.
    shop.addCashDocument(1, "PP1", Day(2026, 12, 2), {{"DatVyst", money::Variant()}});
    ASSERT_EQ(run(), Outcome::Done) << reporter.logText();
    // Reads the stored file, not the tables in memory, so the empty dates must survive both the
    // writing and the reading.
    const auto read = ReadTransferFile(storedFile(), folder.path() / "read");
    ASSERT_EQ(read.mtExpDokl.recordCount(), 4u);
    const auto rows = read.mtExpDokl.records();
    EXPECT_TRUE(rows[0].isNull("DatSkPoh"));
    EXPECT_TRUE(rows[1].isNull("DatSkPoh"));
    // Compared with a small tolerance, because the value has gone through the conversion to a day
    // number and back.
    EXPECT_DOUBLE_EQ(rows[2].asFloat("DatSkPoh"), issued);
    EXPECT_EQ(rows[2].asFloat("Datum"), Day(2026, 12, 1));
    EXPECT_TRUE(rows[3].isNull("Datum"));
}

TEST_F(SalesExportTest, TheStoredFileHoldsEveryMemberAndReadsBackAsWritten) {
    // A text of more than 5000 characters with a line break and Czech letters must come back
    // whole, without being cut, split or garbled.
    const std::string longNote = std::string(5000, 'x') + "\r\nŽluťoučký kůň";
    shop.addReceipt(1, "PR1", Day(2026, 12, 1) + 0.25, 0,
                    {{"Popis", longNote}, {"KPFromOdb", true}, {"Sleva", 2.5}});
    shop.addItem(1, 1, 4, 10, {{"Vratka", true}});
    shop.addCashDocument(1, "PP1", Day(2026, 12, 2), {{"Poznamka", ""}});
    options.sendMessage = true;
    options.message = "Dobrý den,\npošlete zboží.";
    ASSERT_EQ(run(), Outcome::Done) << reporter.logText();
    // The name built from the pattern carries the export day and the transfer number 1. The copy
    // that storedFile() reads keeps the fixed name EXPFILE.S3P, so both have to be checked.
    EXPECT_EQ(exporter.fileName(), "2026-12-14-PROD7-1.S3P");

    const TransferArchive archive(storedFile());
    std::vector<std::string> members;
    for (const auto& member : archive.members()) members.push_back(member.name);
    // Compares the order of the members as well as their names.
    EXPECT_EQ(members, transfer::shopToCentral::archiveMembers());

    const auto read = ReadTransferFile(storedFile(), folder.path() / "read");
    ASSERT_EQ(read.mtExpDokl.recordCount(), 2u);
    const Record receipt = read.mtExpDokl.records()[0];
    EXPECT_EQ(receipt.asString("Pozn"), longNote);
    EXPECT_TRUE(receipt.asBoolean("KPFromOdb"));
    EXPECT_EQ(receipt.asFloat("Sleva"), 2.5);
    // The receipt was issued at a quarter past the day's start in day fractions, yet Datum holds
    // the bare day.
    EXPECT_EQ(receipt.asFloat("Datum"), Day(2026, 12, 1));
    EXPECT_TRUE(read.mtExpPol.records()[0].asBoolean("Vratka"));
    EXPECT_TRUE(read.mtExpPol.records()[0].isNull("GUID"));
    const Record cash = read.mtExpDokl.records()[1];
    EXPECT_EQ(cash.asString("Typ"), "X");
    EXPECT_TRUE(cash.isNull("OBGUID"));
    EXPECT_EQ(cash.asString("PopisX"), "Vklad do pokladny");

    // ReadTransferFile has unpacked the archive into this folder, so the descriptor and the
    // message can be opened only after that call.
    IniFile descriptor(folder.path() / "read" / "Prenos.def", RegionalFormats::czech());
    EXPECT_EQ(descriptor.ReadString("MAIN", "Typ", ""), "PROD>CEN");
    EXPECT_EQ(descriptor.ReadInteger("MAIN", "IDPrenosu", 0), 1);
    EXPECT_EQ(descriptor.ReadInteger("MAIN", "IDProdejny", 0), 7);
    EXPECT_EQ(descriptor.ReadString("MAIN", "NazevProdejny", ""), "Prodejna Brno");
    EXPECT_EQ(descriptor.ReadInteger("MAIN", "IDVer", 0), 5);
    EXPECT_TRUE(descriptor.ReadBool("MAIN", "Zprava", false));
    EXPECT_EQ(descriptor.ReadString("MAIN", "MetodaExp", ""),
              "všechny dosud neexportované prodejky");
    EXPECT_EQ(descriptor.ReadString("MAIN", "GUIDCentraly", ""), options.centralGuid);
    EXPECT_EQ(descriptor.ReadString("MAIN", "ProgramVer", ""), "2.01");
    // The message is stored in Windows-1250, where ý is FD, š is 9A, ž is 9E and í is ED. The lone
    // line feed becomes CR LF, and a line end is added after the last line.
    EXPECT_EQ(testing::readBytes(folder.path() / "read" / "zprava.txt"),
              "Dobr\xFD den,\r\npo\x9Alete zbo\x9E\xED.\r\n");
}

TEST_F(SalesExportTest, TextsWindows1250CannotHoldAreNamedInTheLogAndTravelAsQuestionMarks) {
    // Windows-1250 has the euro sign and the dash but not the emoji, so a text that mixes them
    // must lose just the one character.
    shop.addReceipt(1, "PR1", Day(2026, 12, 1), 0, {{"PopisX", "Cena 5 € – dárek 😀"}});
    shop.addItem(1, 1, 1, 10, {{"Nazev", "Čaj 中国"}});
    ASSERT_EQ(run(), Outcome::Done) << reporter.logText();
    const std::string log = reporter.logText();
    EXPECT_NE(log.find("Upozornění: doklad PR1 obsahuje v poli PopisX znaky"), std::string::npos);
    // Nazev belongs to the receipt's line, but the warning names the receipt, which is the number
    // a user can look up.
    EXPECT_NE(log.find("Upozornění: doklad PR1 obsahuje v poli Nazev znaky"), std::string::npos);
    EXPECT_EQ(log.find("v poli Vystavil"), std::string::npos);
    const auto read = ReadTransferFile(storedFile(), folder.path() / "read");
    EXPECT_EQ(read.mtExpDokl.records()[0].asString("PopisX"), "Cena 5 € – dárek ?");
    EXPECT_EQ(read.mtExpPol.records()[0].asString("Nazev"), "Čaj ??");
    EXPECT_EQ(markOf("#P", 1).at("ExpNo"), "1");
}

TEST_F(SalesExportTest, MarksAndTheTransferNumberFollowEachExport) {
    shop.addReceipt(1, "PR1", Day(2026, 12, 1));
    shop.addItem(1, 1, 1, 10);
    shop.addCashDocument(3, "PP3", Day(2026, 12, 2));

    ASSERT_EQ(run(), Outcome::Done) << reporter.logText();
    EXPECT_EQ(counter(), 1);
    const auto mark = markOf("#P", 1);
    ASSERT_FALSE(mark.empty());
    EXPECT_EQ(mark.at("RokEntita"), "2026");
    EXPECT_EQ(mark.at("ExpCislo"), "0");
    EXPECT_EQ(mark.at("ExpNo"), "1");
    EXPECT_EQ(mark.at("ExpDate"), "2026-12-14");
    EXPECT_EQ(markOf("#X", 3).at("ExpNo"), "1");
    const std::string first = testing::readBytes(storedFile());

    // The default export finds nothing more and uses no number.
    ui.clearRecords();
    // Finding nothing counts as a failed run and sets the error flag, though the user gets a plain
    // information message. foundNothing() is what tells this result from a real failure.
    EXPECT_EQ(run(), Outcome::Failed);
    EXPECT_TRUE(exporter.foundNothing());
    EXPECT_TRUE(reporter.errorFlag());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, kNothingToExport);
    EXPECT_EQ(ui.messages[0].type, MessageBoxType::Information);
    EXPECT_EQ(counter(), 1);
    // The last stored file must stay byte for byte as it was, so an empty run does not destroy an
    // export that may still be needed.
    EXPECT_EQ(testing::readBytes(storedFile()), first);

    // A date range sends them again and counts the marks up.
    options.byDate = true;
    options.issuedFrom = Day(2026, 12, 1);
    options.issuedTo = Day(2026, 12, 31);
    ASSERT_EQ(run(), Outcome::Done) << reporter.logText();
    EXPECT_EQ(counter(), 2);
    EXPECT_EQ(markOf("#P", 1).at("ExpNo"), "2");
    EXPECT_EQ(markOf("#X", 3).at("ExpNo"), "2");
    // Still two rows after the second export: the marks are updated in place, with ExpNo going
    // from 1 to 2, and no new rows are added.
    EXPECT_EQ(shop.rows("XMLENTEX").size(), 2u);
    const auto read = ReadTransferFile(storedFile(), folder.path() / "again");
    EXPECT_EQ(DocumentNumbers(read.mtExpDokl), (std::vector<std::string>{"PR1", "PP3"}));
    IniFile descriptor(folder.path() / "again" / "Prenos.def", RegionalFormats::czech());
    EXPECT_EQ(descriptor.ReadString("MAIN", "MetodaExp", ""),
              "pouze prodejky s dat. vyst. od 1.12.2026 do 31.12.2026");
    EXPECT_EQ(descriptor.ReadInteger("MAIN", "IDPrenosu", 0), 2);

    // The method text names the dates as the user typed them.
    options.issuedFromText = "01.12.2026";
    options.issuedToText = "31.12.26";
    ASSERT_EQ(run(), Outcome::Done) << reporter.logText();
    ReadTransferFile(storedFile(), folder.path() / "typed");
    EXPECT_EQ(IniFile(folder.path() / "typed" / "Prenos.def", RegionalFormats::czech())
                  .ReadString("MAIN", "MetodaExp", ""),
              "pouze prodejky s dat. vyst. od 01.12.2026 do 31.12.26");
}

TEST_F(SalesExportTest, NothingToExportOffersTheSendArchiveWhenFtpIsChosen) {
    int offers = 0;
    // Stands in for the dialog and counts its calls. The agenda has no documents at all, so the
    // run must reach this offer, and reach it once.
    options.resendArchive = [&] { ++offers; };
    reporter.setAutomaticMode(true);
    EXPECT_EQ(run(), Outcome::Failed);
    EXPECT_EQ(offers, 1);
    EXPECT_TRUE(ui.messages.empty());  // automatic mode: the protocol only
    ASSERT_FALSE(ui.protocols.empty());
    EXPECT_NE(ui.protocols.back().logText.find(kNothingToExport), std::string::npos);
}

// Marks and number are taken back when the file cannot be stored, so the
// same documents go into the next export.
TEST_F(SalesExportTest, AFileThatCannotBeStoredLeavesNoDocumentMarked) {
    shop.addReceipt(1, "PR1", Day(2026, 12, 1));
    shop.addItem(1, 1, 1, 10);
    shop.addCashDocument(2, "PP2", Day(2026, 12, 1));
    // Starts from 4 so that the check can tell a counter that was put back from one that was reset
    // to 0 or left at 5.
    IniFile(shop.settingsFile()).WriteInteger("MAIN", "IDPoslExpPrenosu", 4);
    const auto lastExport = options.lastExportFolder;
    // The folder "gone" does not exist, so copying the finished file there fails late in the run.
    // Appending the empty path adds the closing separator.
    options.lastExportFolder = (folder.path() / "gone" / "").string();

    EXPECT_EQ(run(), Outcome::Failed);
    EXPECT_TRUE(reporter.errorFlag());
    EXPECT_NE(reporter.logText().find("Při kopírování z "), std::string::npos);
    EXPECT_NE(reporter.logText().find(kExportRolledBack), std::string::npos);
    EXPECT_TRUE(shop.rows("XMLENTEX").empty());
    EXPECT_EQ(counter(), 4);
    // A snapshot still pending would be taken for an interrupted export and rolled back again at
    // the next recovery.
    EXPECT_FALSE(money::OpenFileSnapshot(shop.agenda / kExportSnapshotFolderName)->pending());

    options.lastExportFolder = lastExport;
    ASSERT_EQ(run(), Outcome::Done) << reporter.logText();
    // The failed run used up no number: after 4 comes 5, and both documents go out again as if
    // never exported.
    EXPECT_EQ(counter(), 5);
    EXPECT_EQ(exporter.transferNumber(), 5);
    EXPECT_EQ(DocumentNumbers(ReadTransferFile(storedFile(), folder.path() / "r").mtExpDokl),
              (std::vector<std::string>{"PR1", "PP2"}));
}

TEST_F(SalesExportTest, AbortInTheReceiptPassWritesNothing) {
    for (int r = 1; r <= 30; ++r) {
        shop.addReceipt(r, "PR" + std::to_string(r), Day(2026, 12, 1));
        shop.addItem(r, 1, 1, 10);
    }
    ui.onProcessEvents = [&] {
        // Lets the first call pass, so the abort arrives when work is already under way and not
        // before the run begins. The number of receipts gives the export enough to do to reach a
        // second call.
        if (ui.processEventsCalls >= 2)
            reporter.setAbortFlag(true);
    };
    EXPECT_EQ(run(), Outcome::Failed);
    // The user asked for the stop, so the run fails without showing a message.
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(shop.rows("XMLENTEX").empty());
    EXPECT_EQ(counter(), 0);
    EXPECT_FALSE(fs::exists(storedFile()));
}

TEST_F(SalesExportTest, AnExportCutOffAfterMarkingIsTakenBackAtTheNextRun) {
    shop.addReceipt(1, "PR1", Day(2026, 12, 1));
    shop.addItem(1, 1, 1, 10);
    {
        // What a crash between the marks and the stored file leaves.
        auto snapshot = money::OpenFileSnapshot(shop.agenda / kExportSnapshotFolderName);
        // Both files must be protected before the changes below, because the snapshot gives back
        // the content they had at this moment. Leaving the block without closing the snapshot
        // properly keeps it pending on disk.
        snapshot->protect(shop.agenda / "XMLENTEX.DAT");
        snapshot->protect(shop.settingsFile());
        shop.add("XMLENTEX",
                 {{"Entita", "#P"}, {"IDEntita", "1"}, {"RokEntita", "2026"}, {"ExpNo", 1}});
        IniFile(shop.settingsFile()).WriteInteger("MAIN", "IDPoslExpPrenosu", 1);
    }
    // The first call finds one interrupted export and restores it; the second, below, must find
    // nothing, so recovery can be repeated without harm.
    EXPECT_EQ(RecoverInterruptedExport(options.agendaFolder, reporter), 1);
    EXPECT_NE(reporter.logText().find(kExportRolledBackAfterCrash), std::string::npos);
    EXPECT_TRUE(shop.rows("XMLENTEX").empty());
    EXPECT_EQ(counter(), 0);
    EXPECT_EQ(RecoverInterruptedExport(options.agendaFolder, reporter), 0);

    ASSERT_EQ(run(), Outcome::Done) << reporter.logText();
    EXPECT_EQ(counter(), 1);
    EXPECT_EQ(markOf("#P", 1).at("ExpNo"), "1");
}

}  // namespace
}  // namespace velorin::shop::test

namespace velorin::shop::test {
namespace {

// The archive with the members' modification times blanked: they are the
// files' times, which differ between two runs.
std::string withoutTimes(std::string zip) {
    // Reads two bytes with the lower one first, so 50 4B gives 0x4B50. The casts to unsigned char
    // keep bytes above 7F from turning negative and filling the upper bits. at() throws if a
    // damaged archive leads past the end.
    auto u16 = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(zip.at(at)) |
                                        static_cast<unsigned char>(zip.at(at + 1)) << 8);
    };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    std::size_t at = 0;
    while (u32(at) == 0x04034b50) {  // local headers, sizes given in them
        // Overwrites the two bytes of time and two of date that start at offset 10. The length
        // stays the same, so the offsets held elsewhere in the archive remain right.
        zip.replace(at + 10, 4, 4, '\0');
        // Steps over the 30 fixed bytes, the name, the extra field and the packed data. This works
        // only while the local header itself holds the packed size; a zero there would stop the
        // walk inside the data.
        at += 30 + u16(at + 26) + u16(at + 28) + u32(at + 18);
    }
    while (u32(at) == 0x02014b50) {  // the central directory
        zip.replace(at + 12, 4, 4, '\0');
        // A central entry has 46 fixed bytes followed by its name, extra field and comment, whose
        // lengths stand at offsets 28, 30 and 32.
        at += 46 + u16(at + 28) + u16(at + 30) + u16(at + 32);
    }
    EXPECT_EQ(u32(at), 0x06054b50u) << "the archive ends in its end record";
    return zip;
}

// Reads in binary mode so that line ends are not translated. A file that cannot be opened gives an
// empty string and no error, which is why the comparison below also checks the size.
std::string fileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// 800 receipts of three lines in two stores, a few partners and cash
// documents, a payment for each: the lines go to their file in pieces.
void fillSales(const SalesShop& shop) {
    for (int a = 1; a <= 12; ++a) shop.addAddress(a, "Odběratel č. " + std::to_string(a));
    shop.addPaymentMeans("EUR", "Euro");
    shop.addRate("EUR", Day(2026, 11, 1), 25.1, "P");
    std::vector<Fields> receipts, items, payments, cash;
    // Spreads documents over the thirty days of November: number 1 falls on the 2nd, number 29 on
    // the 30th, and number 30 on the 1st again.
    auto day = [](int n) { return Variant(DateNumbers::toMoneyDay(Day(2026, 11, 1 + n % 30))); };
    for (int r = 1; r <= 800; ++r) {
        receipts.push_back({{"CDokladu", r},
                            {"CisloDokla", "PR" + std::to_string(r)},
                            {"Typ", "P"},
                            {"Datum ", day(r)},
                            {"DRada", "PR26"},
                            {"Celkem", 10.5 * r},
                            {"Popis", "Prodej – zákazník " + std::to_string(r)},
                            {"CAdresy", r % 15}});
        for (int line = 1; line <= 3; ++line)
            items.push_back({{"TypDokladu", "S"},
                             {"CDokladu", r},
                             {"CisloPoloz", line},
                             {"CSkladu", 1 + line % 2},
                             {"CKmenKarty", 10 + r % 40},
                             {"Nazev", "Zboží č. " + std::to_string(r % 40)},
                             {"PocetMJ", 1.0 * line},
                             {"Cena", 10.5}});
        // Every fourth receipt is paid in EUR, 200 of the 800; the others carry an empty code.
        payments.push_back({{"TypDokladu", "S"},
                            {"CDokladu", r},
                            {"KodMj", r % 4 == 0 ? "EUR" : ""},
                            {"Castka", 10.0 + r}});
    }
    for (int c = 1; c <= 30; ++c) {
        cash.push_back({{"Cislo", c},
                        {"Doklad", "PP" + std::to_string(c)},
                        {"DatVyst", day(c)},
                        {"Celkem", 100.0 + c}});
        payments.push_back({{"TypDokladu", "P"}, {"CDokladu", c}, {"Castka", 100.0 + c}});
    }
    shop.addMany("SKSEZDOK", receipts);
    shop.addMany("SKSEZPOL", items);
    shop.addMany("SZOBDOKL", cash);
    shop.addMany("SZOBPOL", payments);
}

// What one export leaves behind, taken out so that two runs can be compared after their tables are
// gone: the table files by name, the archive without its times, and the figures that show whether
// the lines were streamed.
struct SalesRun {
    std::map<std::string, std::string> files;
    std::string archive;
    std::map<std::string, std::size_t> written;
    std::size_t linesInMemory = 0;
};

// Runs the same sales twice, once with whole tables and once streamed, and expects equal bytes.
// The date range covers 16 of 30 days and picks 432 of the 800 receipts, so 1296 lines remain
// against 2400 without it.
TEST(SalesExportStreaming, WritesTheSameFileAsTheWholeTables) {
    struct Case {
        const char* what;
        bool byDate;
    };
    for (const Case c : {Case{"not yet exported", false}, Case{"issued 5 to 20 November", true}}) {
        SCOPED_TRACE(c.what);
        testing::TempFolder folder;
        velorin::test::ScriptedUserInterface ui;
        Reporter reporter{folder.path() / "VlrPLog.txt", ui};
        // One agenda, copied before either export (its partners' GUIDs are random).
        const SalesShop first = SalesShop::create(folder.path() / "whole");
        fillSales(first);
        // Must come before the first export, whose marks and counter would otherwise be in the
        // copy and change what the second run selects.
        fs::copy(first.root, folder.path() / "streamed", fs::copy_options::recursive);
        auto exportOnce = [&](const std::string& name, bool stream) {
            SalesShop shop = first;
            // Moves all the shop's folders to the copy this run works on. The relative part is
            // taken from first.root, not from shop.root, which the loop changes at its first step.
            // A folder missed here would be shared by both runs.
            for (fs::path* path : {&shop.root, &shop.agenda, &shop.year, &shop.temp,
                                   &shop.lastExport, &shop.archive})
                *path = folder.path() / name / path->lexically_relative(first.root);
            SalesExportOptions options = shop.options();
            // A fixed time keeps the export date the same in both runs; with the real clock, a run
            // over midnight could differ.
            options.clock = [] { return Day(2026, 12, 2) + 0.5; };
            options.byDate = c.byDate;
            options.issuedFrom = Day(2026, 11, 5);
            options.issuedTo = Day(2026, 11, 20);
            transfer::ShopToCentralTables tables;
            // The one setting that differs between the two runs.
            tables.stream = stream;
            MoneyTableSet money{4};
            EXPECT_EQ(SalesExport().Run(options, tables, money, reporter), Outcome::Done)
                << reporter.logText();
            SalesRun run;
            for (const transfer::TransferTable* table :
                 transfer::shopToCentral::tablesInArchiveOrder())
                run.files[table->fileName] = fileBytes(shop.temp / table->fileName);
            run.archive = withoutTimes(fileBytes(shop.lastExport / "EXPFILE.S3P"));
            run.written = tables.written;
            run.linesInMemory = tables.mtExpPol.recordCount();
            return run;
        };
        const SalesRun whole = exportOnce("whole", false);
        const SalesRun streamed = exportOnce("streamed", true);
        // Shows that the two runs really took different ways: the first recorded no streamed
        // writing, and the second kept no lines in memory. Without this, equal files could just
        // mean that both ran the same way.
        EXPECT_TRUE(whole.written.empty());
        EXPECT_EQ(streamed.linesInMemory, 0u);
        EXPECT_GT(streamed.written.at("ExpPol.dat"), 1024u);
        for (const auto& [name, bytes] : whole.files) {
            SCOPED_TRACE(name);
            // Two missing files would read as two empty strings and pass as equal.
            EXPECT_GT(bytes.size(), 0u);
            // Compared inside EXPECT_TRUE so that a difference does not print both files in full;
            // the trace gives the table's name.
            EXPECT_TRUE(streamed.files.at(name) == bytes);
        }
        EXPECT_EQ(streamed.archive.size(), whole.archive.size());
        EXPECT_TRUE(streamed.archive == whole.archive);
    }
}

}  // namespace
}  // namespace velorin::shop::test
