// The documents behind the quantity differences: receipts and issues, their
// lines, movements and deliveries, split at 100 lines, numbered after the
// year's last document.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <utility>
#include <vector>

#include "ImportHarness.h"
#include "shop/import/ReconciliationDocuments.h"

namespace velorin::shop::test {
namespace {

// Each test seeds the shop's tables, fills the central's `file`, runs import() and reads the
// written tables back as text. The helpers fix store 1, so a test adds that same store to the
// file. The shop's quantity and its deliveries are seeded separately and need not agree; several
// tests rely on their sums differing.
class ReconciliationTest : public ::testing::Test, public Harness {
  protected:
    // The shop already holds `quantity` of card `card` in store 1.
    void shopHolds(int card, double quantity) {
        addRecord(agendaTable("SKSEZZAS"), {{"Sklad", 1}, {"Cislo", card}, {"Zásoba", quantity}});
    }
    // A positive `number` is an ordinary delivery; -1 is the one that carries stock below zero.
    void delivery(int card, int number, double quantity) {
        addRecord(agendaTable("SKSEZDOD"),
                  {{"CSkladu", 1}, {"CKmk", card}, {"CDodavky", number}, {"Zasoba", quantity}});
    }
};

// The cards are unknown to the shop, so each rises from nothing to 2 and needs a line of its own.
// 250 lines fill two documents of 100 and leave 50 for a third.
TEST_F(ReconciliationTest, TwoHundredFiftyRisesGiveThreeReceiptsNumberedAfterTheLastDocument) {
    addRecord(yearTable("SKSEZDOK"), {{"CDokladu", 41}, {"CisloDokla", "#000041"}});
    file.addStore(1);
    for (int card = 1; card <= 250; ++card) file.addItem(1, card, 2);
    ASSERT_EQ(import(), 0) << log();

    const auto documents = TableRows(yearTable("SKSEZDOK"), "CDokladu");
    // The seeded document 41 plus the three new receipts.
    ASSERT_EQ(documents.size(), 4u);
    const auto lines = TableRows(yearTable("SKSEZPOL"));
    ASSERT_EQ(lines.size(), 250u);
    const int expected[] = {100, 100, 50};
    for (int d = 0; d < 3; ++d) {
        // The + 1 steps over document 41, which the CDokladu index sorts first.
        const auto& header = documents[static_cast<std::size_t>(d) + 1];
        EXPECT_EQ(header.at("CDokladu"), std::to_string(42 + d));
        // The fixed "#0000" fits only because 42 to 44 have two digits; the text is always "#" and
        // six digits.
        EXPECT_EQ(header.at("CisloDokla"), "#0000" + std::to_string(42 + d));
        // The count restarts with each document, so positions must run from 1 in every receipt and
        // not on through all 250 lines.
        int count = 0;
        for (const auto& line : lines) {
            if (line.at("CDokladu") != header.at("CDokladu"))
                continue;
            ++count;
            EXPECT_EQ(line.at("CisloPoloz"), std::to_string(count));
            EXPECT_EQ(line.at("Poradi"), std::to_string(count));
            EXPECT_EQ(line.at("CisDokl"), header.at("CisloDokla"));
        }
        EXPECT_EQ(count, expected[d]);
    }
    EXPECT_EQ(TableRows(yearTable("SKSEZPOH")).size(), 250u);
}

// The fall of 14 - 4 = 10 takes all 4 of delivery 1, then 6 of the 10 in delivery 2, which keeps
// 4. That is one line for the card but two movements, one for each delivery touched.
TEST_F(ReconciliationTest, AnIssueDrawsFromTheDeliveriesInOrder) {
    shopHolds(7, 14);
    delivery(7, 1, 4);
    delivery(7, 2, 10);
    file.addStore(1);
    file.addItem(1, 7, 4);  // 10 fewer
    ASSERT_EQ(import(), 0) << log();

    const auto documents = TableRows(yearTable("SKSEZDOK"));
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0].at("Typ"), "V");
    EXPECT_EQ(documents[0].at("PopisX"), "Přenosová off-line výdejka");
    const auto movements = TableRows(yearTable("SKSEZPOH"), "CSkladu+CKmK+CPohybu");
    ASSERT_EQ(movements.size(), 2u);
    EXPECT_EQ(movements[0].at("CDodavky"), "1");
    EXPECT_EQ(movements[0].at("PocetMJ"), "4");
    EXPECT_EQ(movements[0].at("Typ"), "VJ");
    EXPECT_EQ(movements[1].at("CDodavky"), "2");
    EXPECT_EQ(movements[1].at("PocetMJ"), "6");
    EXPECT_EQ(movements[1].at("CPohybu"), "2");
    EXPECT_EQ(movements[1].at("Poradi"), "2");
    EXPECT_EQ(movements[1].at("CPolozky"), "1");
    const auto deliveries = TableRows(agendaTable("SKSEZDOD"), "CSkladu+CKmk+CDodavky");
    ASSERT_EQ(deliveries.size(), 2u);
    // An emptied delivery stays in the table and is marked by Prazdna.
    EXPECT_EQ(deliveries[0].at("Zasoba"), "0");
    EXPECT_EQ(deliveries[0].at("Prazdna"), "1");
    EXPECT_EQ(deliveries[1].at("Zasoba"), "4");
    const auto lines = TableRows(yearTable("SKSEZPOL"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].at("PocetMJ"), "10");
    EXPECT_EQ(lines[0].at("TypPolozky"), "D");
    EXPECT_EQ(lines[0].at("PorPorCeny"), "Z");
    EXPECT_EQ(lines[0].at("TypSkDok"), "V");
}

// The deliveries hold only 4 + 5 = 9 of the 14 to be issued, so the last 5 are booked as -5 on
// delivery -1, which the import creates here.
TEST_F(ReconciliationTest, AnIssueLargerThanAllDeliveriesEndsInANegativeDelivery) {
    shopHolds(7, 14);
    delivery(7, 1, 4);
    delivery(7, 2, 5);
    file.addStore(1);
    file.addItem(1, 7, 0);  // 14 fewer
    ASSERT_EQ(import(), 0) << log();
    const auto deliveries = TableRows(agendaTable("SKSEZDOD"), "CSkladu+CKmk+CDodavky");
    ASSERT_EQ(deliveries.size(), 3u);
    // The index sorts -1 before 1 and 2, although it is the last one drawn from.
    EXPECT_EQ(deliveries[0].at("CDodavky"), "-1");
    EXPECT_EQ(deliveries[0].at("Zasoba"), "-5");
    EXPECT_EQ(deliveries[0].at("Prazdna"), "0");
    EXPECT_EQ(deliveries[1].at("Zasoba"), "0");
    EXPECT_EQ(deliveries[2].at("Zasoba"), "0");
    // One movement for each of the two emptied deliveries and one for delivery -1.
    EXPECT_EQ(TableRows(yearTable("SKSEZPOH")).size(), 3u);
}

// The highest number present is -1, and adding one to it would give 0. The first ordinary delivery
// must still be 1, and the receipt must not be booked on delivery -1.
TEST_F(ReconciliationTest, AReceiptAfterOnlyTheNegativeDeliveryGetsDeliveryOne) {
    shopHolds(7, 0);
    delivery(7, -1, -3);
    file.addStore(1);
    file.addItem(1, 7, 5);
    ASSERT_EQ(import(), 0) << log();
    const auto deliveries = TableRows(agendaTable("SKSEZDOD"), "CSkladu+CKmk+CDodavky");
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[1].at("CDodavky"), "1");
    EXPECT_EQ(deliveries[1].at("Zasoba"), "5");
    EXPECT_EQ(deliveries[1].at("PocetNakMJ"), "5");
}

// 999999 + 1 has seven digits, one more than the text after "#" holds. The document is still
// written and the import still succeeds; only CisloDokla stays empty.
TEST_F(ReconciliationTest, DocumentNumberOneMillionHasNoNumberText) {
    addRecord(yearTable("SKSEZDOK"), {{"CDokladu", 999999}});
    file.addStore(1);
    file.addItem(1, 7, 5);
    ASSERT_EQ(import(), 0) << log();
    const auto documents = TableRows(yearTable("SKSEZDOK"), "CDokladu");
    ASSERT_EQ(documents.size(), 2u);
    EXPECT_EQ(documents[1].at("CDokladu"), "1000000");
    EXPECT_EQ(documents[1].at("CisloDokla"), "");
    EXPECT_EQ(DocumentNumberText(999999), "#999999");
    EXPECT_EQ(DocumentNumberText(1), "#000001");
}

// Card 1 rises by 5, card 2 stays and card 3 falls by 2. The receipt takes the lower document
// number, so sorting by CDokladu puts it first.
TEST_F(ReconciliationTest, RisesAndFallsTogetherGiveOneReceiptAndOneIssue) {
    shopHolds(1, 10);
    shopHolds(2, 10);
    shopHolds(3, 10);
    file.addStore(1);
    file.addItem(1, 1, 15);
    file.addItem(1, 2, 10);
    file.addItem(1, 3, 8);
    ASSERT_EQ(import(), 0) << log();
    const auto documents = TableRows(yearTable("SKSEZDOK"), "CDokladu");
    ASSERT_EQ(documents.size(), 2u);
    EXPECT_EQ(documents[0].at("Typ"), "S");
    EXPECT_EQ(documents[1].at("Typ"), "V");
    const auto lines = TableRows(yearTable("SKSEZPOL"), "CDokladu");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].at("CKmenKarty"), "1");
    EXPECT_EQ(lines[0].at("PocetMJ"), "5");
    EXPECT_EQ(lines[1].at("CKmenKarty"), "3");
    // The quantity on an issue's line is positive too; the document's type tells the direction.
    EXPECT_EQ(lines[1].at("PocetMJ"), "2");
}

// What the result page and the log's last entry count: every item written,
// and the documents with their lines (a card whose quantity stays has none).
TEST_F(ReconciliationTest, TheRunCountsItsItemsDocumentsAndLines) {
    shopHolds(301, 10);
    shopHolds(302, 10);
    shopHolds(303, 10);
    file.addStore(1);
    // 150 new cards need two receipts, of 100 and 50 lines. Cards 301 and 302 fall by 6 and 9 and
    // share one issue; card 303 stays at 10. That makes 150 + 2 = 152 lines for 153 items.
    for (int card = 1; card <= 150; ++card) file.addItem(1, card, 2);
    file.addItem(1, 301, 4);
    file.addItem(1, 302, 1);
    file.addItem(1, 303, 10);
    ASSERT_EQ(import(), 0) << log();
    const ImportCounts& counts = run.counts();
    EXPECT_EQ(counts.items, 153);
    EXPECT_EQ(counts.receipts, 2);
    EXPECT_EQ(counts.issues, 1);
    EXPECT_EQ(counts.lines, 152);
    EXPECT_EQ(ImportCountsText(counts), "Počet aktualizovaných zásob: 153");
    EXPECT_EQ(ImportDocumentsText(counts),
              "Přenosové doklady: příjemek 2, výdejek 1, řádků celkem 152");

    // A second run with nothing changed writes the items and books nothing.
    ASSERT_EQ(import(), 0) << log();
    // The first run left the shop with the file's quantities, so no difference remains. The counts
    // must describe this run alone and not add up over both.
    EXPECT_EQ(run.counts().items, 153);
    EXPECT_EQ(run.counts().receipts + run.counts().issues + run.counts().lines, 0);
}

// Quantities with decimals, whose differences and draws as plain doubles
// leave tails (425 - 164.92 = 260.08000000000004): every quantity written
// stays to four decimals, a remainder that rounds to 0 ends the draw, and
// each movement records the shop's quantity before and after it.
struct DecimalCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    double shop;                                     // the shop's quantity before the import
    std::vector<std::pair<int, double>> deliveries;  // number, stock
    double central;                                  // the file's quantity
    const char* line;                                // PocetMJ of the document line
    // CDodavky, PocetMJ, ZasPred, ZasPo of each movement in order.
    std::vector<std::array<const char*, 4>> movements;
    // CDodavky, Zasoba, Prazdna of each delivery afterwards.
    std::vector<std::array<const char*, 3>> after;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DecimalCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const DecimalCase& c, std::ostream* os) {
    *os << c.name;
}

// ReconciliationTest already derives from ::testing::Test, so only the parameter interface is
// added; TestWithParam would bring in Test a second time.
class DecimalQuantities : public ReconciliationTest,
                          public ::testing::WithParamInterface<DecimalCase> {};

TEST_P(DecimalQuantities, StayToFourDecimalsAndChainTheStockBeforeAndAfter) {
    const DecimalCase& c = GetParam();
    shopHolds(7, c.shop);
    for (const auto& [number, stock] : c.deliveries) delivery(7, number, stock);
    file.addStore(1);
    file.addItem(1, 7, c.central);
    ASSERT_EQ(import(), 0) << log();

    const auto lines = TableRows(yearTable("SKSEZPOL"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].at("PocetMJ"), c.line);
    // Sorted by Poradi, the rows come in the order of the draw, so each ZasPo can be followed into
    // the next ZasPred. Delivery -1 therefore comes last here but first in the delivery list
    // below.
    const auto movements = TableRows(yearTable("SKSEZPOH"), "CSkladu+CKmK+Poradi");
    ASSERT_EQ(movements.size(), c.movements.size());
    for (std::size_t i = 0; i < movements.size(); ++i) {
        // Adds the row's index to a failure message, since the expectations look alike for every
        // row.
        SCOPED_TRACE(i);
        EXPECT_EQ(movements[i].at("CDodavky"), c.movements[i][0]);
        EXPECT_EQ(movements[i].at("PocetMJ"), c.movements[i][1]);
        EXPECT_EQ(movements[i].at("ZasPred"), c.movements[i][2]);
        EXPECT_EQ(movements[i].at("ZasPo"), c.movements[i][3]);
    }
    const auto deliveries = TableRows(agendaTable("SKSEZDOD"), "CSkladu+CKmk+CDodavky");
    ASSERT_EQ(deliveries.size(), c.after.size());
    for (std::size_t i = 0; i < deliveries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(deliveries[i].at("CDodavky"), c.after[i][0]);
        EXPECT_EQ(deliveries[i].at("Zasoba"), c.after[i][1]);
        EXPECT_EQ(deliveries[i].at("Prazdna"), c.after[i][2]);
    }
}

// In IssueFromTwoDeliveries the fall is 425 - 164.92 = 260.08: 200 from delivery 1 and 60.08 from
// delivery 2, which keeps 239.92, while the stock goes 425, 225, 164.92. In
// IssueWhoseRemainderRoundsToNothing 0.1 + 0.2 is stored slightly above 0.3, so a tiny remainder
// is left after both deliveries; it must not open delivery -1. In IssueIntoTheNegativeDelivery the
// central's own quantity is below zero: 4.07 + 6.03 = 10.1.
const DecimalCase kDecimalCases[] = {
    {"ReceiptFromNothing", 0, {}, 88, "88", {{"1", "88", "0", "88"}}, {{"1", "88", "0"}}},
    {"ReceiptWithATail",
     164.92,
     {{1, 164.92}},
     425,
     "260.08",
     {{"2", "260.08", "164.92", "425"}},
     {{"1", "164.92", "0"}, {"2", "260.08", "0"}}},
    {"IssueFromTwoDeliveries",
     425,
     {{1, 200}, {2, 300}},
     164.92,
     "260.08",
     {{"1", "200", "425", "225"}, {"2", "60.08", "225", "164.92"}},
     {{"1", "0", "1"}, {"2", "239.92", "0"}}},
    {"IssueEmptiesADeliveryItsRemainderMatches",
     0.3,
     {{1, 0.1}, {2, 0.2}},
     0,
     "0.3",
     {{"1", "0.1", "0.3", "0.2"}, {"2", "0.2", "0.2", "0"}},
     {{"1", "0", "1"}, {"2", "0", "1"}}},
    {"IssueWhoseRemainderRoundsToNothing",
     0.1 + 0.2,
     {{1, 0.1}, {2, 0.2}},
     0,
     "0.3",
     {{"1", "0.1", "0.3", "0.2"}, {"2", "0.2", "0.2", "0"}},
     {{"1", "0", "1"}, {"2", "0", "1"}}},
    {"IssueIntoTheNegativeDelivery",
     4.07,
     {{1, 4.07}},
     -6.03,
     "10.1",
     {{"1", "4.07", "4.07", "0"}, {"-1", "6.03", "0", "-6.03"}},
     {{"-1", "-6.03", "0"}, {"1", "0", "1"}}},
};

INSTANTIATE_TEST_SUITE_P(Reconciliation, DecimalQuantities, ::testing::ValuesIn(kDecimalCases),
                         [](const auto& p) { return std::string(p.param.name); });

// The difference of 0.00000001 rounds to 0 at four decimals, so it counts as no change, and the
// delivery table keeps just its seeded row.
TEST_F(ReconciliationTest, ADifferenceBelowATenThousandthWritesNoDocument) {
    shopHolds(7, 5.00000001);
    delivery(7, 1, 5.00000001);
    file.addStore(1);
    file.addItem(1, 7, 5);
    ASSERT_EQ(import(), 0) << log();
    EXPECT_TRUE(TableRows(yearTable("SKSEZDOK")).empty());
    EXPECT_TRUE(TableRows(yearTable("SKSEZPOH")).empty());
    EXPECT_EQ(TableRows(agendaTable("SKSEZDOD")).size(), 1u);
}

}  // namespace
}  // namespace velorin::shop::test
