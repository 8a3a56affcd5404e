// A shop built by the real money-admin with sample sales, exported and
// delivered to a folder and to the test FTP server; the file is read back
// with the common reader and vlrinspect and compared field by field with the
// shop's Money tables, and the marks and counters are checked.
#include <gtest/gtest.h>

#include <algorithm>

#include "FileMatchesMoney.h"
#include "SampleSalesShop.h"
#include "common/context/MoneyTableSet.h"
#include "common/ini/IniFile.h"
#include "common/ui/Reporter.h"
#include "shop/export/SalesExport.h"
#include "shop/transport/ShopDelivery.h"
#include "support/ModuleFtpRunner.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempFolder.h"
#include "support/TestServers.h"
#include "support/ToolRun.h"

namespace velorin::shop::test {
namespace {

namespace fs = std::filesystem;

const fs::path kBin = VELORIN_BIN_DIR;

// Calls the export and the delivery directly, without starting vlrprod. Each test gets a new
// fixture and so a freshly built shop with no marks, which is why both tests expect transfer
// number 1 and all 68 documents.
class SalesExportEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        // The shop comes first: the options and the delivery folders below are taken from it.
        shop = BuildSampleSalesShop(folder.path());
        for (const auto& f : {shop.temp, shop.lastExport, shop.archive}) fs::create_directories(f);
        options = shop.options();
        delivery.lastExportFolder = options.lastExportFolder;
        delivery.tempFolder = options.tempFolder;
        delivery.archiveFolder = (shop.archive / "").string();
        delivery.agendaCode = "PRO";
        delivery.shopName = "Prodejna Brno";
        reporter.setAutomaticMode(true);
    }

    // Runs the export with the current options and passes the new file's name to the delivery, so
    // it has to be called before DeliverSalesFile. A test may change the options between two
    // calls.
    Outcome exportSales() {
        const Outcome result = exporter.Run(options, tables, money, reporter);
        delivery.fileName = exporter.fileName();
        return result;
    }

    // The order of these members matters: the reporter is built from the folder and the user
    // interface, so both must be declared before it, and they also outlive it.
    testing::TempFolder folder;
    SalesShop shop;
    SalesExportOptions options;
    ShopDeliveryOptions delivery;
    velorin::test::ScriptedUserInterface ui;
    Reporter reporter{folder.path() / "VlrPLog.txt", ui};
    MoneyTableSet money{4};
    transfer::ShopToCentralTables tables;
    SalesExport exporter;
};

TEST_F(SalesExportEndToEnd, ExportToAFolderMarksEverythingOnceAndADateRangeSendsAgain) {
    ASSERT_EQ(exportSales(), Outcome::Done) << reporter.logText();
    delivery.route = DeliveryRoute::Folder;
    delivery.exportFolder = (folder.path() / "out").string();
    ResultTexts results;
    ASSERT_EQ(DeliverSalesFile(delivery, {}, reporter, results), Outcome::Done)
        << reporter.logText();
    // The name holds the export date, the shop ID 7 and the transfer number 1.
    const fs::path delivered = folder.path() / "out" / "2026-12-14-PROD7-1.S3P";
    ASSERT_TRUE(fs::exists(delivered));
    EXPECT_EQ(results.text3, delivered.string());
    EXPECT_EQ(exporter.resultText(), "Celkový počet vyexportovaných dokladů: 68");

    const auto file = ReadTransferFile(delivered, folder.path() / "read");
    // 60 receipts and 8 cash documents make 68 rows; 60 receipts of 3 lines make 180 items.
    EXPECT_EQ(file.mtExpDokl.recordCount(), 68u);
    EXPECT_EQ(file.mtExpPol.recordCount(), 180u);
    EXPECT_GT(file.mtExpAdr.recordCount(), 0u);
    EXPECT_GT(file.mtExpPla2.recordCount(), 1u);
    ExpectFileMatchesMoney(shop, file);

    // vlrinspect reads the same file.
    const auto inspected =
        testing::runProgram(kBin / "vlrinspect", {delivered.string(), "ExpDokl.dat"});
    ASSERT_EQ(inspected.exitCode, 0) << inspected.output;
    // One line more than the table's 68 rows.
    EXPECT_EQ(std::count(inspected.output.begin(), inspected.output.end(), '\n'), 69);

    // One mark for each document, exported once, and the settings hold the number of this
    // transfer.
    const auto marks = shop.rows("XMLENTEX");
    EXPECT_EQ(marks.size(), 68u);
    for (const auto& mark : marks) EXPECT_EQ(mark.at("ExpNo"), "1");
    EXPECT_EQ(IniFile(shop.settingsFile()).ReadInteger("MAIN", "IDPoslExpPrenosu", 0), 1);

    // Nothing is left for the default export.
    EXPECT_EQ(exportSales(), Outcome::Failed);
    // The outcome is Failed here as well, so foundNothing is what tells an empty export from a
    // real error.
    EXPECT_TRUE(exporter.foundNothing());
    EXPECT_NE(reporter.logText().find(kNothingToExport), std::string::npos);

    // A date range sends the first quarter again.
    options.byDate = true;
    // Selecting by date takes documents in spite of their marks; with the default selection this
    // run would again find nothing.
    options.issuedFrom = Day(2026, 1, 1);
    options.issuedTo = Day(2026, 3, 31);
    ASSERT_EQ(exportSales(), Outcome::Done) << reporter.logText();
    // This run is not delivered, so the file is read from the export's own folder.
    const auto again = ReadTransferFile(shop.lastExport / "EXPFILE.S3P", folder.path() / "again");
    ASSERT_GT(again.mtExpDokl.recordCount(), 0u);
    // Fewer than 68 but more than none shows that the range really selected a part.
    EXPECT_LT(again.mtExpDokl.recordCount(), 68u);
    for (const Record& row : again.mtExpDokl.records()) {
        EXPECT_LE(row.asFloat("Datum"), Day(2026, 3, 31));
        // Marks name a document by kind and number, so the row's "P" or "X" is turned into "#P" or
        // "#X". A document sent again goes from 1 to 2.
        const char* entity = row.asString("Typ") == "P" ? "#P" : "#X";
        for (const auto& mark : shop.rows("XMLENTEX"))
            if (mark.at("Entita") == entity &&
                mark.at("IDEntita") == std::to_string(row.asInteger("Cislo"))) {
                EXPECT_EQ(mark.at("ExpNo"), "2");
            }
    }
    // The run that found nothing used up no number: 1 after the first export, 2 after this one.
    EXPECT_EQ(IniFile(shop.settingsFile()).ReadInteger("MAIN", "IDPoslExpPrenosu", 0), 2);
}

TEST_F(SalesExportEndToEnd, ExportToTheFtpServer) {
    velorin::test::FtpTestServer server;
    ASSERT_TRUE(server.running()) << server.error();
    // The settings file links the two sides: the server is entered in it here, and the FTP runner
    // below is given the same file.
    ASSERT_TRUE(velorin::test::UseFtpTestServer(shop.settingsFile(), server));
    ShopDeliveryServices services;
    services.ftp = velorin::test::ModuleFtpRunner(reporter, shop.settingsFile());
    delivery.route = DeliveryRoute::Ftp;
    ASSERT_EQ(exportSales(), Outcome::Done) << reporter.logText();
    ResultTexts results;
    ASSERT_EQ(DeliverSalesFile(delivery, services, reporter, results), Outcome::Done)
        << reporter.logText();
    EXPECT_EQ(results.text2, "Byl vytvořen přenosový soubor s názvem 2026-12-14-PROD7-1.S3P");
    // Read from the server's folder, so the comparison covers what was uploaded and not the local
    // copy.
    const auto file =
        ReadTransferFile(server.root() / "2026-12-14-PROD7-1.S3P", folder.path() / "ftp");
    EXPECT_EQ(file.mtExpDokl.recordCount(), 68u);
    ExpectFileMatchesMoney(shop, file);
}

}  // namespace
}  // namespace velorin::shop::test
