// The preview of a shop file and the checks before its import.
#include <gtest/gtest.h>

#include "SalesImportAgenda.h"
#include "SalesTestTables.h"
#include "central/salesimport/SalesPreview.h"
#include "common/text/DateNumbers.h"
#include "money/installation/MoneyConfigFile.h"

namespace velorin::central::test {
namespace {

// Loads shop files for preview and runs the two checks made on the loaded documents, duplicates in
// Money and dates outside the accounting year. Most tests fill transfer tables, let the agenda
// write them as a shop file and call preview(), which loads that file into state. The page
// description and the checks read state, so they come after the load. The accounting-year test
// opens saved tables straight into state.tables instead. gtest builds a new fixture for each test,
// so agenda, state and dialog count start fresh.
class SalesPreviewTest : public ::testing::Test {
  protected:
    // Turns the outcome into 0 or -1 for the assertions. The callback only counts, so a test can
    // tell that the build asked for a shop card without any dialog opening.
    int preview() {
        return succeeded(BuildSalesPreview(
                   agenda.money(), agenda.registry, RegionalFormats::czech(),
                   [this] { ++cardDialogs; }, state))
                   ? 0
                   : -1;
    }

    SalesImportAgenda agenda;
    SalesImportState state;
    int cardDialogs = 0;
};

TEST_F(SalesPreviewTest, LoadsTheTablesInDocumentNumberOrderAndDescribesThePage) {
    transfer::ShopToCentralTables tables;
    // PA160002 goes in before PA160001, so the grid below can only begin with PA160001 if loading
    // puts the documents in order.
    AddReceipt(tables, 1, "PA160002", 7, 1234.5, 1, 1);
    AddReceipt(tables, 2, "PA160001", 8, 10, 2, 2);
    AddCashDocument(tables, 3, "PV0001", 1, "PV", 1, 500);
    agenda.writeShopFile(tables, 4);
    ASSERT_EQ(preview(), 0) << agenda.reporter.logText();
    EXPECT_EQ(state.tables.documents().size(), 3u);
    // Two receipts bring one item each; the cash document adds none.
    EXPECT_EQ(state.tables.itemCount(), 2u);
    EXPECT_EQ(state.shopId, 1);
    const SalesPreviewPage page = DescribeSalesPreview(state, RegionalFormats::czech());
    EXPECT_EQ(page.IDPrenosu, "4");
    EXPECT_EQ(page.DatumCasPrenosu, "24.12.2016 v 18:30 hod");
    EXPECT_EQ(page.NazevProdejny, "Prodejna Brno");
    EXPECT_EQ(page.PocetDokladu, "Počet dokladů: 3");
    // The grid in number order, its values read from the file.
    ASSERT_EQ(page.rows.size(), 3u);
    EXPECT_EQ(page.rows[0][0], "PA160001");
    EXPECT_EQ(page.rows[1][0], "PA160002");
    EXPECT_EQ(page.rows[1][2], "1 234,50");
    EXPECT_EQ(page.rows[2][0], "PV0001");
    EXPECT_EQ(page.rows[2][3], "Eva");
    ASSERT_EQ(page.rows.size(), 3u);
    EXPECT_EQ(page.rows[0], (std::vector<std::string>{"PA160001", "24.12.2016", "10,00", "Eva"}));
    EXPECT_EQ(page.rows[1][2], "1 234,50");  // the display format groups with blanks
    EXPECT_EQ(page.rows[2][0], "PV0001");

    // Administration mode: the removed document leaves the list.
    RemovePreviewDocument(state, 0);
    // Index 0 counts in the displayed order, so PA160001 goes and PA160002 moves up. The page
    // above was built before the removal, so it has to be described again.
    EXPECT_EQ(DescribeSalesPreview(state, RegionalFormats::czech()).rows[0][0], "PA160002");
}

TEST_F(SalesPreviewTest, AFileOfADeletedShopCreatesTheCardAgainAndStops) {
    transfer::ShopToCentralTables tables;
    AddReceipt(tables, 1, "PA160001", 7, 10, 1, 1);
    agenda.writeShopFile(tables, 1);
    // The card is deleted only after the file is written, which leaves a file whose shop the
    // registry no longer knows.
    agenda.registry.mtProdejny().first();
    agenda.registry.mtProdejny().deleteRecord();
    ASSERT_EQ(agenda.registry.Save(), Outcome::Done);
    EXPECT_EQ(preview(), -1);
    EXPECT_EQ(cardDialogs, 1);
    // The preview fails even though the card is back: the shop can be selected again, but the load
    // does not carry on by itself.
    EXPECT_TRUE(agenda.registry.SelectShop(1));
    ASSERT_FALSE(agenda.ui.messages.empty());
    // rfind with position 0 can match only at the start, so this compares the beginning of the
    // message and leaves the rest open.
    EXPECT_EQ(
        agenda.ui.messages.back().text.rfind("Prodejna \"Brno\" (ID prodejny: 1), ze které", 0), 0u)
        << agenda.ui.messages.back().text;
}

// The tables load on two threads; the message names the first damaged file
// in the order the shop saved them, whichever thread read it.
TEST_F(SalesPreviewTest, ADamagedTableFileStopsThePreview) {
    transfer::ShopToCentralTables tables;
    AddReceipt(tables, 1, "PA160001", 7, 10, 1, 1);
    agenda.writeShopFile(tables, 1);
    const std::filesystem::path temp(agenda.context.tempFolder);
    TransferTestAgenda::writeFile(temp / "ExpAdr.dat", "not a table");
    // Both files are damaged, but this one is over a megabyte long, so the small ExpAdr.dat may
    // well fail first. The message must name ExpPol.dat all the same.
    TransferTestAgenda::writeFile(temp / "ExpPol.dat", "not a table, and the largest file of all " +
                                                           std::string(1u << 20, 'x'));
    EXPECT_EQ(preview(), -1);
    ASSERT_FALSE(agenda.ui.messages.empty());
    EXPECT_EQ(agenda.ui.messages.back().text,
              "Nastala chyba při načítání uložených záznamů ze souboru\r" +
                  (temp / "ExpPol.dat").string());
}

TEST_F(SalesPreviewTest, NumbersInMoneyAreListedOncePerTable) {
    {
        // The inner scope lets go of both table handles before the check reads the same tables.
        auto stock = agenda.open("ROK.2016/SKSEZDOK");
        stock->Append();
        stock->SetFieldValue("CisloDokla", "PA160001");
        ASSERT_EQ(stock->Post(), money::kStatusOk);
        auto cash = agenda.open("ROK.2016/SZOBDOKL");
        cash->Append();
        // Lower case here and capitals in the file: the match must ignore case, and the notice
        // shows the number as the file spells it.
        cash->SetFieldValue("Doklad", "pa160001");
        ASSERT_EQ(cash->Post(), money::kStatusOk);
    }
    transfer::ShopToCentralTables tables;
    AddReceipt(tables, 1, "PA160001", 7, 10, 1, 1);
    AddReceipt(tables, 2, "PA160002", 8, 10, 1, 1);
    agenda.writeShopFile(tables, 1);
    ASSERT_EQ(preview(), 0);
    ASSERT_EQ(CheckDuplicateDocuments(agenda.money(), state), Outcome::Done);
    EXPECT_TRUE(state.duplicates.contains("pa160001"));
    EXPECT_FALSE(state.duplicates.contains("PA160002"));
    // Both hits share one notice. PA160001 takes its last two lines, one per Money table, and
    // PA160002 is in neither.
    ASSERT_EQ(agenda.ui.freeTexts.size(), 1u);
    const auto& lines = agenda.ui.freeTexts[0];
    EXPECT_EQ(lines[lines.size() - 2],
              "PA160001 - doklad již existuje v seznamu skladových dokladů");
    EXPECT_EQ(lines.back(),
              "PA160001 - doklad již existuje v seznamu vkladů/výběrů provozních pokladen");

    // An empty list is refused.
    state.tables.clear();
    EXPECT_EQ(CheckDuplicateDocuments(agenda.money(), state), Outcome::Failed);
    EXPECT_EQ(agenda.ui.messages.back().text, "Nebyly nalezeny žádné doklady k importu.");
}

TEST_F(SalesPreviewTest, DatesOutsideTheAccountingYearAreListedButNeverBlock) {
    struct Case {
        int year, month, day;
        bool listed;
    };
    // The first and last day of 2016 count as inside the year; the day before and the day after
    // are the nearest dates that get listed.
    const Case cases[] = {
        {2016, 1, 1, false}, {2016, 12, 31, false}, {2015, 12, 31, true}, {2017, 1, 1, true}};
    for (const Case& c : cases) {
        transfer::ShopToCentralTables tables;
        addRow(tables.mtExpDokl, {{"ID", 1},
                                  {"Cislo", 1},
                                  {"Doklad", "D1"},
                                  {"Datum", *DateNumbers::fromDate(c.year, c.month, c.day)}});
        ASSERT_EQ(SaveAndOpen(tables, agenda.context.tempFolder, state.tables), "");
        // Emptied on each pass, so the size below counts this date's notice alone.
        agenda.ui.freeTexts.clear();
        CheckAccountingYear(agenda.context, agenda.reporter, RegionalFormats::czech(), state);
        ASSERT_EQ(agenda.ui.freeTexts.size(), c.listed ? 1u : 0u) << c.year << "-" << c.month;
        if (c.listed) {
            const auto& lines = agenda.ui.freeTexts[0];
            EXPECT_EQ(lines[3],
                      "Aktuálně nastavený hospodářský rok v Money: od 1.1.2016 do 31.12.2016");
            EXPECT_EQ(lines.back().rfind("[•] doklad D1 datum vystavení ", 0), 0u);
        }
    }
}

}  // namespace
}  // namespace velorin::central::test
