// Deliveries of the central's transfer file (folder, e-mail through a
// recording mail command, FTP against a real test server), the FTP fetch of
// a shop file and the cleanup after an import.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "central/transport/CentralDelivery.h"
#include "central/transport/WaitingFiles.h"
#include "common/ftp/FtpModule.h"
#include "common/ftp/FtpSettings.h"
#include "common/ini/IniFile.h"
#include "common/mail/CommandMailHandOver.h"
#include "common/mail/RecordingMailCommand.h"  // tests/common/mail
#include "support/ModuleFtpRunner.h"
#include "support/ScriptedUserInterface.h"
#include "support/TestServers.h"

namespace velorin::central {
namespace {

namespace fs = std::filesystem;

// A missing file reads as an empty string, so comparing the result with a non-empty text also
// checks that the file exists.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Binary mode keeps the bytes as given on any platform, and truncation makes a second call replace
// the content instead of adding to it.
void writeFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class CentralDeliveryTest : public ::testing::Test {
  protected:
    // Prepares a finished export and a shop card with a folder and an e-mail address filled in.
    // Neither UlozitDoSl nor NahratNaFTP is set here: a test picks its route by setting one of
    // them, and the e-mail test uses the card as it stands.
    void SetUp() override {
        for (const char* name : {"Temp", "LastExp", "Agenda", "Shared"}) {
            fs::create_directories(folder.path() / name);
        }
        context.tempFolder = (folder.path() / "Temp").string() + "/";
        context.lastExportFolder = (folder.path() / "LastExp").string() + "/";
        context.agendaFolder = (folder.path() / "Agenda").string() + "/";
        writeFile(lastFile(), "the transfer file");
        target.Nazev = "Prodejna Brno";
        target.NazevSoub = "PRODEJNA1.S3C";
        target.ExpSlozka = (folder.path() / "Shared").string();
        target.EmailAdr = "brno@example.cz";
    }

    // The source of the deliveries. The shop receives it under the card's NazevSoub instead, so
    // EXPFILE.S3C should not turn up at the destination.
    fs::path lastFile() const { return fs::path(context.lastExportFolder) / "EXPFILE.S3C"; }
    // Checks for an empty list first because back() on an empty vector is undefined; the
    // assertions print this text even when no message was shown.
    std::string lastMessage() const {
        return ui.messages.empty() ? std::string() : ui.messages.back().text;
    }

    // Keep folder and ui above reporter: its initialiser uses both, and members are built in this
    // order. Destruction runs the other way round, so the folder outlives the reporter that logs
    // into it.
    testing::TempFolder folder;
    CentralContext context;
    test::ScriptedUserInterface ui;
    Reporter reporter{folder.path() / "VlrCLog.txt", ui};
    DeliveryTarget target;
    ResultTexts results;
};

TEST_F(CentralDeliveryTest, FolderDeliveryReplacesAFileOfTheSameName) {
    const fs::path delivered = folder.path() / "Shared" / "PRODEJNA1.S3C";
    // The name is already occupied and changesOnly is left alone, so the older content has to give
    // way without a question.
    writeFile(delivered, "an older file of another shop");
    target.UlozitDoSl = true;
    ASSERT_EQ(DeliverExport(context, target, {}, reporter, results), Outcome::Done)
        << lastMessage();
    EXPECT_EQ(readFile(delivered), "the transfer file");
    EXPECT_EQ(results.text2, "Byl vytvořen přenosový soubor a uložen do následující složky:");
    EXPECT_EQ(results.text3, delivered.string());
    // The folder may be given with its trailing separator too.
    target.ExpSlozka += "/";
    // This call goes straight to DeliverToFolder, without the choice of route in DeliverExport.
    // The reported path must equal the first one, which means that the extra slash is not doubled.
    ASSERT_EQ(DeliverToFolder(context, target, reporter, results), Outcome::Done);
    EXPECT_EQ(results.text3, delivered.string());
}

// A changes-only file holds only what changed since the last export: it never
// replaces the earlier file the shop has not taken. In automatic mode it
// waits, queued behind older files of its name, and each reaches the folder
// or the FTP server in order at a later delivery once the name is free.
TEST_F(CentralDeliveryTest, AChangesOnlyFileNeverReplacesOneTheShopHasNotTaken) {
    context.programFolder = (folder.path() / "VLN_CEN").string() + "/";
    context.agendaCode = "CEN";
    // In automatic mode nobody can answer a question, so an occupied name has to lead to waiting.
    // The check for no questions at the end of each pass depends on this.
    reporter.setAutomaticMode(true);
    target.changesOnly = true;
    const fs::path server = folder.path() / "server";
    fs::create_directories(server);
    DeliveryServices services;
    // Stands in for the FTP server with a plain folder. Mode 6 asks whether a name is taken: it
    // returns Done either way and answers through `remote`, which is cleared when the file is
    // absent. Other modes copy the file, and only mode 4 reports success, so an upload in an
    // unexpected mode fails the test. The copy overwrites on purpose: a delivery that skipped the
    // mode 6 question would destroy an earlier file, and `taken` would show the gap.
    services.ftp = [&server](int mode, const std::string& local, bool, std::string& remote) {
        if (mode == 6) {
            if (!fs::exists(server / remote))
                remote.clear();
            return Outcome::Done;
        }
        fs::copy_file(local, server / remote, fs::copy_options::overwrite_existing);
        return mode == 4 ? Outcome::Done : Outcome::Failed;
    };
    // Runs the same sequence over both routes. Each pass must end with an empty queue, which the
    // HasWaitingFile check confirms.
    for (const bool byFtp : {false, true}) {
        SCOPED_TRACE(byFtp ? "FTP" : "folder");
        target.UlozitDoSl = !byFtp;
        target.NahratNaFTP = byFtp;
        const fs::path delivered = (byFtp ? server : folder.path() / "Shared") / "PRODEJNA1.S3C";
        std::vector<std::string> taken;
        // Plays one export: new content in the last-export file, then a delivery. The results are
        // reset so that the text checked later comes from the latest call and not from an earlier
        // one.
        const auto deliver = [&](const std::string& content) {
            writeFile(lastFile(), content);
            results = {};
            return DeliverExport(context, target, services, reporter, results);
        };
        // Plays the shop: it records the delivered content and removes the file, which frees the
        // name for the next one in the queue. If nothing was delivered, an empty string lands in
        // `taken` and the final comparison fails.
        const auto shopTakes = [&] {
            taken.push_back(readFile(delivered));
            fs::remove(delivered);
        };
        // Three exports without the shop taking any. The first gets the free name, the second and
        // third go to the queue, and all three return Done because waiting counts as success.
        ASSERT_EQ(deliver("changes 1"), Outcome::Done) << lastMessage();
        ASSERT_EQ(deliver("changes 2"), Outcome::Done) << lastMessage();
        ASSERT_EQ(deliver("changes 3"), Outcome::Done) << lastMessage();
        EXPECT_EQ(readFile(delivered), "changes 1");
        EXPECT_EQ(results.text2,
                  "Přenosový soubor byl uložen do pomocné složky a bude odeslán "
                  "při příštím exportu, až bude jeho název volný:");
        EXPECT_NE(reporter.logText().find("je stále soubor PRODEJNA1.S3C, který prodejna "
                                          "dosud nepřevzala. Nový přenosový soubor obsahuje jen "
                                          "změny, proto jej nepřepíše"),
                  std::string::npos)
            << reporter.logText();
        shopTakes();
        // The name is free, but the new export must not jump the queue: the oldest waiting file is
        // sent and this one joins the end.
        ASSERT_EQ(deliver("changes 4"), Outcome::Done);  // 2 goes, 3 and 4 wait
        shopTakes();
        // Without a new export, one call can place just one file, because that file occupies the
        // name again. So \"changes 3\" goes now and \"changes 4\" only after the shop has taken
        // it.
        ASSERT_EQ(DeliverWaitingFiles(context, services.ftp, reporter), Outcome::Done);
        shopTakes();
        ASSERT_EQ(DeliverWaitingFiles(context, services.ftp, reporter), Outcome::Done);
        shopTakes();
        EXPECT_EQ(taken,
                  (std::vector<std::string>{"changes 1", "changes 2", "changes 3", "changes 4"}));
        // A waiting file is looked up by destination and file name together; the shared folder is
        // part of the key only for folder delivery.
        EXPECT_FALSE(HasWaitingFile(context, {byFtp ? "" : target.ExpSlozka, "PRODEJNA1.S3C"}));
        // Queuing is normal operation, so it must not raise the error flag.
        EXPECT_FALSE(reporter.errorFlag());
        EXPECT_TRUE(ui.questions.empty());
    }

    // A full export holds everything: it replaces the file as before.
    target.changesOnly = false;
    // The last pass of the loop left the card set to FTP, and FTP wins when both switches are on,
    // so it has to be switched off for this folder delivery.
    target.NahratNaFTP = false;
    target.UlozitDoSl = true;
    writeFile(folder.path() / "Shared" / "PRODEJNA1.S3C", "changes 5");
    writeFile(lastFile(), "everything");
    ASSERT_EQ(DeliverExport(context, target, services, reporter, results), Outcome::Done);
    EXPECT_EQ(readFile(folder.path() / "Shared" / "PRODEJNA1.S3C"), "everything");
}

// Interactively the user decides whether the changes-only file replaces the
// one the shop has not taken ("Ano") or waits for the name ("Ne").
TEST_F(CentralDeliveryTest, TheUserDecidesWhetherAChangesOnlyFileReplacesAnother) {
    context.programFolder = (folder.path() / "VLN_CEN").string() + "/";
    context.agendaCode = "CEN";
    target.changesOnly = true;
    target.UlozitDoSl = true;
    const fs::path delivered = folder.path() / "Shared" / "PRODEJNA1.S3C";
    // The refusal comes first, so that the second pass also shows that a file which waited earlier
    // does not disturb a replacement.
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace);
        writeFile(delivered, "not taken yet");
        // The records are cleared so that the count of one question below belongs to this pass
        // alone. The answer must be queued before the delivery, which asks during the call.
        ui.clearRecords();
        ui.queueAnswer(replace);
        ASSERT_EQ(DeliverExport(context, target, {}, reporter, results), Outcome::Done)
            << lastMessage();
        ASSERT_EQ(ui.questions.size(), 1u);
        EXPECT_EQ(ui.questions[0].text,
                  "Ve složce " + target.ExpSlozka +
                      " je stále soubor PRODEJNA1.S3C, který prodejna dosud nepřevzala. Chcete "
                      "jej přepsat novým přenosovým souborem? Změny, které obsahuje, by "
                      "prodejna nedostala.\r\rPokud zvolíte [Ne], nový soubor se uloží do "
                      "pomocné složky a program jej odešle při příštím exportu, až tam soubor "
                      "tohoto jména nebude.");
        // The two checks belong together: after a refusal the old file stays and the new one
        // waits, after consent the new one is in place and nothing waits.
        EXPECT_EQ(readFile(delivered), replace ? "the transfer file" : "not taken yet");
        EXPECT_EQ(HasWaitingFile(context, {target.ExpSlozka, "PRODEJNA1.S3C"}), !replace);
        // Frees the name and empties the queue before the next pass. After the refusal this call
        // sends the waiting file to the folder; after the replacement there is nothing to send,
        // and the result is still Done. No FTP runner is needed because the file waits for a
        // folder.
        fs::remove(delivered);
        ASSERT_EQ(DeliverWaitingFiles(context, {}, reporter), Outcome::Done);
    }
}

TEST_F(CentralDeliveryTest, FolderDeliveryClearsPartialCopiesThatAKilledRunLeft) {
    const fs::path shared = folder.path() / "Shared";
    // Left by a run killed while copying; the other files are not ours to remove.
    writeFile(shared / "~PRODEJNA1.S3C.3141592653.part", "half a file");
    // Partial copies are recognised by a tilde, the target's name, a number and the .part ending.
    // Both 3141592653 and 17 fit that; `notes` is no number, and PRODEJNA2.S3C is another target's
    // name, so those two files must survive.
    writeFile(shared / "~PRODEJNA1.S3C.17.part", "another half");
    writeFile(shared / "~PRODEJNA2.S3C.17.part", "another shop's copy");
    writeFile(shared / "~PRODEJNA1.S3C.notes.part", "not a copy of ours");
    target.UlozitDoSl = true;
    ASSERT_EQ(DeliverExport(context, target, {}, reporter, results), Outcome::Done)
        << lastMessage();
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(shared)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory iterator gives names in no fixed order. After sorting, the tilde names come last
    // because the tilde follows the letters in ASCII.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"PRODEJNA1.S3C", "~PRODEJNA1.S3C.notes.part",
                                               "~PRODEJNA2.S3C.17.part"}));
}

TEST_F(CentralDeliveryTest, AFolderThatIsGoneFailsWithTheCopyText) {
    fs::remove_all(target.ExpSlozka);
    EXPECT_EQ(DeliverToFolder(context, target, reporter, results), Outcome::Failed);
    // The message names the full target file and not just the folder, although neither exists at
    // this point.
    EXPECT_EQ(lastMessage(), "Při kopírování z " + lastFile().string() + " na " +
                                 (folder.path() / "Shared" / "PRODEJNA1.S3C").string() +
                                 " došlo k chybě.");
    EXPECT_TRUE(reporter.errorFlag());
    // The success texts must stay empty on failure, so that a caller has no delivery to announce.
    EXPECT_TRUE(results.text2.empty());
}

TEST_F(CentralDeliveryTest, EmailDeliveryHandsTheCopyToTheMailCommand) {
    test::RecordingMailCommand recorder(folder.path());
    CommandMailHandOver mail(recorder.command());
    std::string finalInfo;
    DeliveryServices services;
    // Services hold a plain pointer to the mail object, so `mail` must live until the delivery has
    // returned. With both the folder and the FTP switch left alone, DeliverExport takes the e-mail
    // route.
    services.mail = &mail;
    services.setFinalInfoText = [&](const std::string& text) { finalInfo = text; };
    ASSERT_EQ(DeliverExport(context, target, services, reporter, results), Outcome::Done)
        << lastMessage();

    // The attachment is a copy in the temporary folder, made so that the recipient sees the card's
    // file name and not EXPFILE.S3C.
    const fs::path attachment = fs::path(context.tempFolder) / "PRODEJNA1.S3C";
    EXPECT_EQ(readFile(attachment), "the transfer file");
    // The arguments arrive as separate items, so the quotes inside the subject need no escaping.
    // The address comes last, without an option name in front of it.
    EXPECT_EQ(
        recorder.arguments(),
        (std::vector<std::string>{"--subject", "Aktualizační soubor pro prodejnu \"Prodejna Brno\"",
                                  "--attach", attachment.string(), "brno@example.cz"}));
    EXPECT_EQ(results.text2, "Byl vytvořen přenosový soubor a připojen jako příloha k e-mailu.");
    EXPECT_EQ(results.text3,
              "Upozornění: vlastní odeslání e-mailu je již v režii konkrétního "
              "poštovního programu, který používáte.");
    EXPECT_EQ(finalInfo,
              "Počkejte nyní na zobrazení okna e-mailového klienta a zprávu odešlete "
              "běžným způsobem...");
    // A lower bound, so that further calls which keep the window responsive do not break the test.
    EXPECT_GE(ui.processEventsCalls, 3);
}

TEST_F(CentralDeliveryTest, AnAddressThatReadsAsAnOptionIsNotHandedOver) {
    test::RecordingMailCommand recorder(folder.path());
    CommandMailHandOver mail(recorder.command());
    // The address is passed as a bare last argument, so a leading dash would turn it into an
    // option of the mail command. The delivery has to fail before the command is started, which
    // ran() confirms.
    target.EmailAdr = "--cc=someone@example.cz";
    EXPECT_EQ(DeliverByEmail(context, target, mail, reporter, results, {}), Outcome::Failed);
    EXPECT_TRUE(reporter.errorFlag());
    EXPECT_FALSE(recorder.ran());
}

// FTP through the headless module, as the window would run it.
class CentralFtpDeliveryTest : public CentralDeliveryTest {
  protected:
    // Must be called before runner() is used, because it puts the test server into the settings
    // file that the runner is given. The method returns void because the ASSERT macros leave the
    // function they stand in with a plain return.
    void startServer(test::FtpTestServerOptions options = {}) {
        server = std::make_unique<test::FtpTestServer>(std::move(options));
        ASSERT_TRUE(server->running()) << server->error();
        ASSERT_TRUE(test::UseFtpTestServer(context.settingsFile(), *server));
    }

    FtpRunner runner() { return test::ModuleFtpRunner(reporter, context.settingsFile()); }

    std::unique_ptr<test::FtpTestServer> server;
};

TEST_F(CentralFtpDeliveryTest, UploadsTheFileUnderTheCardsName) {
    startServer();
    target.NahratNaFTP = true;
    target.UlozitDoSl = true;  // FTP wins
    DeliveryServices services;
    services.ftp = runner();
    ASSERT_EQ(DeliverExport(context, target, services, reporter, results), Outcome::Done)
        << reporter.logText();
    EXPECT_EQ(readFile(server->root() / "PRODEJNA1.S3C"), "the transfer file");
    // The folder switch is on as well, so this shows that the FTP route replaces the folder copy
    // and does not add to it.
    EXPECT_FALSE(fs::exists(folder.path() / "Shared" / "PRODEJNA1.S3C"));
    EXPECT_EQ(results.text2, "Byl vytvořen přenosový soubor s názvem PRODEJNA1.S3C");
    EXPECT_EQ(results.text3, "Přenosový soubor byl umístěn na FTP server.");
}

TEST_F(CentralFtpDeliveryTest, ADroppedUploadFailsWithTheUploadText) {
    test::FtpTestServerOptions options;
    options.dropUploadAfter = 64 * 1024;
    startServer(options);
    // One MiB is sixteen times the limit of 64 KiB, so the connection drops in the middle of the
    // upload. The 17 bytes written by SetUp would get through before the limit.
    writeFile(lastFile(), std::string(1024 * 1024, 'x'));
    EXPECT_EQ(DeliverByFtp(context, target, runner(), reporter, results), Outcome::Failed);
    EXPECT_EQ(lastMessage(), "Při nahrávání souboru " + lastFile().string() +
                                 " na FTP server (soubor PRODEJNA1.S3C) došlo k chybě.");
    EXPECT_TRUE(reporter.errorFlag());
    EXPECT_TRUE(results.text2.empty());
}

TEST_F(CentralDeliveryTest, FetchAsksForSettingsFirstThenTakesTheFirstFreeTemporaryName) {
    int calls = 0;
    // Checks what the fetch asks of the runner and plays a successful download. `remote` works
    // both ways: it comes in as the wanted extension and goes out as the name of the file found on
    // the server.
    FtpRunner ftp = [&](int mode, const std::string& local, bool allowCancel, std::string& remote) {
        ++calls;
        EXPECT_EQ(mode, 2);
        EXPECT_TRUE(allowCancel);
        EXPECT_EQ(remote, ".S3P");
        EXPECT_EQ(local, context.tempFolder + "tmp3.s3p");
        writeFile(local, "downloaded");
        remote = "Prodejna1.s3p";
        return Outcome::Done;
    };
    FtpFetch fetched;
    // No server is set yet, so the user gets an explanation and the runner must not be called at
    // all; the counter stays at 0.
    EXPECT_EQ(FetchFromFtp(context, ftp, ui, fetched), Outcome::Failed);
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].type, MessageBoxType::Information);
    EXPECT_EQ(ui.messages[0].text,
              "Chcete-li s prodejnou komunikovat pomocí internetového FTP serveru, je nutné "
              "nejprve nastavit logovací jméno a heslo. Zvolte [Opravit] a na kartě prodejny "
              "klepněte na tlačítko [Nastavení FTP].");

    // The server name alone is enough for the next call to go ahead.
    IniFile(context.settingsFile()).WriteString("FTPSERVER", "FTPServer", "ftp.example.cz");
    // Empty files count as occupied names too. With tmp1 and tmp2 present, the first free name is
    // tmp3, which the runner above expects.
    writeFile(fs::path(context.tempFolder) / "tmp1.s3p", "");
    writeFile(fs::path(context.tempFolder) / "tmp2.s3p", "");
    ASSERT_EQ(FetchFromFtp(context, ftp, ui, fetched), Outcome::Done);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(fetched.localFile, context.tempFolder + "tmp3.s3p");
    EXPECT_EQ(fetched.remoteName, "Prodejna1.s3p");

    // A cancelled FTP window gives nothing.
    FtpRunner cancelled = [](int, const std::string&, bool, std::string&) {
        return Outcome::Failed;
    };
    // A fresh structure is needed here, since `fetched` still holds the path of the successful
    // download.
    FtpFetch none;
    EXPECT_EQ(FetchFromFtp(context, cancelled, ui, none), Outcome::Failed);
    EXPECT_TRUE(none.localFile.empty());
}

TEST_F(CentralDeliveryTest, CleanupAfterImport) {
    // fileLeft tells whether the local file still exists afterwards, remoteDeleted whether the
    // runner was asked to delete the server's copy. An empty message means that no message box may
    // appear.
    struct Case {
        const char* name;
        ImportCleanup cleanup;
        bool fileLeft;
        bool remoteDeleted;
        std::string message;
    };
    const std::string admin =
        "Administrační mód - z bezpečnostních důvodů nebude importovaný "
        "soubor smazán z disku.";
    const std::string errors =
        "Protokol obsahuje možné chybové stavy - z bezpečnostních důvodů "
        "proto nebude importovaný soubor smazán z disku.";
    // A local import file is deleted only when that is ticked and neither administration mode nor
    // errors speak against it. A fetched file is different: the local one is just a temporary copy
    // and goes in all three cases, while the tick and the errors decide about the copy on the
    // server. With errors found, the fetched file is therefore gone locally but kept on the
    // server, and the user is told.
    const std::vector<Case> cases = {
        {"local, not ticked", {.deleteFile = false}, true, false, ""},
        {"local, ticked", {.deleteFile = true}, false, false, ""},
        {"local, administration mode",
         {.deleteFile = true, .administrationMode = true},
         true,
         false,
         admin},
        {"local, errors found", {.deleteFile = true, .errorsFound = true}, true, false, errors},
        {"fetched, ticked", {.deleteFile = true, .fetchedFromFtp = true}, false, true, ""},
        {"fetched, errors found",
         {.deleteFile = true, .errorsFound = true, .fetchedFromFtp = true},
         false,
         false,
         errors},
        {"fetched, not ticked", {.fetchedFromFtp = true}, false, false, ""},
    };
    // Taken by value because the import file and remote name are filled in for each round.
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        ui.clearRecords();
        const fs::path file = fs::path(context.tempFolder) / "tmp1.s3p";
        // Written anew in each round, as the previous cleanup may have deleted it.
        writeFile(file, "imported");
        c.cleanup.importFile = file.string();
        c.cleanup.remoteName = "PRODEJNA1.S3P";
        bool deleted = false;
        // Mode 3 deletes a file on the server, so no local name is given and the user cannot
        // cancel. Being called at all sets `deleted`; rounds that expect no remote deletion fail
        // through that flag.
        FtpRunner ftp = [&](int mode, const std::string& local, bool allowCancel,
                            std::string& remote) {
            EXPECT_EQ(mode, 3);
            EXPECT_TRUE(local.empty());
            EXPECT_FALSE(allowCancel);
            EXPECT_EQ(remote, "PRODEJNA1.S3P");
            deleted = true;
            return Outcome::Done;
        };
        CleanupAfterImport(c.cleanup, ftp, reporter);
        EXPECT_EQ(fs::exists(file), c.fileLeft);
        EXPECT_EQ(deleted, c.remoteDeleted);
        if (c.message.empty()) {
            EXPECT_TRUE(ui.messages.empty());
        } else {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].text, c.message);
            EXPECT_EQ(ui.messages[0].type, MessageBoxType::Information);
        }
    }
}

}  // namespace
}  // namespace velorin::central
