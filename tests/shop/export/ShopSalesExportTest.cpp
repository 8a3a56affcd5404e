// The export step as the shop wizard runs it through its operations: the
// page's choices, the export, the delivery and the result texts.
#include <gtest/gtest.h>

#include "SalesFixture.h"
#include "common/ini/IniFile.h"
#include "shop/ShopOperations.h"
#include "shop/export/ShopSalesExport.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempFolder.h"

namespace velorin::shop::test {
namespace {

namespace fs = std::filesystem;

// Takes the place of the mail program: it keeps each message for the test to inspect and reports
// success.
class RecordingMail : public MailHandOver {
  public:
    OutcomeText handOver(const MailMessage& message) override {
        messages.push_back(message);
        return OutcomeText::done();
    }
    std::vector<MailMessage> messages;
};

// The context repeats by hand the folders, shop ID and name that SalesShop::create wrote to disk,
// so a change in one has to be made in the other.
class ShopSalesExportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        shop = SalesShop::create(folder.path() / "shop");
        context.agendaFolder = (shop.agenda / "").string();
        context.yearFolder = (shop.year / "").string();
        context.tempFolder = (shop.temp / "").string();
        context.lastExportFolder = (shop.lastExport / "").string();
        context.archiveFolder = (shop.archive / "").string();
        context.agendaCode = "PRO";
        context.yearCode = "2026";
        context.shopId = 7;
        context.shopName = "Prodejna Brno";
        context.centralGuid = "{11111111-2222-3333-4444-555555555555}";
        // "#cislo#" is replaced by the export number, so the first export produces "PROD7-1.S3P".
        page.fileNamePattern = "PROD7-#cislo#.S3P";
        page.emailAddress = "centrala@example.cz";
        step.setDeliveryServices({ftp, &mail, {}});
        operations.setSalesExport(&step);
        // One receipt with one line, so a first export finds exactly one document and a second
        // finds nothing new.
        shop.addReceipt(1, "PR1", Day(2026, 12, 1));
        shop.addItem(1, 1, 1, 10);
    }

    testing::TempFolder folder;
    SalesShop shop;
    ShopContext context;
    velorin::test::ScriptedUserInterface ui;
    Reporter reporter{folder.path() / "VlrPLog.txt", ui};
    MoneyTableSet money{4};
    // Members are constructed in the order they are declared, so context, ui, reporter and money
    // must stay above this one.
    ShopBridgeOperations operations{
        ShopSession{context, money, reporter, RegionalFormats::czech()}};
    ShopSalesExport step;
    RecordingMail mail;
    std::vector<std::string> ftpCalls;
    // Plays a server that does not answer: it notes the mode and the remote name, then fails. The
    // other arguments are ignored.
    FtpRunner ftp = [this](int mode, const std::string&, bool, std::string& remote) {
        ftpCalls.push_back(std::to_string(mode) + " " + remote);
        return Outcome::Failed;
    };
    ShopExportOptions page;
};

TEST_F(ShopSalesExportTest, ExportsAndAttachesTheFileToAnEmail) {
    ASSERT_TRUE(succeeded(operations.runExport(page))) << reporter.logText();
    const ResultTexts texts = operations.resultTexts();
    EXPECT_EQ(texts.text1, "Celkový počet vyexportovaných dokladů: 1");
    EXPECT_EQ(texts.text2, "Byl vytvořen přenosový soubor a připojen jako příloha k e-mailu.");
    ASSERT_EQ(mail.messages.size(), 1u);
    // tempFolder already ends with a separator, which is why plain concatenation gives the full
    // path.
    EXPECT_EQ(mail.messages[0].attachment, context.tempFolder + "PROD7-1.S3P");
    EXPECT_EQ(mail.messages[0].subject, "Přenosový soubor z prodejny \"Prodejna Brno\"");
}

TEST_F(ShopSalesExportTest, TheLastFileAgainNeedsNoExport) {
    // The page sends by e-mail unless told otherwise, so that choice is switched off before
    // another is made.
    page.byEmail = false;
    page.saveToFolder = true;
    page.exportFolder = (folder.path() / "out").string();
    ASSERT_TRUE(succeeded(operations.runExport(page)));
    // Kept to compare with the second delivery, which must be the same file byte for byte.
    const std::string first = testing::readBytes(folder.path() / "out" / "PROD7-1.S3P");

    page.notYetExported = false;
    page.lastFileAgain = true;
    ASSERT_TRUE(succeeded(operations.runExport(page))) << reporter.logText();
    // The repeated file is saved under the fixed name "EXPFILE.S3P" and not under a name made from
    // the pattern.
    EXPECT_EQ(testing::readBytes(folder.path() / "out" / "EXPFILE.S3P"), first);
    const ResultTexts texts = operations.resultTexts();
    EXPECT_TRUE(texts.text1.empty());
    EXPECT_EQ(texts.text2, "Poslední přenosový soubor byl uložen do složky:");
    // The stored number stays at 1: sending the last file again does not use up an export number.
    EXPECT_EQ(IniFile(shop.settingsFile()).ReadInteger("MAIN", "IDPoslExpPrenosu", 0), 1);
}

TEST_F(ShopSalesExportTest, AFailedUploadIsArchivedAndNothingLeftOffersTheArchive) {
    page.byEmail = false;
    page.uploadToFtp = true;
    reporter.setAutomaticMode(true);
    EXPECT_TRUE(failed(operations.runExport(page)));
    // The name is looked up before the upload (a file the central has not
    // taken is never replaced); a server that does not answer fails there.
    EXPECT_EQ(ftpCalls, (std::vector<std::string>{"6 PROD7-1.S3P"}));
    // The archived name is the agenda code "PRO" followed by the file name "PROD7-1.S3P".
    EXPECT_TRUE(fs::exists(shop.archive / "PROPROD7-1.S3P"));

    // Nothing new: the archive is offered (here the server is still away).
    ftpCalls.clear();
    EXPECT_TRUE(failed(operations.runExport(page)));
    // Both runs return a failure, so this flag is what shows that the second one had no documents
    // to export.
    EXPECT_TRUE(step.lastExport().foundNothing());
    // The number is still 1 and the "PRO" of the archive name is gone, so the archived file is
    // offered under its first remote name.
    EXPECT_EQ(ftpCalls, (std::vector<std::string>{"6 PROD7-1.S3P"}));
}

}  // namespace
}  // namespace velorin::shop::test
