// The shop's deliveries of "EXPFILE.S3P" and the send archive: folder and
// e-mail with their result texts, FTP through a scripted module and through
// the real module against the test server, and the archive's resend rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "SalesFixture.h"
#include "common/ftp/FtpModule.h"
#include "common/ini/IniFile.h"
#include "common/ui/Reporter.h"
#include "shop/transport/SendArchive.h"
#include "shop/transport/ShopDelivery.h"
#include "support/ModuleFtpRunner.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempFolder.h"
#include "support/TestServers.h"

namespace velorin::shop::test {
namespace {

namespace fs = std::filesystem;
using testing::readBytes;
using testing::writeBytes;

// Remembers the message instead of starting a mail program.
class RecordingMail : public MailHandOver {
  public:
    // Records the message before deciding, so a refused one is in `messages` too. A non-empty
    // `refusal` is both the switch to failure and the error text handed back.
    bool handOver(const MailMessage& message, std::string& error) override {
        messages.push_back(message);
        error = refusal;
        return refusal.empty();
    }
    std::vector<MailMessage> messages;
    std::string refusal;
};

// An FTP module over a folder standing in for the server: uploads (mode 4)
// fail when `failUpload` says so; mode 6 lists what the folder holds.
struct FolderFtp {
    fs::path server;
    std::function<bool(const std::string&)> failUpload = [](const std::string&) { return false; };
    std::vector<std::string> calls;

    // The returned runner holds `this`: a later change of `failUpload` or `server` also reaches
    // runners already handed out, and the object must outlive them. Each call is recorded before
    // its outcome is decided, so failed uploads are listed as well.
    FtpRunner runner() {
        return [this](int mode, const std::string& local, bool, std::string& remote) {
            calls.push_back(std::to_string(mode) + " " + remote);
            if (mode == 6) {
                // The answer to mode 6 travels in `remote`: the name is kept when the server has
                // the file and cleared when it has not. The return value is 0 either way.
                if (!fs::exists(server / remote))
                    remote.clear();
                return 0;
            }
            if (mode != 4 || failUpload(remote))
                return -1;
            // Overwriting is allowed, so a resend that ignored a file still on the server would
            // replace it, and the tests notice that by comparing contents.
            fs::copy_file(local, server / remote, fs::copy_options::overwrite_existing);
            return 0;
        };
    }
};

class ShopDeliveryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // "Shared" is not among these folders, so a delivery to `exportFolder` has to create it.
        for (const char* name : {"LastExp", "Temp", "Archiv", "server"})
            fs::create_directories(folder / name);
        // The empty last part gives the path a trailing separator, so a file name can be appended
        // directly, as in `options.tempFolder + "EXPFILE.S3P"`. `exportFolder` has no such
        // separator.
        options.lastExportFolder = (folder / "LastExp" / "").string();
        options.tempFolder = (folder / "Temp" / "").string();
        options.archiveFolder = (folder / "Archiv" / "").string();
        options.agendaCode = "PRO";
        options.shopName = "Prodejna Brno";
        options.exportFolder = (folder / "Shared").string();
        options.emailAddress = "centrala@example.cz";
        options.fileName = "2026-12-14-PROD7-3.S3P";
        writeBytes(lastFile(), "the transfer file");
        ftp.server = folder / "server";
    }

    fs::path lastFile() const { return folder / "LastExp" / "EXPFILE.S3P"; }
    // The archive table's rows as "FileName>FTPName".
    std::vector<std::string> archiveRows() const {
        return SendArchiveRows(SendArchiveTableFile(options));
    }
    // Delivers the current "EXPFILE.S3P" by FTP under `name`.
    int upload(const std::string& name, const std::string& content) {
        writeBytes(lastFile(), content);
        options.route = DeliveryRoute::Ftp;
        options.fileName = name;
        ShopDeliveryServices services;
        services.ftp = ftp.runner();
        // Cleared so that texts of an earlier delivery cannot satisfy a check on this one. The
        // route and file name set above stay in `options` for later calls.
        results = {};
        return DeliverSalesFile(options, services, reporter, results);
    }

    // Declaration order matters: `reporter` is initialized from `folder` and `ui`, so both must
    // stand before it.
    testing::TempFolder folder;
    ShopDeliveryOptions options;
    velorin::test::ScriptedUserInterface ui;
    Reporter reporter{folder.path() / "VlrPLog.txt", ui};
    ResultTexts results;
    FolderFtp ftp;
};

TEST_F(ShopDeliveryTest, SaveToFolderNamesTheFileAndCreatesTheFolder) {
    ASSERT_EQ(SaveToFolder(options, reporter, results), 0) << reporter.logText();
    const fs::path saved = folder / "Shared" / "2026-12-14-PROD7-3.S3P";
    EXPECT_EQ(readBytes(saved), "the transfer file");
    EXPECT_EQ(results.text2, "Byl vytvořen přenosový soubor a uložen do následující složky:");
    EXPECT_EQ(results.text3, saved.string());

    // The last file again: no new name, the copy keeps the stored name.
    options.fileName.clear();
    options.lastFileAgain = true;
    ASSERT_EQ(SaveToFolder(options, reporter, results), 0);
    EXPECT_TRUE(fs::exists(folder / "Shared" / "EXPFILE.S3P"));
    EXPECT_EQ(results.text2, "Poslední přenosový soubor byl uložen do složky:");
    EXPECT_EQ(results.text3, (folder / "Shared" / "EXPFILE.S3P").string());
}

TEST_F(ShopDeliveryTest, AFolderThatCannotTakeTheFileIsReported) {
    // A plain file stands where the folder should be, so the copy fails whatever rights the test
    // runs with.
    writeBytes(folder / "NotAFolder", "");
    options.exportFolder = (folder / "NotAFolder").string();
    EXPECT_EQ(SaveToFolder(options, reporter, results), -1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Při kopírování z " + lastFile().string() + " na " +
                                       (folder / "NotAFolder" / options.fileName).string() +
                                       " došlo k chybě.");
    EXPECT_TRUE(reporter.errorFlag());
    EXPECT_TRUE(results.text2.empty());
}

TEST_F(ShopDeliveryTest, TheEmailCarriesACopyUnderTheDeliveryName) {
    RecordingMail mail;
    std::string finalInfo;
    ASSERT_EQ(AttachToEmail(options, mail, reporter, results,
                            [&](const std::string& text) { finalInfo = text; }),
              0);
    ASSERT_EQ(mail.messages.size(), 1u);
    EXPECT_EQ(mail.messages[0].recipient, "centrala@example.cz");
    EXPECT_EQ(mail.messages[0].subject, "Přenosový soubor z prodejny \"Prodejna Brno\"");
    // The attachment is a copy in the temp folder, which lets it bear the delivery name while the
    // last export keeps its own.
    EXPECT_EQ(mail.messages[0].attachment, options.tempFolder + "2026-12-14-PROD7-3.S3P");
    EXPECT_EQ(readBytes(mail.messages[0].attachment), "the transfer file");
    EXPECT_EQ(results.text2, "Byl vytvořen přenosový soubor a připojen jako příloha k e-mailu.");
    EXPECT_EQ(results.text3,
              "Upozornění: vlastní odeslání e-mailu je již v režii konkrétního poštovního "
              "programu, který používáte.");
    EXPECT_EQ(finalInfo,
              "Počkejte nyní na zobrazení okna e-mailového klienta a zprávu odešlete běžným "
              "způsobem...");

    options.fileName.clear();
    options.lastFileAgain = true;
    // The callback for the closing hint may be left empty; the delivery must still succeed.
    ASSERT_EQ(AttachToEmail(options, mail, reporter, results, {}), 0);
    EXPECT_EQ(mail.messages[1].attachment, options.tempFolder + "EXPFILE.S3P");
    EXPECT_EQ(results.text2, "Poslední přenosový soubor byl připojen jako příloha k e-mailu.");

    mail.refusal = "Poštovní program \"xdg-email\" nelze spustit.";
    EXPECT_EQ(AttachToEmail(options, mail, reporter, results, {}), -1);
    EXPECT_EQ(ui.messages.back().text,
              "Přenosový soubor se nepodařilo předat poštovnímu programu.\r"
              "Poštovní program \"xdg-email\" nelze spustit.");
}

TEST_F(ShopDeliveryTest, FailedUploadsWaitInTheArchiveAndGoUpAfterTheNextSuccessInRowOrder) {
    // Each round overwrites "EXPFILE.S3P", so the archive has to keep its own copy of each failed
    // file. The copy's name is the agenda code before the delivery name: "PRO" and "F1.S3P" give
    // "PROF1.S3P", while the row's second part keeps the name for the server.
    ftp.failUpload = [](const std::string&) { return true; };
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(upload("F" + std::to_string(n) + ".S3P", "file " + std::to_string(n)), -1);
        EXPECT_EQ(ui.messages.back().text,
                  "Při nahrávání souboru " + lastFile().string() + " na FTP server (soubor F" +
                      std::to_string(n) +
                      ".S3P) došlo k chybě. Soubor se nyní uložil do pomocné složky a program "
                      "se jej pokusí odeslat na FTP při příštím exportu.");
        EXPECT_TRUE(reporter.errorFlag());
    }
    EXPECT_EQ(archiveRows(), (std::vector<std::string>{"PROF1.S3P>F1.S3P", "PROF2.S3P>F2.S3P",
                                                       "PROF3.S3P>F3.S3P"}));
    EXPECT_EQ(readBytes(folder / "Archiv" / "PROF2.S3P"), "file 2");
    // A failed delivery does not go on to the archive, so nothing has been asked yet.
    EXPECT_TRUE(ui.questions.empty());

    ftp.failUpload = [](const std::string&) { return false; };
    // The answer must be queued before the upload, because the resend question comes inside the
    // same delivery call.
    ui.queueAnswer(true);
    // Drops the three failed uploads from the record, so the list below holds only this delivery.
    ftp.calls.clear();
    ASSERT_EQ(upload("F4.S3P", "file 4"), 0);
    EXPECT_EQ(results.text2, "Byl vytvořen přenosový soubor s názvem F4.S3P");
    EXPECT_EQ(results.text3, "Přenosový soubor byl umístěn na FTP server.");
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0].text, kResendQuestion);
    // The new file goes first. Then each archive row, oldest first, has its name looked up on the
    // server with mode 6 and is uploaded with mode 4 only because the name is free.
    EXPECT_EQ(ftp.calls, (std::vector<std::string>{"4 F4.S3P", "6 F1.S3P", "4 F1.S3P", "6 F2.S3P",
                                                   "4 F2.S3P", "6 F3.S3P", "4 F3.S3P"}));
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(readBytes(ftp.server / ("F" + std::to_string(n) + ".S3P")),
                  "file " + std::to_string(n));
    EXPECT_TRUE(archiveRows().empty());
    EXPECT_FALSE(fs::exists(folder / "Archiv" / "PROF1.S3P"));
}

TEST_F(ShopDeliveryTest, ResendRules) {
    ftp.failUpload = [](const std::string&) { return true; };
    upload("A.S3P", "a");
    upload("B.S3P", "b");
    upload("C.S3P", "c");
    // A file whose name the server still holds waits; a file deleted by hand
    // loses its row.
    writeBytes(ftp.server / "A.S3P", "the central has not taken this yet");
    // Only the archived copy goes; its row stays in the table until a resend comes across it.
    fs::remove(folder / "Archiv" / "PROB.S3P");

    // "No" keeps everything.
    ftp.failUpload = [](const std::string&) { return false; };
    ui.queueAnswer(false);
    EXPECT_EQ(ResendSendArchive(options, ftp.runner(), reporter), 0);
    // Declining counts as success and touches nothing: even the row whose file is gone is still
    // there.
    EXPECT_EQ(archiveRows().size(), 3u);

    // Automatic mode sends without asking.
    reporter.setAutomaticMode(true);
    // Forgets the question answered above, so that the check for no questions sees this resend
    // alone.
    ui.clearRecords();
    EXPECT_EQ(ResendSendArchive(options, ftp.runner(), reporter), 0);
    EXPECT_TRUE(ui.questions.empty());
    // The three rows end differently: A is held back by its name on the server, B is dropped for
    // want of a file, C is sent. A waiting row neither stops the rows after it nor makes the
    // result a failure.
    EXPECT_EQ(archiveRows(), (std::vector<std::string>{"PROA.S3P>A.S3P"}));
    EXPECT_EQ(readBytes(ftp.server / "C.S3P"), "c");
    EXPECT_EQ(readBytes(ftp.server / "A.S3P"), "the central has not taken this yet");

    // A failed upload while resending ends the step; the rest waits.
    fs::remove(ftp.server / "A.S3P");
    // With A gone from the server its name is free, so the resend now reaches the upload and fails
    // there. The row must survive that.
    ftp.failUpload = [](const std::string&) { return true; };
    EXPECT_EQ(ResendSendArchive(options, ftp.runner(), reporter), -1);
    EXPECT_EQ(archiveRows(), (std::vector<std::string>{"PROA.S3P>A.S3P"}));
    EXPECT_NE(reporter.logText().find("Při nahrávání archivního souboru " +
                                      (folder / "Archiv" / "PROA.S3P").string() +
                                      " na FTP server (soubor A.S3P) došlo k chybě."),
              std::string::npos);
}

// The archive name of the second file is already taken, so "2~" goes between agenda code and name:
// "PRO2~PRODEJ.S3P". Both rows keep "PRODEJ.S3P" as the name for the server.
TEST_F(ShopDeliveryTest, TwoFailedUploadsOfOneNameKeepBothFiles) {
    ftp.failUpload = [](const std::string&) { return true; };
    upload("PRODEJ.S3P", "first");
    upload("PRODEJ.S3P", "second");
    EXPECT_EQ(archiveRows(),
              (std::vector<std::string>{"PROPRODEJ.S3P>PRODEJ.S3P", "PRO2~PRODEJ.S3P>PRODEJ.S3P"}));
    EXPECT_EQ(readBytes(folder / "Archiv" / "PROPRODEJ.S3P"), "first");
    EXPECT_EQ(readBytes(folder / "Archiv" / "PRO2~PRODEJ.S3P"), "second");

    // The second waits until the central has taken the first.
    ftp.failUpload = [](const std::string&) { return false; };
    reporter.setAutomaticMode(true);
    // One pass meets both rows: the first goes up, and the lookup for the second then finds that
    // very name on the server, so the second stays and the result is still 0.
    EXPECT_EQ(ResendSendArchive(options, ftp.runner(), reporter), 0);
    EXPECT_EQ(readBytes(ftp.server / "PRODEJ.S3P"), "first");
    EXPECT_EQ(archiveRows(), (std::vector<std::string>{"PRO2~PRODEJ.S3P>PRODEJ.S3P"}));
    // Removing the file stands for the central taking it, which frees the name for the second.
    fs::remove(ftp.server / "PRODEJ.S3P");
    EXPECT_EQ(ResendSendArchive(options, ftp.runner(), reporter), 0);
    EXPECT_EQ(readBytes(ftp.server / "PRODEJ.S3P"), "second");
    EXPECT_TRUE(archiveRows().empty());
}

// The real FTP module against the test server: a dropped upload lands in
// the archive, and the next upload to a working server sends it after.
TEST_F(ShopDeliveryTest, ADroppedUploadIsKeptAndResentThroughTheRealModule) {
    const fs::path settings = folder / "VlrPSet.ini";
    ShopDeliveryServices services;
    // The runner builds a new module from the settings file on each call, so rewriting that file
    // later is enough to move the same `services` to another server.
    services.ftp = velorin::test::ModuleFtpRunner(reporter, settings);
    options.route = DeliveryRoute::Ftp;
    reporter.setAutomaticMode(true);

    velorin::test::FtpTestServerOptions dropping;
    dropping.dropUploadAfter = 16 * 1024;
    velorin::test::FtpTestServer broken(dropping);
    ASSERT_TRUE(broken.running()) << broken.error();
    ASSERT_TRUE(velorin::test::UseFtpTestServer(settings, broken));
    // The file is sixteen times the drop limit, 256 KB against 16 KB, so the upload breaks off
    // well before its end.
    const std::string first(256 * 1024, 'a');
    writeBytes(lastFile(), first);
    options.fileName = "2026-12-14-PROD7-1.S3P";
    EXPECT_EQ(DeliverSalesFile(options, services, reporter, results), -1);
    // The broken upload must not leave a partial file under the delivery name, since a resend
    // would take that name as still occupied and wait.
    EXPECT_FALSE(fs::exists(broken.root() / options.fileName));
    EXPECT_EQ(archiveRows(),
              (std::vector<std::string>{"PRO2026-12-14-PROD7-1.S3P>2026-12-14-PROD7-1.S3P"}));

    velorin::test::FtpTestServer server;
    ASSERT_TRUE(server.running()) << server.error();
    ASSERT_TRUE(velorin::test::UseFtpTestServer(settings, server));
    writeBytes(lastFile(), "second");
    options.fileName = "2026-12-14-PROD7-2.S3P";
    // Automatic mode answers for the user, so this single call uploads the second file and then
    // the archived first one, whose full content is compared below.
    ASSERT_EQ(DeliverSalesFile(options, services, reporter, results), 0) << reporter.logText();
    EXPECT_EQ(readBytes(server.root() / "2026-12-14-PROD7-2.S3P"), "second");
    EXPECT_EQ(readBytes(server.root() / "2026-12-14-PROD7-1.S3P"), first);
    EXPECT_TRUE(archiveRows().empty());
}

}  // namespace
}  // namespace velorin::shop::test
