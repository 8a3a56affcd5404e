// The XML import run on a real installation: what it books, what it refuses
// and what its report says.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>
#include <sstream>
#include <tuple>
#include <utility>
#include <vector>

#include "ImportInstallation.h"
#include "money/TableFile.h"
#include "money/xmlimport/XmlImportRun.h"

namespace money::test {
namespace {

namespace fs = std::filesystem;

// Builds small sales documents from text pieces, runs the import over them in an installation on
// disk, then reads the table files and the report back. item() makes one line, receipt() wraps
// lines and document() wraps receipts, so a test nests the three calls. The fixture's run() writes
// the document, starts the import and keeps its error text; report() gives what that run wrote.
// Tests that need several starting states create their own installation and call RunXmlImport
// directly. Expected stock counts from the starting quantities, for example 10 of card 5 in store
// 1.
const char* const kPartnerGuid = "{70000000-0000-0000-0000-000000000007}";

// The quantity is text and goes into PocetMJ unchanged. An empty store leaves out the whole Sklad
// element instead of writing an empty GUID, which is how a test gets a line without a store.
// Nothing is escaped, so the arguments must already be valid XML text.
std::string item(const std::string& name, const std::string& quantity, const std::string& store,
                 const std::string& card, bool isReturn = false) {
    // The price 10.5 and the UzivCode 12 are fixed; the first test expects them back as the booked
    // line's Cena and PLU.
    return "<Polozka>\n<Nazev>" + name + "</Nazev>\n<PocetMJ>" + quantity +
           "</PocetMJ>\n<Cena>10.5</Cena>\n<DPH>21</DPH>\n<CenaTyp>1</CenaTyp>\n<Sleva>0</Sleva>\n"
           "<CenovaHlad>A</CenovaHlad>\n<Vratka>" +
           (isReturn ? "1" : "0") + "</Vratka>\n<CenaPoSleve>1</CenaPoSleve>\n" +
           (store.empty() ? ""
                          : "<Sklad>\n<Nazev>x</Nazev>\n<GUID>" + store + "</GUID>\n</Sklad>\n") +
           "<KmKarta>\n<Popis>" + name +
           "</Popis>\n<Zkrat>Z</Zkrat>\n<MJ>ks</MJ>\n"
           "<UzivCode>12</UzivCode>\n<GUID>" +
           card + "</GUID>\n<Katalog>K</Katalog>\n<BarCode>B</BarCode>\n</KmKarta>\n</Polozka>\n";
}

// The sums are fixed whatever the lines hold: Zaklad22 17.36 plus DPH22 3.64 gives Celkem 21.
// Empty items make a receipt without lines. The partner's GUID is the same in each receipt, so
// partnerName changes the name of one partner and does not make a second one.
std::string receipt(const std::string& number, const std::string& items,
                    const std::string& partnerName = "Firma") {
    // Popis holds an escaped ampersand to show that entities are decoded on the way into the
    // table. DatSkPoh is 1899-12-30, which is expected back as day number 0, and KonecPrij has an
    // empty GUID and name, which is expected back as 0.
    return "<Prodejka>\n<CisloDokla>" + number +
           "</CisloDokla>\n<Datum>2016-12-24</Datum>\n<SouhrnDPH>\n<Zaklad0>0</Zaklad0>\n"
           "<Zaklad5>0</Zaklad5>\n<Zaklad22>17.36</Zaklad22>\n<DPH5>0</DPH5>\n<DPH22>3.64</DPH22>\n"
           "</SouhrnDPH>\n<Celkem>21</Celkem>\n<DRada>PR</DRada>\n<Popis>&amp;p</Popis>\n"
           "<Vystavil>Eva</Vystavil>\n<DatSkPoh>1899-12-30</DatSkPoh>\n<Sleva>0</Sleva>\n"
           "<KPFromOdb>0</KPFromOdb>\n<DodOdb>\n<GUID>" +
           std::string(kPartnerGuid) +
           "</GUID>\n<ObchNazev>Obchod</ObchNazev>\n<ICO>123</ICO>\n<Nazev>" + partnerName +
           "</Nazev>\n<Adresa>\n<Ulice>U 1</Ulice>\n<Misto>Brno</Misto>\n</Adresa>\n</DodOdb>\n"
           "<KonecPrij>\n<GUID></GUID>\n<Nazev></Nazev>\n</KonecPrij>\n" +
           items + "</Prodejka>\n";
}

std::string document(const std::string& receipts) {
    // The short name #P also begins the name of the processing configuration's file, which one of
    // the failing cases below removes.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<MoneyData ExpZkratka=\"#P\">\n"
           "<SeznamProdejka>\n" +
           receipts + "</SeznamProdejka>\n</MoneyData>\n";
}

// Binary mode keeps the line ends as written, since some tests search for text across a line
// break. A file that cannot be opened gives an empty string, so a check that some text is absent
// proves nothing unless another check finds text.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// GoogleTest makes a new fixture object for each test, so bookings do not pass from one test to
// the next. Several calls of run() within one test do share the installation, and the test of an
// existing number depends on that.
class XmlImportRunTest : public ::testing::Test {
  protected:
    // Removes the old report and clears the old error text first, so that what a test reads
    // afterwards comes from this run and not from an earlier one.
    int run(const std::string& xml, const std::string& password = kPassword,
            const std::string& agenda = "CEN", const std::string& year = "2016") {
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before the import opens it.
        std::ofstream(xmlFile(), std::ios::binary | std::ios::trunc) << xml;
        fs::remove(reportFile());
        errors.clear();
        return RunXmlImport(money.programDir(),
                            ImportParameters(reportFile(), agenda, year, password, xmlFile()),
                            errors);
    }
    fs::path xmlFile() const { return money.tempDir() / "#Prodejky.xml"; }
    fs::path reportFile() const { return money.tempDir() / "#IReport.xml"; }
    std::string report() const { return readText(reportFile()); }

    ImportInstallation money;
    std::string errors;
};

TEST_F(XmlImportRunTest, BooksReceiptsWithLinesMovementsStockAndPartners) {
    // Two receipts with three lines in all: the first sells two Kolo and takes back one Zvonek,
    // the second sells one Kolo from the other store.
    const std::string xml =
        document(receipt("PR0001", item("Kolo", "2", kStore1Guid, kCard5Guid) +
                                       item("Zvonek", "1", kStore1Guid, kCard6Guid, true)) +
                 receipt("PR0002", item("Kolo", "1", kStore2Guid, kCard5Guid)));
    ASSERT_EQ(run(xml), kImportRunOk) << errors;

    // The second argument names the index, and with it what Seek looks for: the document's number
    // here, the document and line numbers together for the lines below.
    auto documents = money.open("AGENDA.CEN/ROK.2016/SKSEZDOK", "CisloDokla");
    ASSERT_EQ(documents->RecordCount(), 2);
    ASSERT_EQ(documents->Seek("PR0001"), kStatusFound);
    EXPECT_EQ(documents->Value("CDokladu").toInt(), 1);
    EXPECT_EQ(documents->Value("Typ").toString(), "P");
    // The field name is passed with a space at its end.
    EXPECT_EQ(documents->Value("Datum ").toString(), "2016-12-24");
    EXPECT_EQ(documents->Value("DatSkPoh").toDayNumber().value, 0);
    EXPECT_DOUBLE_EQ(documents->Value("Celkem").toDouble(), 21);
    EXPECT_DOUBLE_EQ(documents->Value("Zaklad22").toDouble(), 17.36);
    EXPECT_EQ(documents->Value("Popis").toString(), "&p");
    EXPECT_EQ(documents->Value("O_NazevOb").toString(), "Obchod");
    EXPECT_EQ(documents->Value("A_ICO").toString(), "123");
    // Both receipts carry the same partner GUID, so both documents point to address 1 and the
    // address table ends with a single record.
    EXPECT_EQ(documents->Value("CAdresy").toInt(), 1);
    EXPECT_EQ(documents->Value("KonecPrij").toInt(), 0);
    ASSERT_EQ(documents->Seek("PR0002"), kStatusFound);
    EXPECT_EQ(documents->Value("CDokladu").toInt(), 2);
    EXPECT_EQ(documents->Value("CAdresy").toInt(), 1);

    auto lines = money.open("AGENDA.CEN/ROK.2016/SKSEZPOL", "CDokladu+CisloPoloz");
    ASSERT_EQ(lines->RecordCount(), 3);
    ASSERT_EQ(lines->SeekKeys({1, 2}), kStatusFound);
    EXPECT_EQ(lines->Value("TypDokladu").toString(), "S");
    EXPECT_EQ(lines->Value("CKmenKarty").toInt(), 6);
    EXPECT_EQ(lines->Value("CSkladu").toInt(), 1);
    EXPECT_TRUE(lines->Value("Vratka").toBool());
    EXPECT_EQ(lines->Value("PLU").toString(), "12");
    EXPECT_DOUBLE_EQ(lines->Value("Cena").toDouble(), 10.5);
    // Each line makes one movement: two from the first receipt and one from the second.
    EXPECT_EQ(money.count("AGENDA.CEN/ROK.2016/SKSEZPOH"), 3);

    // Sold: 2 and 1 of card 5; returned: 1 of card 6.
    EXPECT_DOUBLE_EQ(money.stock(1, 5), 8);
    // A return adds to the stock, so 4 here means 3 before the run; the sale from store 2 takes
    // card 5 there from 1 to 0.
    EXPECT_DOUBLE_EQ(money.stock(1, 6), 4);
    EXPECT_DOUBLE_EQ(money.stock(2, 5), 0);

    // With a single record no index is needed, but First() has to stand on it before values are
    // read.
    auto partners = money.open("AGENDA.CEN/ADRESARF");
    ASSERT_EQ(partners->RecordCount(), 1);
    partners->First();
    EXPECT_EQ(partners->GetGuidText("GUID"), kPartnerGuid);
    EXPECT_EQ(partners->Value("Nazev").toString(), "Firma");
    EXPECT_EQ(partners->Value("Misto").toString(), "Brno");

    // The first two checks would also pass on an empty text. The last one shows that the report
    // was written and got as far as the second receipt.
    const std::string text = report();
    EXPECT_EQ(text.find("WARNINGERROR"), std::string::npos) << text;
    EXPECT_EQ(text.find("FATALERROR"), std::string::npos) << text;
    EXPECT_NE(text.find("<Doklad>PR0002</Doklad>"), std::string::npos) << text;
}

// A line's elements are read wherever they stand; of elements with the same
// name the first counts, and the card's texts come from the first card.
TEST_F(XmlImportRunTest, ALinesElementsCountInAnyOrderAndTheFirstOfANameWins) {
    // The card stands before the name, price and quantity, the reverse of what item() writes.
    // Doubled elements carry different values, so a wrong choice shows: the unit is kg, then ks in
    // the same card, then m in a second card, and the stores are 1, then 2. CenovaHlad is left out
    // entirely.
    const std::string line = std::string("<Polozka>\n<!-- vlastni poradi -->\n<KmKarta>\n") +
                             "<BarCode>B1</BarCode>\n<GUID>" + kCard5Guid + "</GUID>\n<GUID>" +
                             kCard6Guid +
                             "</GUID>\n<MJ>kg</MJ>\n<Zkrat>Z1</Zkrat>\n<UzivCode>77</UzivCode>\n"
                             "<Katalog>K1</Katalog>\n<MJ>ks</MJ>\n</KmKarta>\n"
                             "<KmKarta>\n<GUID>" +
                             kCard6Guid +
                             "</GUID>\n<MJ>m</MJ>\n</KmKarta>\n"
                             "<Vratka>0</Vratka>\n<Sleva>5</Sleva>\n<Sklad>\n<GUID>" +
                             kStore1Guid + "</GUID>\n</Sklad>\n<Sklad>\n<GUID>" + kStore2Guid +
                             "</GUID>\n</Sklad>\n<Cena>7.25</Cena>\n<Cena>99</Cena>\n"
                             "<PocetMJ>3</PocetMJ>\n<Nazev>Kolo</Nazev>\n<Nazev>Jine</Nazev>\n"
                             "<DPH>15</DPH>\n</Polozka>\n";
    ASSERT_EQ(run(document(receipt("PR0001", line))), kImportRunOk) << errors;
    auto lines = money.open("AGENDA.CEN/ROK.2016/SKSEZPOL");
    ASSERT_EQ(lines->RecordCount(), 1);
    lines->First();
    EXPECT_EQ(lines->Value("Nazev").toString(), "Kolo");
    EXPECT_EQ(lines->Value("CSkladu").toInt(), 1);
    EXPECT_EQ(lines->Value("CKmenKarty").toInt(), 5);
    EXPECT_DOUBLE_EQ(lines->Value("PocetMJ").toDouble(), 3);
    EXPECT_DOUBLE_EQ(lines->Value("Cena").toDouble(), 7.25);
    EXPECT_DOUBLE_EQ(lines->Value("Sleva").toDouble(), 5);
    EXPECT_DOUBLE_EQ(lines->Value("DPH").toDouble(), 15);
    EXPECT_EQ(lines->Value("MJ").toString(), "kg");
    EXPECT_EQ(lines->Value("Zkratka").toString(), "Z1");
    EXPECT_EQ(lines->Value("PLU").toString(), "77");
    EXPECT_EQ(lines->Value("Katalog").toString(), "K1");
    EXPECT_EQ(lines->Value("BarCode").toString(), "B1");
    // The element is missing from the line, so the field is expected empty while the line is still
    // booked.
    EXPECT_EQ(lines->Value("CenovaHlad").toString(), "");
    // 10 less the quantity 3. Had the second store or card GUID counted, this stock item would
    // still be 10.
    EXPECT_DOUBLE_EQ(money.stock(1, 5), 7);
}

TEST_F(XmlImportRunTest, AStockItemChangedByManyLinesGoesOnFromEachLinesQuantity) {
    // Card 5 in store 1 starts at 10: sold 2, 1 returned, then sold 3 in the next receipt.
    const std::string xml =
        document(receipt("PR0001", item("Kolo", "2", kStore1Guid, kCard5Guid) +
                                       item("Kolo", "1", kStore1Guid, kCard5Guid, true)) +
                 receipt("PR0002", item("Kolo", "3", kStore1Guid, kCard5Guid)));
    ASSERT_EQ(run(xml), kImportRunOk) << errors;

    // 10 - 2 + 1 - 3 = 6.
    EXPECT_DOUBLE_EQ(money.stock(1, 5), 6);
    // Reading by CPohybu puts the movements in the order of their numbers, so each ZasPo must be
    // the next one's ZasPred, also across the border between the two receipts.
    auto movements = money.open("AGENDA.CEN/ROK.2016/SKSEZPOH", "CPohybu");
    std::vector<std::pair<double, double>> beforeAfter;
    // First and Next return kStatusOk as long as they stand on a record; any other status ends the
    // loop.
    for (int st = movements->First(); st == kStatusOk; st = movements->Next()) {
        beforeAfter.emplace_back(movements->Value("ZasPred").toDouble(),
                                 movements->Value("ZasPo").toDouble());
    }
    EXPECT_EQ(beforeAfter, (std::vector<std::pair<double, double>>{{10, 8}, {8, 9}, {9, 6}}));
}

TEST_F(XmlImportRunTest, ANumberThatExistsIsAWarningAndNotASecondDocument) {
    const std::string xml = document(receipt("PR0001", item("Kolo", "2", kStore1Guid, kCard5Guid)));
    ASSERT_EQ(run(xml), kImportRunOk) << errors;
    // The second run meets a number that is already booked. That is a warning for the receipt and
    // no failure of the run, so the result is still kImportRunOk.
    ASSERT_EQ(run(xml), kImportRunOk) << errors;
    EXPECT_EQ(money.count("AGENDA.CEN/ROK.2016/SKSEZDOK"), 1);
    EXPECT_EQ(money.count("AGENDA.CEN/ROK.2016/SKSEZPOL"), 1);
    // 10 - 2 = 8; a second booking would have left 6.
    EXPECT_DOUBLE_EQ(money.stock(1, 5), 8);
    EXPECT_NE(report().find("WARNINGERROR"), std::string::npos) << report();
}

// The same number twice in one document (in one group), the second time in
// other letters' case: the index finds it, so it is booked once.
TEST_F(XmlImportRunTest, ANumberTwiceInOneDocumentIsBookedOnce) {
    const std::string xml = document(receipt("PR0001", item("Kolo", "2", kStore1Guid, kCard5Guid)) +
                                     receipt("pr0001", item("Kolo", "3", kStore1Guid, kCard5Guid)) +
                                     receipt("PR0002", item("Kolo", "1", kStore1Guid, kCard5Guid)));
    ASSERT_EQ(run(xml), kImportRunOk) << errors;
    EXPECT_EQ(money.count("AGENDA.CEN/ROK.2016/SKSEZDOK"), 2);
    EXPECT_EQ(money.count("AGENDA.CEN/ROK.2016/SKSEZPOL"), 2);
    EXPECT_EQ(money.count("AGENDA.CEN/ROK.2016/SKSEZPOH"), 2);
    // Only the quantities 2 and 1 are taken from 10. Had pr0001 been booked too, its 3 would leave
    // 4.
    EXPECT_DOUBLE_EQ(money.stock(1, 5), 7);
    const std::string text = report();
    // The report repeats the number in the letters of the file, which tells the refused receipt
    // from the booked PR0001.
    EXPECT_NE(text.find("<Doklad>pr0001</Doklad>\n<Stav>WARNINGERROR</Stav>"), std::string::npos)
        << text;
}

// Three receipts fail for different reasons: a card GUID that is not in the installation, a line
// without a store, and a receipt without lines. The run itself still ends with kImportRunOk, so a
// caller has to read the report to learn of them.
TEST_F(XmlImportRunTest, ADocumentThatCannotBeBookedIsReportedAndTheOthersAreBooked) {
    const std::string unknownCard = "{99999999-0000-0000-0000-000000000000}";
    const std::string xml =
        document(receipt("PR0001", item("Kolo", "1", kStore1Guid, unknownCard)) +
                 receipt("PR0002", item("Kolo", "1", "", kCard5Guid)) + receipt("PR0003", "") +
                 receipt("PR0004", item("Kolo", "1", kStore1Guid, kCard5Guid)));
    ASSERT_EQ(run(xml), kImportRunOk) << errors;
    auto documents = money.open("AGENDA.CEN/ROK.2016/SKSEZDOK", "CisloDokla");
    EXPECT_EQ(documents->RecordCount(), 1);
    EXPECT_EQ(documents->Seek("PR0004"), kStatusFound);
    // Only PR0004 sells from this stock item: 10 - 1 = 9. The others must leave no partial change
    // behind.
    EXPECT_DOUBLE_EQ(money.stock(1, 5), 9);
    const std::string text = report();
    // Counts how often the word occurs, one for each receipt that failed. Going on from at + 1 is
    // enough, because the word cannot overlap itself.
    std::size_t fatal = 0;
    for (std::size_t at = text.find("FATALERROR"); at != std::string::npos;
         at = text.find("FATALERROR", at + 1)) {
        ++fatal;
    }
    EXPECT_EQ(fatal, 3u) << text;
}

// Receipts are committed in groups, the documents last. A run killed in
// between leaves lines, movements and maybe the stock of several receipts
// without their documents (the cases below make that state by hand); the
// next run takes them back before it books, so the file then books once.
TEST_F(XmlImportRunTest, ReceiptsCutOffBeforeTheirDocumentsAreTakenBackByTheNextRun) {
    // Card 5 in store 1 changes several times in the cut-off receipts, back
    // to the value before them in between; card 6 once.
    const std::string first = receipt("PR0001", item("Kolo", "2", kStore1Guid, kCard5Guid)) +
                              receipt("PR0002", item("Zvonek", "1", kStore1Guid, kCard6Guid));
    // Card 5 in store 1 stands at 8 after the first two receipts, then goes to 7, back to 8 and
    // down to 5. Comparing only the current stock with an earlier value could therefore take a
    // state in the middle for the one before the cut-off receipts.
    const std::string cutOff = receipt("PR0003", item("Kolo", "1", kStore1Guid, kCard5Guid)) +
                               receipt("PR0004", item("Kolo", "1", kStore1Guid, kCard5Guid, true) +
                                                     item("Zvonek", "1", kStore1Guid, kCard6Guid)) +
                               receipt("PR0005", item("Kolo", "3", kStore1Guid, kCard5Guid) +
                                                     item("Kolo", "1", kStore2Guid, kCard5Guid));
    // The three states go from most to least left over: each one lacks one more kind of record or
    // change than the one before it.
    enum class Left { LinesMovementsAndStock, LinesAndMovements, Lines };
    for (const Left left : {Left::LinesMovementsAndStock, Left::LinesAndMovements, Left::Lines}) {
        SCOPED_TRACE(static_cast<int>(left));
        // Each state needs an installation of its own, since the bookings of one pass would change
        // the numbers and stock of the next.
        ImportInstallation fresh;
        auto runOn = [&fresh](const std::string& xml) {
            const fs::path file = fresh.tempDir() / "#Prodejky.xml";
            std::ofstream(file, std::ios::binary | std::ios::trunc) << xml;
            std::string message;
            return RunXmlImport(
                fresh.programDir(),
                ImportParameters(fresh.tempDir() / "r.xml", "CEN", "2016", kPassword, file),
                message);
        };
        // Books documents 1 and 2 and gives the stock to which the cut-off receipts must be taken
        // back.
        ASSERT_EQ(runOn(document(first)), kImportRunOk);
        const std::vector<double> stockBefore = {fresh.stock(1, 5), fresh.stock(1, 6),
                                                 fresh.stock(2, 5)};
        // PR0001 and PR0002 exist already and are only warned about, so the three new receipts get
        // the document numbers 3 to 5, which the deletions below rely on. The stock afterwards is
        // what the repaired run must reach again.
        ASSERT_EQ(runOn(document(first + cutOff)), kImportRunOk);
        const std::vector<double> stockAfter = {fresh.stock(1, 5), fresh.stock(1, 6),
                                                fresh.stock(2, 5)};
        const int lineCount = fresh.count("AGENDA.CEN/ROK.2016/SKSEZPOL");
        // Two lines from the first receipts and 1 + 2 + 2 from the others.
        ASSERT_EQ(lineCount, 7);

        {
            // The tables are opened in an inner block, so that they are closed before the next run
            // opens the same files.
            auto documents = fresh.open("AGENDA.CEN/ROK.2016/SKSEZDOK", "CDokladu");
            // Seek moves to the record it finds and Delete removes the record it stands on. The ||
            // stops at the first number found, so the record deleted is the one just sought.
            while (documents->Seek(3) == kStatusFound || documents->Seek(4) == kStatusFound ||
                   documents->Seek(5) == kStatusFound) {
                documents->Delete();
            }
            // In the other two states the stock was not yet written, so it is set back by hand to
            // the quantities from before the cut-off receipts.
            if (left != Left::LinesMovementsAndStock) {
                auto items = fresh.open("AGENDA.CEN/SKSEZZAS", "Sklad+Cislo");
                for (const auto& [store, card, quantity] :
                     {std::tuple{1, 5, stockBefore[0]}, std::tuple{1, 6, stockBefore[1]},
                      std::tuple{2, 5, stockBefore[2]}}) {
                    // The index is Sklad+Cislo, so the store comes first and the card second.
                    ASSERT_EQ(items->SeekTwo(store, card), kStatusFound);
                    items->SetFieldValue("Zásoba", quantity);
                    ASSERT_EQ(items->Post(), kStatusOk);
                }
            }
            if (left == Left::Lines) {
                auto movements = fresh.open("AGENDA.CEN/ROK.2016/SKSEZPOH", "CDokladu");
                for (int number = 3; number <= 5; ++number) {
                    // PR0004 and PR0005 have two movements each, so the search repeats until none
                    // is left for that document number.
                    while (movements->Seek(number) == kStatusFound) {
                        movements->Delete();
                    }
                }
            }
        }
        // Makes sure that the state made by hand is right: only the first two documents remain.
        ASSERT_EQ(fresh.count("AGENDA.CEN/ROK.2016/SKSEZDOK"), 2);

        // Runs the same file once more. The first two receipts are duplicates, and the other three
        // have to be booked as new although their lines are still in the table.
        ASSERT_EQ(runOn(document(first + cutOff)), kImportRunOk);
        EXPECT_EQ(fresh.count("AGENDA.CEN/ROK.2016/SKSEZDOK"), 5);
        // Still 7: the five leftover lines must be gone before the receipts are booked again, or
        // there would be 12.
        EXPECT_EQ(fresh.count("AGENDA.CEN/ROK.2016/SKSEZPOL"), lineCount);
        EXPECT_EQ(fresh.count("AGENDA.CEN/ROK.2016/SKSEZPOH"), lineCount);
        // Where the stock was already written, it must be taken back first. Otherwise card 5 in
        // store 1 would go from 5 to 2, as the net change of 3 would count twice.
        EXPECT_EQ((std::vector<double>{fresh.stock(1, 5), fresh.stock(1, 6), fresh.stock(2, 5)}),
                  stockAfter);
    }
}

// A receipt that the database refuses (here a trigger in a table file: its
// document, one of its lines or one of its movements, the last two written
// on threads of their own) ends the run; the receipts of its group before it
// stay booked, whole.
struct Refusal {
    // Serves both as the table file's name without .DAT and as the name of the test instance, so
    // it may hold only characters that GoogleTest allows in test names.
    const char* table;
    // Must be one of the names in the table's schema, because its position there gives the column
    // for the trigger.
    const char* field;
    const char* value;  // an SQL literal naming the third receipt's record
};

// Joins the import fixture with GoogleTest's parameters, so that a test can use run() and
// GetParam() together.
class XmlImportRefusalTest : public XmlImportRunTest,
                             public ::testing::WithParamInterface<Refusal> {};

TEST_P(XmlImportRefusalTest, AReceiptTheDatabaseRefusesEndsTheRunAfterTheReceiptsBeforeIt) {
    const Refusal& c = GetParam();
    {
        // The trigger is stored in the table file itself, so it also acts on the connections that
        // the import opens later. The block ends before the run and releases the handle.
        const fs::path file = money.yearDir() / (std::string(c.table) + ".DAT");
        const TableSchema schema = ReadTableSchema(file.string());
        // The columns in the file are named by position and not by field name, so the field is
        // first looked up in the schema.
        int position = 0;
        while (schema[static_cast<std::size_t>(position)].name != c.field) {
            ++position;
        }
        int status = 0;
        TableSchema read;
        const DatabaseHandle db = tablefile::openDatabase(file, status, read);
        ASSERT_TRUE(db);
        const std::string column = tablefile::columnName(position);
        // RAISE(ABORT) makes the one INSERT fail with an error and undoes that statement, but
        // leaves the transaction open. Whether earlier receipts are kept is thus decided by the
        // import and not by the trigger.
        ASSERT_EQ(
            sqlite3_exec(db.get(),
                         ("CREATE TRIGGER refuse BEFORE INSERT ON records WHEN NEW." + column +
                          " = " + c.value + " BEGIN SELECT RAISE(ABORT, 'refused'); END")
                             .c_str(),
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
    }
    std::string receipts;
    for (const char* number : {"PR0001", "PR0002", "PR0003", "PR0004"}) {
        receipts += receipt(number, item("Kolo", "1", kStore1Guid, kCard5Guid));
    }
    // The run counts as failed although two receipts stay booked, so this result does not mean
    // that the tables are unchanged.
    EXPECT_EQ(run(document(receipts)), kImportRunFailed);
    auto documents = money.open("AGENDA.CEN/ROK.2016/SKSEZDOK", "CisloDokla");
    EXPECT_EQ(documents->RecordCount(), 2);
    EXPECT_EQ(documents->Seek("PR0002"), kStatusFound);
    // One line and one movement for each booked receipt. A third would be a leftover of the
    // refused one, whose parts go into different tables.
    EXPECT_EQ(money.count("AGENDA.CEN/ROK.2016/SKSEZPOL"), 2);
    EXPECT_EQ(money.count("AGENDA.CEN/ROK.2016/SKSEZPOH"), 2);
    // 10 - 1 - 1 = 8; neither the refused receipt nor the one after it may change the stock.
    EXPECT_DOUBLE_EQ(money.stock(1, 5), 8);
    const std::string text = report();
    EXPECT_NE(text.find("<Doklad>PR0002</Doklad>\n<Stav>OK</Stav>"), std::string::npos) << text;
    // The run ends at PR0003, so the receipt after it is not even reported.
    EXPECT_EQ(text.find("PR0004"), std::string::npos) << text;
    EXPECT_NE(text.find("FATALERROR"), std::string::npos) << text;
}

// The movements are matched by the document's number, which is 3 for the third receipt in a new
// installation; the other two tables are matched by its text number, hence the SQL quotes.
INSTANTIATE_TEST_SUITE_P(DocumentLineOrMovement, XmlImportRefusalTest,
                         ::testing::Values(Refusal{"SKSEZDOK", "CisloDokla", "'PR0003'"},
                                           Refusal{"SKSEZPOL", "CisDokl", "'PR0003'"},
                                           Refusal{"SKSEZPOH", "CDokladu", "3"}),
                         [](const ::testing::TestParamInfo<Refusal>& param) {
                             return std::string(param.param.table);
                         });

TEST_F(XmlImportRunTest, AFailedRunBooksNothingAndSaysFatalError) {
    struct Case {
        const char* name;
        // Changes the installation before the run; left empty where the case needs no change,
        // which is why it is tested before the call.
        std::function<void(ImportInstallation&)> prepare;
        std::string xml;
        // The last three members have defaults, so a case lists only the values up to the one it
        // changes.
        std::string password = kPassword;
        std::string agenda = "CEN";
        std::string year = "2016";
    };
    const std::string good =
        document(receipt("PR0001", item("Kolo", "1", kStore1Guid, kCard5Guid)));
    // More receipts than a group: the document is read a group at a time.
    std::string groups;
    // Makes 1001 receipts, PR0 to PR1000. Together with a broken last receipt they show that an
    // error met after whole groups were read still leaves nothing booked.
    for (int i = 0; i <= 1000; ++i) {
        groups += receipt("PR" + std::to_string(i), item("Kolo", "1", kStore1Guid, kCard5Guid));
    }
    // Cutting 20 characters removes the closing MoneyData tag and the end of the one before it.
    // The case for the last group closes a Popis that was never opened.
    const std::vector<Case> cases = {
        {"wrong password", {}, good, "tajné heslo"},
        {"no agenda", {}, good, kPassword, "XYZ"},
        {"no year", {}, good, kPassword, "CEN", "2015"},
        {"no import configuration",
         [](ImportInstallation& m) {
             auto t = m.open("AGENDA.CEN/XMLSEZEI");
             t->First();
             t->Delete();
         },
         good},
        {"no processing configuration",
         [](ImportInstallation& m) {
             fs::remove(m.dataRoot() / "XMLDE/Config/Command/Import/#P_KonfigZpracImport.xml");
         },
         good},
        {"unreadable document", {}, good.substr(0, good.size() - 20)},
        {"unreadable in its last group", {}, document(groups + "<Prodejka></Popis></Prodejka>\n")},
        {"empty document", {}, ""},
        {"not a MoneyData document", {}, "<?xml version=\"1.0\"?>\n<Jine/>\n"},
    };
    for (const Case& c : cases) {
        ImportInstallation fresh;
        if (c.prepare) {
            c.prepare(fresh);
        }
        const fs::path xml = fresh.tempDir() / "#Prodejky.xml";
        const fs::path reportPath = fresh.tempDir() / "#IReport.xml";
        std::ofstream(xml, std::ios::binary) << c.xml;
        std::string message;
        EXPECT_EQ(
            RunXmlImport(fresh.programDir(),
                         ImportParameters(reportPath, c.agenda, c.year, c.password, xml), message),
            kImportRunFailed)
            << c.name;
        const std::string text = readText(reportPath);
        EXPECT_NE(text.find("FATALERROR"), std::string::npos) << c.name << text;
        // Looks for the first word of the wrong password: neither the report nor the message may
        // repeat what was given as a password.
        EXPECT_EQ(text.find("tajné"), std::string::npos) << c.name << text;
        EXPECT_EQ(message.find("tajné"), std::string::npos) << c.name << message;
        // No document and the untouched starting stock of 10, however far the run got.
        EXPECT_EQ(fresh.count("AGENDA.CEN/ROK.2016/SKSEZDOK"), 0) << c.name;
        EXPECT_DOUBLE_EQ(fresh.stock(1, 5), 10) << c.name;
    }
}

TEST_F(XmlImportRunTest, PartnersAreUpdatedOnlyWithTheUpdatingConfiguration) {
    for (const bool update : {false, true}) {
        // The flag chooses between the installation with the updating configuration and the one
        // without it.
        ImportInstallation fresh(update);
        {
            // The partner has the number 4 and the GUID that receipt() writes, but another name.
            // The block closes the table before the import uses it.
            auto partners = fresh.open("AGENDA.CEN/ADRESARF");
            partners->Append();
            partners->SetFieldValue("Cislo", 4);
            partners->SetGuidField("GUID", *Guid::parse(kPartnerGuid));
            partners->SetFieldValue("Nazev", "Stará");
            ASSERT_EQ(partners->Post(), kStatusOk);
        }
        const fs::path xml = fresh.tempDir() / "#Prodejky.xml";
        std::ofstream(xml, std::ios::binary)
            << document(receipt("PR0001", item("Kolo", "1", kStore1Guid, kCard5Guid), "Nová"));
        std::string message;
        ASSERT_EQ(
            RunXmlImport(fresh.programDir(),
                         ImportParameters(fresh.tempDir() / "r.xml", "CEN", "2016", kPassword, xml),
                         message),
            kImportRunOk)
            << message;
        auto partners = fresh.open("AGENDA.CEN/ADRESARF");
        // The partner is found by GUID in both passes, so no second record may appear even though
        // the names differ.
        ASSERT_EQ(partners->RecordCount(), 1);
        partners->First();
        EXPECT_EQ(partners->Value("Nazev").toString(), update ? "Nová" : "Stará");
        auto documents = fresh.open("AGENDA.CEN/ROK.2016/SKSEZDOK");
        documents->First();
        // The document points to the existing partner 4, whether or not its name was updated.
        EXPECT_EQ(documents->Value("CAdresy").toInt(), 4);
    }
}

TEST_F(XmlImportRunTest, WithoutAReportFileNothingRuns) {
    std::string message;
    // The parameters name no report file. That gives a result of its own, and the reason can only
    // come back in the message.
    EXPECT_EQ(RunXmlImport(money.programDir(), "/eXXXML /fcI#P /aCEN /r2016 /p", message),
              kImportRunBadUsage);
    EXPECT_FALSE(message.empty());
}

}  // namespace
}  // namespace money::test
