// The shop's deliveries of "EXPFILE.S3P" and the send archive: folder and
// e-mail with their result texts, FTP through a scripted module and through
// the real module against the test server, and the archive's resend rules.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>

#include "SalesFixture.h"
#include "common/ftp/FtpModule.h"
#include "common/ini/IniFile.h"
#include "common/ui/Reporter.h"
#include "shop/transport/SendArchive.h"
#include "shop/transport/ShopDelivery.h"
#include "support/FailingFileWrite.h"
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
    OutcomeText handOver(const MailMessage& message) override {
        messages.push_back(message);
        return refusal.empty() ? OutcomeText::done() : OutcomeText::failure(refusal);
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

    FtpRunner runner() {
        return [this](int mode, const std::string& local, bool, std::string& remote) {
            calls.push_back(std::to_string(mode) + " " + remote);
            if (mode == 6) {
                if (!fs::exists(server / remote))
                    remote.clear();
                return Outcome::Done;
            }
            if (mode != 4 || failUpload(remote))
                return Outcome::Failed;
            fs::copy_file(local, server / remote, fs::copy_options::overwrite_existing);
            return Outcome::Done;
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
    // The rows of the files that wait for a folder, as "FileName>FTPName>Slozka".
    std::vector<std::string> folderArchiveRows() const {
        std::vector<std::string> rows;
        if (!fs::exists(FolderSendArchiveTableFile(options)))
            return rows;
        MemTable table(FolderSendArchiveLayout());
        table.loadFromFile(FolderSendArchiveTableFile(options));
        for (const Record& row : table.records())
            rows.push_back(row.asString("FileName") + ">" + row.asString("FTPName") + ">" +
                           row.asString("Slozka"));
        return rows;
    }
    // Delivers the current "EXPFILE.S3P" by FTP under `name`.
    Outcome upload(const std::string& name, const std::string& content) {
        writeBytes(lastFile(), content);
        options.route = DeliveryRoute::Ftp;
        options.fileName = name;
        ShopDeliveryServices services;
        services.ftp = ftp.runner();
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
    ASSERT_EQ(SaveToFolder(options, reporter, results), Outcome::Done) << reporter.logText();
    const fs::path saved = folder / "Shared" / "2026-12-14-PROD7-3.S3P";
    EXPECT_EQ(readBytes(saved), "the transfer file");
    EXPECT_EQ(results.text2, "Byl vytvořen přenosový soubor a uložen do následující složky:");
    EXPECT_EQ(results.text3, saved.string());

    // The last file again: no new name, the copy keeps the stored name.
    options.fileName.clear();
    options.lastFileAgain = true;
    ASSERT_EQ(SaveToFolder(options, reporter, results), Outcome::Done);
    EXPECT_TRUE(fs::exists(folder / "Shared" / "EXPFILE.S3P"));
    EXPECT_EQ(results.text2, "Poslední přenosový soubor byl uložen do složky:");
    EXPECT_EQ(results.text3, (folder / "Shared" / "EXPFILE.S3P").string());
}

TEST_F(ShopDeliveryTest, AFolderThatCannotTakeTheFileIsReported) {
    writeBytes(folder / "NotAFolder", "");
    options.exportFolder = (folder / "NotAFolder").string();
    EXPECT_EQ(SaveToFolder(options, reporter, results), Outcome::Failed);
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
              Outcome::Done);
    ASSERT_EQ(mail.messages.size(), 1u);
    EXPECT_EQ(mail.messages[0].recipient, "centrala@example.cz");
    EXPECT_EQ(mail.messages[0].subject, "Přenosový soubor z prodejny \"Prodejna Brno\"");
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
    ASSERT_EQ(AttachToEmail(options, mail, reporter, results, {}), Outcome::Done);
    EXPECT_EQ(mail.messages[1].attachment, options.tempFolder + "EXPFILE.S3P");
    EXPECT_EQ(results.text2, "Poslední přenosový soubor byl připojen jako příloha k e-mailu.");

    mail.refusal = "Poštovní program \"xdg-email\" nelze spustit.";
    EXPECT_EQ(AttachToEmail(options, mail, reporter, results, {}), Outcome::Failed);
    EXPECT_EQ(ui.messages.back().text,
              "Přenosový soubor se nepodařilo předat poštovnímu programu.\r"
              "Poštovní program \"xdg-email\" nelze spustit.");
}

TEST_F(ShopDeliveryTest, FailedUploadsWaitInTheArchiveAndGoUpAfterTheNextSuccessInRowOrder) {
    ftp.failUpload = [](const std::string&) { return true; };
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(upload("F" + std::to_string(n) + ".S3P", "file " + std::to_string(n)),
                  Outcome::Failed);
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
    EXPECT_TRUE(ui.questions.empty());

    ftp.failUpload = [](const std::string&) { return false; };
    ui.queueAnswer(true);
    ftp.calls.clear();
    ASSERT_EQ(upload("F4.S3P", "file 4"), Outcome::Done);
    EXPECT_EQ(results.text2, "Byl vytvořen přenosový soubor s názvem F4.S3P");
    EXPECT_EQ(results.text3, "Přenosový soubor byl umístěn na FTP server.");
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0].text, kResendQuestion);
    // The new file's name is looked up before it goes up (it never replaces
    // a file the central has not taken).
    EXPECT_EQ(ftp.calls,
              (std::vector<std::string>{"6 F4.S3P", "4 F4.S3P", "6 F1.S3P", "4 F1.S3P", "6 F2.S3P",
                                        "4 F2.S3P", "6 F3.S3P", "4 F3.S3P"}));
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(readBytes(ftp.server / ("F" + std::to_string(n) + ".S3P")),
                  "file " + std::to_string(n));
    EXPECT_TRUE(archiveRows().empty());
    EXPECT_FALSE(fs::exists(folder / "Archiv" / "PROF1.S3P"));
}

TEST_F(ShopDeliveryTest, ResendRules) {
    ftp.failUpload = [](const std::string&) { return true; };
    static_cast<void>(upload("A.S3P", "a"));
    static_cast<void>(upload("B.S3P", "b"));
    static_cast<void>(upload("C.S3P", "c"));
    // A file whose name the server still holds waits; a file deleted by hand
    // loses its row.
    writeBytes(ftp.server / "A.S3P", "the central has not taken this yet");
    fs::remove(folder / "Archiv" / "PROB.S3P");

    // "No" keeps everything.
    ftp.failUpload = [](const std::string&) { return false; };
    ui.queueAnswer(false);
    EXPECT_EQ(ResendSendArchive(options, ftp.runner(), reporter), Outcome::Done);
    EXPECT_EQ(archiveRows().size(), 3u);

    // Automatic mode sends without asking.
    reporter.setAutomaticMode(true);
    ui.clearRecords();
    EXPECT_EQ(ResendSendArchive(options, ftp.runner(), reporter), Outcome::Done);
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_EQ(archiveRows(), (std::vector<std::string>{"PROA.S3P>A.S3P"}));
    EXPECT_EQ(readBytes(ftp.server / "C.S3P"), "c");
    EXPECT_EQ(readBytes(ftp.server / "A.S3P"), "the central has not taken this yet");

    // A failed upload while resending ends the step; the rest waits.
    fs::remove(ftp.server / "A.S3P");
    ftp.failUpload = [](const std::string&) { return true; };
    EXPECT_EQ(ResendSendArchive(options, ftp.runner(), reporter), Outcome::Failed);
    EXPECT_EQ(archiveRows(), (std::vector<std::string>{"PROA.S3P>A.S3P"}));
    EXPECT_NE(reporter.logText().find("Při nahrávání archivního souboru " +
                                      (folder / "Archiv" / "PROA.S3P").string() +
                                      " na FTP server (soubor A.S3P) došlo k chybě."),
              std::string::npos);
}

TEST_F(ShopDeliveryTest, TwoFailedUploadsOfOneNameKeepBothFiles) {
    ftp.failUpload = [](const std::string&) { return true; };
    static_cast<void>(upload("PRODEJ.S3P", "first"));
    static_cast<void>(upload("PRODEJ.S3P", "second"));
    EXPECT_EQ(archiveRows(),
              (std::vector<std::string>{"PROPRODEJ.S3P>PRODEJ.S3P", "PRO2~PRODEJ.S3P>PRODEJ.S3P"}));
    EXPECT_EQ(readBytes(folder / "Archiv" / "PROPRODEJ.S3P"), "first");
    EXPECT_EQ(readBytes(folder / "Archiv" / "PRO2~PRODEJ.S3P"), "second");

    // The second waits until the central has taken the first.
    ftp.failUpload = [](const std::string&) { return false; };
    reporter.setAutomaticMode(true);
    EXPECT_EQ(ResendSendArchive(options, ftp.runner(), reporter), Outcome::Done);
    EXPECT_EQ(readBytes(ftp.server / "PRODEJ.S3P"), "first");
    EXPECT_EQ(archiveRows(), (std::vector<std::string>{"PRO2~PRODEJ.S3P>PRODEJ.S3P"}));
    fs::remove(ftp.server / "PRODEJ.S3P");
    EXPECT_EQ(ResendSendArchive(options, ftp.runner(), reporter), Outcome::Done);
    EXPECT_EQ(readBytes(ftp.server / "PRODEJ.S3P"), "second");
    EXPECT_TRUE(archiveRows().empty());
}

// A fixed file name (a scheduler's "/ESOUBOR PRODEJ.S3P") while the central
// is slow to take the files: in automatic mode no file the central has not
// taken is ever replaced. A newer file waits in the send archive, queued
// behind the older ones of its name, and each reaches the folder, in order,
// when the name is free at a later delivery.
TEST_F(ShopDeliveryTest, AFolderFileTheCentralHasNotTakenIsNeverReplaced) {
    reporter.setAutomaticMode(true);
    options.route = DeliveryRoute::Folder;
    options.fileName = "PRODEJ.S3P";
    const fs::path shared = folder / "Shared" / "PRODEJ.S3P";
    const auto deliver = [&](const std::string& content) {
        writeBytes(lastFile(), content);
        results = {};
        return DeliverSalesFile(options, {}, reporter, results);
    };
    std::vector<std::string> taken;  // what the central took, in order
    const auto centralTakes = [&] {
        taken.push_back(readBytes(shared));
        fs::remove(shared);
    };

    ASSERT_EQ(deliver("transfer 1"), Outcome::Done) << reporter.logText();
    ASSERT_EQ(deliver("transfer 2"), Outcome::Done) << reporter.logText();
    EXPECT_EQ(readBytes(shared), "transfer 1");
    EXPECT_EQ(results.text3, shared.string());
    EXPECT_NE(reporter.logText().find("Ve složce " + options.exportFolder +
                                      " je stále soubor PRODEJ.S3P, který skladová centrála "
                                      "dosud nepřevzala. Nový přenosový soubor se proto uložil "
                                      "do pomocné složky"),
              std::string::npos)
        << reporter.logText();
    ASSERT_EQ(deliver("transfer 3"), Outcome::Done);
    EXPECT_EQ(folderArchiveRows(),
              (std::vector<std::string>{"PROPRODEJ.S3P>PRODEJ.S3P>" + options.exportFolder,
                                        "PRO2~PRODEJ.S3P>PRODEJ.S3P>" + options.exportFolder}));
    EXPECT_TRUE(archiveRows().empty()) << "nothing waits for the FTP server";
    centralTakes();
    ASSERT_EQ(deliver("transfer 4"), Outcome::Done);  // 2 goes in, 3 and 4 wait
    EXPECT_EQ(readBytes(shared), "transfer 2");
    centralTakes();
    ASSERT_EQ(ResendFolderArchive(options, reporter), Outcome::Done);  // a run with nothing new
    centralTakes();
    ASSERT_EQ(ResendFolderArchive(options, reporter), Outcome::Done);
    centralTakes();
    EXPECT_EQ(ResendFolderArchive(options, reporter), Outcome::Done);
    EXPECT_FALSE(fs::exists(shared));
    EXPECT_EQ(taken,
              (std::vector<std::string>{"transfer 1", "transfer 2", "transfer 3", "transfer 4"}));
    EXPECT_TRUE(folderArchiveRows().empty());
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_FALSE(reporter.errorFlag());
    // Waiting for the folder never involves the FTP server's archive run.
    EXPECT_TRUE(ftp.calls.empty());
}

// Interactively the user decides: "Ano" replaces the file, "Ne" keeps the
// new one in the send archive; for the folder and for the FTP server alike.
TEST_F(ShopDeliveryTest, TheUserDecidesWhetherAFileNotTakenYetIsReplaced) {
    struct Case {
        DeliveryRoute route;
        bool replace;
    };
    for (const Case c : {Case{DeliveryRoute::Folder, true}, Case{DeliveryRoute::Folder, false},
                         Case{DeliveryRoute::Ftp, true}, Case{DeliveryRoute::Ftp, false}}) {
        const bool byFolder = c.route == DeliveryRoute::Folder;
        SCOPED_TRACE(std::string(byFolder ? "folder " : "FTP ") + (c.replace ? "Ano" : "Ne"));
        fs::remove_all(folder / "Archiv");
        fs::create_directories(folder / "Archiv");
        const fs::path there = (byFolder ? folder / "Shared" : ftp.server) /
                               ("P" + std::to_string(c.replace) + ".S3P");
        fs::create_directories(there.parent_path());
        writeBytes(there, "not taken yet");
        writeBytes(lastFile(), "the new file");
        options.route = c.route;
        options.fileName = there.filename().string();
        ui.clearRecords();
        ui.queueAnswer(c.replace);
        ShopDeliveryServices services;
        services.ftp = ftp.runner();
        EXPECT_EQ(DeliverSalesFile(options, services, reporter, results), Outcome::Done)
            << reporter.logText();
        ASSERT_FALSE(ui.questions.empty());
        EXPECT_EQ(ui.questions[0].text,
                  std::string(byFolder ? "Ve složce " + options.exportFolder : "Na FTP serveru") +
                      " je stále soubor " + options.fileName +
                      ", který skladová centrála dosud nepřevzala. Chcete jej přepsat novým "
                      "přenosovým souborem?\r\rPokud zvolíte [Ne], nový soubor se uloží do "
                      "pomocné složky a program jej odešle při příštím exportu, až tam soubor "
                      "tohoto jména nebude.");
        EXPECT_EQ(readBytes(there), c.replace ? "the new file" : "not taken yet");
        EXPECT_EQ((byFolder ? folderArchiveRows() : archiveRows()).size(), c.replace ? 0u : 1u);
    }
}

// The FTP server in automatic mode: the file waits in the archive while the
// server holds its name, and goes up at the next upload, before the newer one
// of the same name, which then waits in its turn.
TEST_F(ShopDeliveryTest, AnUploadNeverReplacesAFileTheCentralHasNotTaken) {
    reporter.setAutomaticMode(true);
    EXPECT_EQ(upload("PRODEJ.S3P", "transfer 1"), Outcome::Done);
    EXPECT_EQ(upload("PRODEJ.S3P", "transfer 2"), Outcome::Done);
    EXPECT_EQ(readBytes(ftp.server / "PRODEJ.S3P"), "transfer 1");
    EXPECT_NE(reporter.logText().find("Na FTP serveru je stále soubor PRODEJ.S3P, který "
                                      "skladová centrála dosud nepřevzala."),
              std::string::npos)
        << reporter.logText();
    EXPECT_EQ(archiveRows(), (std::vector<std::string>{"PROPRODEJ.S3P>PRODEJ.S3P"}));
    fs::remove(ftp.server / "PRODEJ.S3P");  // the central takes transfer 1
    EXPECT_EQ(upload("PRODEJ.S3P", "transfer 3"), Outcome::Done);
    EXPECT_EQ(readBytes(ftp.server / "PRODEJ.S3P"), "transfer 2");
    EXPECT_EQ(archiveRows().size(), 1u);
    fs::remove(ftp.server / "PRODEJ.S3P");
    EXPECT_EQ(ResendSendArchive(options, ftp.runner(), reporter), Outcome::Done);
    EXPECT_EQ(readBytes(ftp.server / "PRODEJ.S3P"), "transfer 3");
    EXPECT_TRUE(archiveRows().empty());
    EXPECT_FALSE(reporter.errorFlag());
}

// A full disk where the folder is: the delivery fails and says so, the file
// waits in the send archive as a failed upload does, and the next delivery to
// the folder saves it there first.
TEST_F(ShopDeliveryTest, AFolderDeliveryThatFailedIsSavedAtTheNextOne) {
    reporter.setAutomaticMode(true);
    options.route = DeliveryRoute::Folder;
    options.fileName = "2026-12-14-PROD7-1.S3P";
    writeBytes(lastFile(), "transfer 1");
    {
        const velorin::testing::FailingFileWrite full(AtomicWriteStep::Write, ENOSPC);
        EXPECT_EQ(DeliverSalesFile(options, {}, reporter, results), Outcome::Failed);
    }
    EXPECT_TRUE(reporter.errorFlag());
    EXPECT_NE(reporter.logText().find("Při kopírování z " + lastFile().string() + " na " +
                                      (folder / "Shared" / options.fileName).string() +
                                      " došlo k chybě."),
              std::string::npos);
    EXPECT_FALSE(fs::exists(folder / "Shared" / options.fileName));
    EXPECT_EQ(folderArchiveRows().size(), 1u);

    // The next export replaces "EXPFILE.S3P"; the first file is not lost.
    options.fileName = "2026-12-15-PROD7-2.S3P";
    writeBytes(lastFile(), "transfer 2");
    ASSERT_EQ(DeliverSalesFile(options, {}, reporter, results), Outcome::Done)
        << reporter.logText();
    EXPECT_EQ(readBytes(folder / "Shared" / "2026-12-14-PROD7-1.S3P"), "transfer 1");
    EXPECT_EQ(readBytes(folder / "Shared" / "2026-12-15-PROD7-2.S3P"), "transfer 2");
    EXPECT_TRUE(folderArchiveRows().empty());
}

// The real FTP module against the test server: a dropped upload lands in
// the archive, and the next upload to a working server sends it after.
TEST_F(ShopDeliveryTest, ADroppedUploadIsKeptAndResentThroughTheRealModule) {
    const fs::path settings = folder / "VlrPSet.ini";
    ShopDeliveryServices services;
    services.ftp = velorin::test::ModuleFtpRunner(reporter, settings);
    options.route = DeliveryRoute::Ftp;
    reporter.setAutomaticMode(true);

    velorin::test::FtpTestServerOptions dropping;
    dropping.dropUploadAfter = 16 * 1024;
    velorin::test::FtpTestServer broken(dropping);
    ASSERT_TRUE(broken.running()) << broken.error();
    ASSERT_TRUE(velorin::test::UseFtpTestServer(settings, broken));
    const std::string first(256 * 1024, 'a');
    writeBytes(lastFile(), first);
    options.fileName = "2026-12-14-PROD7-1.S3P";
    EXPECT_EQ(DeliverSalesFile(options, services, reporter, results), Outcome::Failed);
    EXPECT_FALSE(fs::exists(broken.root() / options.fileName));
    EXPECT_EQ(archiveRows(),
              (std::vector<std::string>{"PRO2026-12-14-PROD7-1.S3P>2026-12-14-PROD7-1.S3P"}));

    velorin::test::FtpTestServer server;
    ASSERT_TRUE(server.running()) << server.error();
    ASSERT_TRUE(velorin::test::UseFtpTestServer(settings, server));
    writeBytes(lastFile(), "second");
    options.fileName = "2026-12-14-PROD7-2.S3P";
    ASSERT_EQ(DeliverSalesFile(options, services, reporter, results), Outcome::Done)
        << reporter.logText();
    EXPECT_EQ(readBytes(server.root() / "2026-12-14-PROD7-2.S3P"), "second");
    EXPECT_EQ(readBytes(server.root() / "2026-12-14-PROD7-1.S3P"), first);
    EXPECT_TRUE(archiveRows().empty());
}

}  // namespace
}  // namespace velorin::shop::test
