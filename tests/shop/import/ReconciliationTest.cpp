// The documents behind the quantity differences: receipts and issues, their
// lines, movements and deliveries, split at 100 lines, numbered after the
// year's last document.
#include <gtest/gtest.h>

#include "ImportHarness.h"
#include "shop/import/ReconciliationDocuments.h"

namespace velorin::shop::test {
namespace {

class ReconciliationTest : public ::testing::Test, public Harness {
  protected:
    // The shop already holds `quantity` of card `card` in store 1.
    void shopHolds(int card, double quantity) {
        addRecord(agendaTable("SKSEZZAS"), {{"Sklad", 1}, {"Cislo", card}, {"Zásoba", quantity}});
    }
    void delivery(int card, int number, double quantity) {
        addRecord(agendaTable("SKSEZDOD"),
                  {{"CSkladu", 1}, {"CKmk", card}, {"CDodavky", number}, {"Zasoba", quantity}});
    }
};

TEST_F(ReconciliationTest, TwoHundredFiftyRisesGiveThreeReceiptsNumberedAfterTheLastDocument) {
    addRecord(yearTable("SKSEZDOK"), {{"CDokladu", 41}, {"CisloDokla", "#000041"}});
    file.addStore(1);
    for (int card = 1; card <= 250; ++card) file.addItem(1, card, 2);
    ASSERT_EQ(import(), 0) << log();

    const auto documents = TableRows(yearTable("SKSEZDOK"), "CDokladu");
    ASSERT_EQ(documents.size(), 4u);
    const auto lines = TableRows(yearTable("SKSEZPOL"));
    ASSERT_EQ(lines.size(), 250u);
    const int expected[] = {100, 100, 50};
    for (int d = 0; d < 3; ++d) {
        const auto& header = documents[static_cast<std::size_t>(d) + 1];
        EXPECT_EQ(header.at("CDokladu"), std::to_string(42 + d));
        EXPECT_EQ(header.at("CisloDokla"), "#0000" + std::to_string(42 + d));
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

TEST_F(ReconciliationTest, AnIssueLargerThanAllDeliveriesEndsInANegativeDelivery) {
    shopHolds(7, 14);
    delivery(7, 1, 4);
    delivery(7, 2, 5);
    file.addStore(1);
    file.addItem(1, 7, 0);  // 14 fewer
    ASSERT_EQ(import(), 0) << log();
    const auto deliveries = TableRows(agendaTable("SKSEZDOD"), "CSkladu+CKmk+CDodavky");
    ASSERT_EQ(deliveries.size(), 3u);
    EXPECT_EQ(deliveries[0].at("CDodavky"), "-1");
    EXPECT_EQ(deliveries[0].at("Zasoba"), "-5");
    EXPECT_EQ(deliveries[0].at("Prazdna"), "0");
    EXPECT_EQ(deliveries[1].at("Zasoba"), "0");
    EXPECT_EQ(deliveries[2].at("Zasoba"), "0");
    EXPECT_EQ(TableRows(yearTable("SKSEZPOH")).size(), 3u);
}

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
    EXPECT_EQ(lines[1].at("PocetMJ"), "2");
}

// What the result page and the log's last entry count: every item written,
// and the documents with their lines (a card whose quantity stays has none).
TEST_F(ReconciliationTest, TheRunCountsItsItemsDocumentsAndLines) {
    shopHolds(301, 10);
    shopHolds(302, 10);
    shopHolds(303, 10);
    file.addStore(1);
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
    EXPECT_EQ(run.counts().items, 153);
    EXPECT_EQ(run.counts().receipts + run.counts().issues + run.counts().lines, 0);
}

}  // namespace
}  // namespace velorin::shop::test
