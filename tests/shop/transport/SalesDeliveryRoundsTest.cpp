// Many exports delivered by FTP to a server that drops every third upload:
// every exported document reaches the server exactly once, in some file.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "SalesFixture.h"
#include "common/context/MoneyTableSet.h"
#include "common/ui/Reporter.h"
#include "shop/export/SalesExport.h"
#include "shop/transport/SendArchive.h"
#include "shop/transport/ShopDelivery.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempFolder.h"

namespace velorin::shop::test {
namespace {

namespace fs = std::filesystem;

// Runs 100 rounds of export and delivery against a folder that plays the FTP server and refuses
// every third upload. Each round adds receipts, exports them and tries to deliver the file; what
// fails waits in the send archive and goes up with a later delivery. At the end all files on the
// server are read back and each document number is counted. The services, the options and the
// resend step share one upload counter, so resent files can be dropped as well.
TEST(SalesDeliveryRounds, AServerThatDropsEveryThirdUploadLosesNoDocument) {
    testing::TempFolder folder;
    const SalesShop shop = SalesShop::create(folder.path() / "shop");
    const fs::path server = folder.path() / "server";
    fs::create_directories(server);
    velorin::test::ScriptedUserInterface ui;
    Reporter reporter(folder.path() / "VlrPLog.txt", ui);
    reporter.setAutomaticMode(true);
    MoneyTableSet money(4);
    transfer::ShopToCentralTables tables;
    SalesExport exporter;

    int uploads = 0;
    const FtpRunner ftp = [&](int mode, const std::string& local, bool, std::string& remote) {
        if (mode == 6) {
            if (!fs::exists(server / remote))
                remote.clear();
            return Outcome::Done;
        }
        // The counter moves only for uploads (mode 4), because the first condition short-circuits
        // for other modes. Uploads 3, 6, 9 and so on fail.
        if (mode != 4 || ++uploads % 3 == 0)
            return Outcome::Failed;
        // Without an overwrite option copy_file throws if the name is already there, so a file
        // sent twice would not pass unnoticed.
        fs::copy_file(local, server / remote);
        return Outcome::Done;
    };
    ShopDeliveryOptions delivery;
    delivery.lastExportFolder = (shop.lastExport / "").string();
    delivery.tempFolder = (shop.temp / "").string();
    delivery.archiveFolder = (shop.archive / "").string();
    delivery.agendaCode = "PRO";
    delivery.route = DeliveryRoute::Ftp;
    ShopDeliveryServices services;
    services.ftp = ftp;

    SalesExportOptions options = shop.options();
    options.resendArchive = [&] { static_cast<void>(ResendSendArchive(delivery, ftp, reporter)); };
    int receipt = 0;
    int cash = 0;
    for (int round = 1; round <= 100; ++round) {
        // Rounds 1, 2 and 3 add 2, 3 and 1 receipts; 100 rounds make 200, plus 10 cash documents.
        for (int r = 0; r < 1 + round % 3; ++r) {
            ++receipt;
            shop.addReceipt(receipt, "PR" + std::to_string(receipt), Day(2026, 12, 1));
            shop.addItem(receipt, 1, 1, receipt);
        }
        if (round % 10 == 0) {
            ++cash;
            shop.addCashDocument(cash, "PP" + std::to_string(cash), Day(2026, 12, 1));
        }
        ASSERT_EQ(exporter.Run(options, tables, money, reporter), Outcome::Done)
            << reporter.logText();
        delivery.fileName = exporter.fileName();
        ResultTexts results;
        // The outcome is ignored because dropped uploads are expected.
        static_cast<void>(DeliverSalesFile(delivery, services, reporter, results));
    }
    // What the last rounds left in the archive goes with the next export,
    // which finds nothing new.
    EXPECT_EQ(exporter.Run(options, tables, money, reporter), Outcome::Failed);
    EXPECT_TRUE(exporter.foundNothing());
    // A dropped upload ends a resend early, so a second run sends the rest.
    EXPECT_EQ(exporter.Run(options, tables, money, reporter), Outcome::Failed);

    std::map<std::string, int> seen;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(server)) {
        ++files;
        const auto read =
            ReadTransferFile(entry.path(), folder.path() / "read" / entry.path().filename());
        for (const std::string& number : DocumentNumbers(read.mtExpDokl)) ++seen[number];
    }
    EXPECT_EQ(files, 100);
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(receipt + cash));
    for (const auto& [number, count] : seen) EXPECT_EQ(count, 1) << number;
    // A missing, zero-length or rowless table all mean that nothing waits; the order keeps
    // fromFile from opening the first two.
    EXPECT_FALSE(fs::exists(SendArchiveTableFile(delivery)) &&
                 fs::file_size(SendArchiveTableFile(delivery)) > 0 &&
                 !MemTable::fromFile(SendArchiveTableFile(delivery)).isEmpty());
}

}  // namespace
}  // namespace velorin::shop::test
