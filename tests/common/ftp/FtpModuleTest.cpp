// The FTP tasks (modes 1-6) and their settings, headless, against a real
// pyftpdlib server on loopback.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "FakeCredentialStore.h"
#include "common/ftp/FtpModule.h"
#include "common/ini/IniFile.h"
#include "common/ui/Reporter.h"
#include "support/ScriptedUserInterface.h"
#include "support/TestServers.h"

namespace velorin {
namespace {

using Step = FtpModule::Step;
using test::FtpTestServer;
using test::FtpTestServerOptions;

// A failed connection message has to end with this sentence, after an empty line.
const std::string kHint =
    "Zkontrolujte nastavení připojení k FTP serveru (hodnoty získáte u svého správce sítě).";

// A missing file reads as an empty string, so content checks fail without an exception.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the FTP tasks without any window: settings go through a real file, messages and questions
// end up in `ui`, and passwords in a fake store. The module reads its settings from the file, so a
// test that changes `settings` has to call writeSettings() before run().
class FtpModuleTest : public ::testing::Test {
  protected:
    // The server is created from the options during construction, so a derived fixture has to hand
    // them over here; SetUp would be too late.
    explicit FtpModuleTest(FtpTestServerOptions options = {}) : server(std::move(options)) {}

    void SetUp() override {
        ASSERT_TRUE(server.running()) << server.error();
        settings.server = "127.0.0.1";
        settings.port = server.port();
        settings.user = server.user();
        settings.password = server.password();
        writeSettings();
    }

    // Returns void because ASSERT_EQ leaves the function with a plain return. Saving with the
    // store puts a reference to the password into the file instead of the password.
    void writeSettings() {
        IniFile ini(settingsFile());
        ASSERT_EQ(saveFtpSettings(ini, settings, &store).outcome, Outcome::Done);
    }

    std::filesystem::path settingsFile() const { return folder.path() / "VlrCSet.ini"; }
    std::filesystem::path localFile() const { return folder.path() / "local.S3C"; }

    // The timeouts, mode, file paths and remote name are all set before start(), which carries out
    // the task with them. The caller keeps the module, so it can go on with the list or the
    // settings page.
    Step run(FtpModule& module, int mode, const std::string& remote) {
        FtpTimeouts timeouts;
        timeouts.connectSeconds = 10;
        timeouts.responseSeconds = 10;
        timeouts.stallSeconds = 10;
        module.setTimeouts(timeouts);
        module.setMode(mode);
        module.setSettingsFile(settingsFile());
        module.setLocalPath(localFile());
        module.setRemoteName(remote);
        return module.start();
    }

    // Runs one mode; returns the step and leaves the remote name in `remote`.
    Step run(int mode, std::string& remote) {
        // A new module is made for each run, so nothing but the shared reporter, the store and the
        // files passes from one task to the next. `remote` goes in as the name asked for and comes
        // back as the module left it.
        FtpModule module(reporter, &store);
        const Step step = run(module, mode, remote);
        remote = module.remoteName();
        return step;
    }

    FtpTestServer server;
    testing::TempFolder folder;
    test::ScriptedUserInterface ui;
    // Must stay below `folder` and `ui`: members are initialised in the order of declaration, and
    // the reporter is built from both.
    Reporter reporter{folder.path() / "VlrCLog.txt", ui};
    test::FakeCredentialStore store;
    FtpSettings settings;
};

TEST_F(FtpModuleTest, ExistsAndDownloadFindTheNameInAnyLetterCase) {
    server.putFile("Export.S3C", "central data");
    struct Case {
        int mode;
        std::string asked;
        Step step;
        std::string remoteAfter;
        bool downloaded;
    };
    // Mode 6 only looks the name up, mode 5 also downloads it. Both return the name in the
    // server's own spelling: "export.s3c" becomes "Export.S3C". A missing file is no error; the
    // step is still Ok and the empty name tells the caller that nothing was found.
    const Case cases[] = {
        {6, "export.s3c", Step::Ok, "Export.S3C", false},
        {6, "missing.S3C", Step::Ok, "", false},
        {5, "EXPORT.s3c", Step::Ok, "Export.S3C", true},
        {5, "missing.S3C", Step::Ok, "", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.mode) + " " + k.asked);
        // Without this a file downloaded in one round would make the next round's check for
        // existence wrong.
        std::filesystem::remove(localFile());
        std::string remote = k.asked;
        EXPECT_EQ(run(k.mode, remote), k.step);
        EXPECT_EQ(remote, k.remoteAfter);
        EXPECT_EQ(std::filesystem::exists(localFile()), k.downloaded);
        if (k.downloaded) {
            EXPECT_EQ(readFile(localFile()), "central data");
        }
    }
    // These are checked once after all rounds, so a missing file may not cause a message either.
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(reporter.errorFlag());
}

TEST_F(FtpModuleTest, DeleteRemovesTheListedNameAndIgnoresMissingFiles) {
    server.putFile("Prodej.S3P", "x");
    std::string remote = "PRODEJ.s3p";
    EXPECT_EQ(run(3, remote), Step::Ok);
    EXPECT_EQ(remote, "Prodej.S3P");
    EXPECT_FALSE(std::filesystem::exists(server.root() / "Prodej.S3P"));

    // For a missing file, deleting leaves the name as it was asked for, whereas modes 5 and 6
    // clear it.
    remote = "gone.S3P";
    EXPECT_EQ(run(3, remote), Step::Ok);
    EXPECT_EQ(remote, "gone.S3P");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(FtpModuleTest, UploadStoresTheLocalFileInTheChosenDirectory) {
    // The folder is made on the server first, since the upload changes into it. settings.directory
    // takes effect together with useDirectory.
    std::filesystem::create_directories(server.root() / "prenos");
    settings.useDirectory = true;
    settings.directory = "/prenos";
    writeSettings();
    std::ofstream(localFile(), std::ios::binary) << "sales";
    std::string remote = "Prodejna1.S3P";
    EXPECT_EQ(run(4, remote), Step::Ok);
    EXPECT_EQ(remote, "Prodejna1.S3P");
    EXPECT_EQ(readFile(server.root() / "prenos" / "Prodejna1.S3P"), "sales");
}

TEST_F(FtpModuleTest, ChooseOffersOnlyTheExtensionInAnyCaseAndDownloadsTheChoice) {
    // Each file contains its own name, so the content of a download shows which one was fetched.
    // For ".S3P" two names fit: "S3P" has no dot, "d.S3PX" goes on after the extension and
    // "e.S3P.zip" ends with another one.
    for (const char* name : {"a.S3P", "b.s3p", "c.S3C", "d.S3PX", "S3P", "e.S3P.zip"}) {
        server.putFile(name, name);
    }
    FtpModule module(reporter, &store);
    ASSERT_EQ(run(module, 2, ".S3P"), Step::ListPage);
    std::vector<std::string> offered = module.list();
    // The names are sorted first because the order in which the server lists them is not part of
    // the test.
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (std::vector<std::string>{"a.S3P", "b.s3p"}));

    EXPECT_EQ(module.downloadChosen("b.s3p"), Step::Ok);
    EXPECT_EQ(module.remoteName(), "b.s3p");
    EXPECT_EQ(readFile(localFile()), "b.s3p");

    // An empty extension means no filter, so all six names are offered.
    FtpModule unfiltered(reporter, &store);
    ASSERT_EQ(run(unfiltered, 2, ""), Step::ListPage);
    EXPECT_EQ(unfiltered.list().size(), 6u);
}

TEST_F(FtpModuleTest, DeletingFromTheListAsksFirstAndListsAgain) {
    server.putFile("a.S3P", "a");
    server.putFile("b.S3P", "b");
    FtpModule module(reporter, &store);
    ASSERT_EQ(run(module, 2, ".S3P"), Step::ListPage);
    // Answers are queued before the call that asks. With "no" the function returns false and the
    // file stays; with "yes" the file is deleted and the list is read again, without a new
    // start().
    ui.queueAnswer(false);
    EXPECT_FALSE(module.deleteChosen("a.S3P"));
    EXPECT_TRUE(std::filesystem::exists(server.root() / "a.S3P"));
    ui.queueAnswer(true);
    EXPECT_TRUE(module.deleteChosen("a.S3P"));
    EXPECT_EQ(module.list(), std::vector<std::string>{"b.S3P"});
    ASSERT_EQ(ui.questions.size(), 2u);
    EXPECT_EQ(ui.questions[0].text,
              "Smazání souboru je nevratná operace! Opravdu chcete pokračovat?");
    EXPECT_EQ(ui.questions[0].type, MessageBoxType::Warning);

    // After the disconnection even a confirmed deletion has to fail, with a message on the screen
    // but nothing in the log.
    module.disconnect();
    ui.queueAnswer(true);
    EXPECT_FALSE(module.deleteChosen("b.S3P"));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Připojení na FTP server selhalo.");
    EXPECT_EQ(reporter.logText(), "");
    // Shows that no question was asked without an answer waiting for it.
    EXPECT_EQ(ui.unexpectedQuestions, 0);
}

TEST_F(FtpModuleTest, AnEmptyDirectoryGivesAnEmptyListAndNoReport) {
    FtpModule module(reporter, &store);
    EXPECT_EQ(run(module, 2, ".S3C"), Step::ListPage);
    EXPECT_TRUE(module.list().empty());
    // Mode 5 finds nothing in an empty folder and clears the name, just as it does for a missing
    // file in a folder with others.
    std::string remote = "x.S3C";
    EXPECT_EQ(run(5, remote), Step::Ok);
    EXPECT_EQ(remote, "");
    EXPECT_TRUE(ui.messages.empty());
}

// Runs against a server that answers the listing of an empty folder with a 450 reply instead of an
// empty list.
class FtpModuleNoFilesTest : public FtpModuleTest {
  protected:
    FtpModuleNoFilesTest() : FtpModuleTest(noFiles()) {}
    // Static because it is called while the arguments for the base constructor are worked out,
    // when the object does not exist yet.
    static FtpTestServerOptions noFiles() {
        FtpTestServerOptions o;
        o.noFiles450 = true;
        return o;
    }
};

TEST_F(FtpModuleNoFilesTest, ANoFilesFoundReplyIsAnEmptyListInEveryMode) {
    FtpModule module(reporter, &store);
    EXPECT_EQ(run(module, 2, ".S3C"), Step::ListPage);
    EXPECT_TRUE(module.list().empty());
    // These modes have to find the name in a listing first, so the 450 reply must count as "not
    // found" in each of them and not as a failed task.
    for (int mode : {3, 5, 6}) {
        std::string remote = "x.S3C";
        EXPECT_EQ(run(mode, remote), Step::Ok) << mode;
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(FtpModuleTest, AWrongServerAddressIsReportedTwice) {
    // Nothing is expected to listen on port 1. The first message comes from the failed connection,
    // the second from the change of directory that follows it and fails too.
    settings.port = 1;
    writeSettings();
    std::ofstream(localFile(), std::ios::binary) << "sales";
    std::string remote = "a.S3P";
    EXPECT_EQ(run(4, remote), Step::Cancel);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text.rfind("Nelze navázat spojení s FTP serverem:\r", 0), 0u);
    EXPECT_NE(ui.messages[0].text.find("127.0.0.1"), std::string::npos) << ui.messages[0].text;
    // Cuts off the last characters of the message, as many as the hint has plus two for the
    // carriage returns before it. Messages use a lone \r as the line break.
    EXPECT_EQ(ui.messages[0].text.substr(ui.messages[0].text.size() - kHint.size() - 2),
              "\r\r" + kHint);
    EXPECT_EQ(ui.messages[1].text.rfind("FTP příkaz ChangeDir selhal:\r", 0), 0u);
    EXPECT_EQ(ui.messages[1].type, MessageBoxType::Error);
    // The failed command also sets the error flag and is written to the log.
    EXPECT_TRUE(reporter.errorFlag());
    EXPECT_NE(reporter.logText().find("FTP příkaz ChangeDir selhal:"), std::string::npos);
}

TEST_F(FtpModuleTest, AWrongPasswordQuotesTheServerAndNeverThePassword) {
    settings.password = "spatne-heslo";
    writeSettings();
    std::string remote = "a.S3C";
    EXPECT_EQ(run(6, remote), Step::Cancel);
    ASSERT_EQ(ui.messages.size(), 2u);
    // The connection message has three parts: the heading, the client's Czech explanation and the
    // server's reply in brackets, which starts with 530. The rest of the reply is the server's own
    // wording and is left out of the comparison.
    EXPECT_EQ(ui.messages[0].text.rfind("Nelze navázat spojení s FTP serverem:\rServer odmítl "
                                        "přihlášení - zkontrolujte jméno uživatele a heslo. (530 ",
                                        0),
              0u)
        << ui.messages[0].text;
    // The password may not appear in any message, in the log or, as the store holds it, in the
    // settings file.
    for (const auto& m : ui.messages) {
        EXPECT_EQ(m.text.find("spatne-heslo"), std::string::npos);
    }
    EXPECT_EQ(reporter.logText().find("spatne-heslo"), std::string::npos);
    EXPECT_EQ(readFile(settingsFile()).find("spatne"), std::string::npos);
}

// Runs against a server that refuses to enter the folder "tajne". The options come from a static
// function for the same reason as in the fixture above.
class FtpModuleRefusedDirTest : public FtpModuleTest {
  protected:
    FtpModuleRefusedDirTest() : FtpModuleTest(refused()) {}
    static FtpTestServerOptions refused() {
        FtpTestServerOptions o;
        o.deniedDirs = {"tajne"};
        return o;
    }
};

TEST_F(FtpModuleRefusedDirTest, ARefusedDirectoryIsOneReportWithTheServersReply) {
    settings.useDirectory = true;
    settings.directory = "tajne";
    writeSettings();
    std::string remote = "a.S3C";
    EXPECT_EQ(run(6, remote), Step::Cancel);
    // Here the login succeeds, so the message about the connection is missing and the refused
    // folder gives the one report. A failed connection gives two.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.rfind("FTP příkaz ChangeDir selhal:\rSoubor nebo adresář na "
                                        "serveru neexistuje nebo k němu nemáte přístup. (550 ",
                                        0),
              0u)
        << ui.messages[0].text;
}

TEST_F(FtpModuleTest, NotConnectedListAndTransfersReportOnce) {
    // start() is not called, so the module has settings but no connection. Each of the two
    // commands fails with one message of its own.
    FtpModule module(reporter, &store);
    module.setSettingsFile(settingsFile());
    EXPECT_EQ(module.List(), Outcome::Failed);
    EXPECT_EQ(module.Download(), Outcome::Failed);
    EXPECT_EQ(ui.messageTexts(), (std::vector<std::string>{"Připojení na FTP server selhalo.",
                                                           "Připojení na FTP server selhalo."}));
}

TEST_F(FtpModuleTest, TheTestConnectionIsClosedAfterwards) {
    FtpModule module(reporter, &store);
    // Mode 1 opens the settings page. Connect(true) then tries the settings out, reports the
    // result and closes the connection even when it succeeded.
    ASSERT_EQ(run(module, 1, ""), Step::SettingsPage);
    EXPECT_EQ(module.Connect(true), Outcome::Done);
    EXPECT_FALSE(module.connected());
    // The password is changed in the module's memory and not saved, so the test connection must
    // use the values being edited and not those in the file.
    module.settings().password = "wrong";
    EXPECT_EQ(module.Connect(true), Outcome::Failed);
    // One message for the successful try and one for the failed one.
    EXPECT_EQ(ui.messages.size(), 2u);
}

TEST_F(FtpModuleTest, CancellingATransferFromTheProgressEventIsSilent) {
    // 16 MiB keep the transfer running long enough for the progress events to arrive. The abort
    // flag is set from such an event, as a user's click on Cancel would set it.
    server.putFile("big.S3C", std::size_t{16} << 20);
    std::ofstream(localFile(), std::ios::binary) << "old";
    ui.onProcessEvents = [this] { reporter.setAbortFlag(true); };
    std::string remote = "big.S3C";
    EXPECT_EQ(run(5, remote), Step::Cancel);
    // The stopped download must not touch the file that was there before.
    EXPECT_EQ(readFile(localFile()), "old");
    EXPECT_GT(ui.processEventsCalls, 0);

    {
        // The block closes the stream, so the whole file is written before mode 4 reads it. The
        // event handler is still in place and stops the upload as well.
        std::ofstream out(localFile(), std::ios::binary);
        out << std::string(std::size_t{16} << 20, 'u');
    }
    remote = "up.S3P";
    EXPECT_EQ(run(4, remote), Step::Cancel);
    EXPECT_FALSE(std::filesystem::exists(server.root() / "up.S3P"));
    // A stop asked for by the user ends in Step::Cancel alone, with no message and no error flag.
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(reporter.errorFlag());
}

TEST_F(FtpModuleTest, WorksThroughASocks5ProxyFromTheSettings) {
    server.putFile("Export.S3C", "x");
    // The proxy demands this name and password, so the task can succeed only if all the proxy
    // settings survive being written to the file and read back.
    test::SocksTestProxy proxy("proxy", "heslo");
    ASSERT_TRUE(proxy.running()) << proxy.error();
    settings.proxyVersion = SocksVersion::Socks5;
    settings.proxyHost = "127.0.0.1";
    settings.proxyPort = proxy.port();
    settings.proxyAuthentication = true;
    settings.proxyUserId = "proxy";
    settings.proxyPassword = "heslo";
    writeSettings();
    std::string remote = "export.s3c";
    EXPECT_EQ(run(5, remote), Step::Ok);
    EXPECT_EQ(remote, "Export.S3C");
    EXPECT_TRUE(std::filesystem::exists(localFile()));
}

// Settings file.

TEST(FtpSettingsFile, MissingKeysGiveTheDefaults) {
    // The settings file does not exist. Every value has to come from the defaults, with passive
    // mode on and port 21, the standard FTP control port.
    testing::TempFolder folder;
    IniFile ini(folder.path() / "VlrPSet.ini");
    const FtpSettings s = loadFtpSettings(ini, nullptr).settings;
    EXPECT_EQ(s.server, "");
    EXPECT_EQ(s.user, "");
    EXPECT_EQ(s.password, "");
    EXPECT_TRUE(s.passive);
    EXPECT_EQ(s.port, 21);
    EXPECT_FALSE(s.useDirectory);
    EXPECT_EQ(s.directory, "");
    // With no folder chosen the working directory is the root and not an empty string.
    EXPECT_EQ(s.workingDirectory(), "/");
    EXPECT_FALSE(s.proxyAuthentication);
    EXPECT_EQ(s.proxyHost, "");
    EXPECT_EQ(s.proxyPassword, "");
    EXPECT_EQ(s.proxyPort, 0);
    EXPECT_EQ(s.proxyUserId, "");
    EXPECT_EQ(s.proxyVersion, SocksVersion::None);
}

TEST(FtpSettingsFile, ReadsFilesOfEarlierVersions) {
    testing::TempFolder folder;
    const auto file = folder.path() / "VlrCSet.ini";
    // In this form the passwords stand scrambled in the file itself, so they can be read with no
    // store at all. 626466 is also what the next test expects to be written for the same password.
    // The proxy version is in small letters on purpose, as the token is matched in any case.
    std::ofstream(file, std::ios::binary)
        << "[FTPSERVER]\r\nFTPServer=ftp.firma.cz\r\nFTPJmenoUzivatele=centrala\r\n"
           "FTPHeslo=626466\r\nFTPPasivniRezim=0\r\nFTPPort=2121\r\nFTPAdresar=1\r\n"
           "FTPAdresarText=/prenos\r\nProxyAuthentication=1\r\nProxyHost=proxy\r\n"
           "ProxyPassword=70\r\nProxyPort=1080\r\nProxyUserID=uzivatel\r\n"
           "ProxyVersion=socks4a\r\n";
    IniFile ini(file);
    const FtpSettings s = loadFtpSettings(ini, nullptr).settings;
    EXPECT_EQ(s.server, "ftp.firma.cz");
    EXPECT_EQ(s.user, "centrala");
    EXPECT_EQ(s.password, "abc");
    EXPECT_FALSE(s.passive);
    EXPECT_EQ(s.port, 2121);
    EXPECT_TRUE(s.useDirectory);
    EXPECT_EQ(s.workingDirectory(), "/prenos");
    EXPECT_TRUE(s.proxyAuthentication);
    EXPECT_EQ(s.proxyHost, "proxy");
    EXPECT_EQ(s.proxyPassword, "o");
    EXPECT_EQ(s.proxyPort, 1080);
    EXPECT_EQ(s.proxyUserId, "uzivatel");
    EXPECT_EQ(s.proxyVersion, SocksVersion::Socks4A);

    // Letter case does not matter, but the spelling does: "SOCKS 5" with a blank is not
    // recognised. Unknown and empty tokens mean no proxy.
    for (const auto& [token, version] :
         std::vector<std::pair<std::string, SocksVersion>>{{"NOSOCKS", SocksVersion::None},
                                                           {"Socks4", SocksVersion::Socks4},
                                                           {"SOCKS5", SocksVersion::Socks5},
                                                           {"SOCKS 5", SocksVersion::None},
                                                           {"", SocksVersion::None}}) {
        EXPECT_EQ(socksFromToken(token), version) << token;
    }
}

TEST(FtpSettingsFile, PasswordsGoToTheStoreOrScrambledIntoAnOwnerOnlyFile) {
    testing::TempFolder folder;
    const auto file = folder.path() / "VlrPSet.ini";
    FtpSettings s;
    s.server = "ftp.firma.cz";
    s.password = "tajné heslo";
    s.proxyPassword = "abc";
    s.proxyVersion = SocksVersion::Socks5;
    s.passive = false;

    test::FakeCredentialStore store;
    {
        // Each step opens its own IniFile, so what is loaded comes from the saved file and not
        // from values kept in memory.
        IniFile ini(file);
        ASSERT_EQ(saveFtpSettings(ini, s, &store).outcome, Outcome::Done);
    }
    std::string text = readFile(file);
    // With a working store the file holds a reference starting with "secret:" and not even the
    // scrambled password. Two entries are expected, one for the FTP password and one for the proxy
    // password.
    EXPECT_EQ(text.find("626466"), std::string::npos);
    EXPECT_NE(text.find("FTPHeslo=secret:"), std::string::npos);
    EXPECT_NE(text.find("ProxyVersion=SOCKS5"), std::string::npos);
    EXPECT_NE(text.find("FTPPasivniRezim=0"), std::string::npos);
    EXPECT_EQ(store.entries.size(), 2u);
    {
        IniFile ini(file);
        const FtpSettingsLoad load = loadFtpSettings(ini, &store);
        EXPECT_EQ(load.settings.password, "tajné heslo");
        EXPECT_EQ(load.settings.proxyPassword, "abc");
        EXPECT_TRUE(load.unreadablePasswords.empty());
        // Without the store the references read as empty, and say so.
        const FtpSettingsLoad blind = loadFtpSettings(ini, nullptr);
        EXPECT_EQ(blind.settings.password, "");
        EXPECT_EQ(blind.unreadablePasswords,
                  (std::vector<std::string>{"FTPHeslo", "ProxyPassword"}));
    }

    // When the store cannot be reached, saving still succeeds. The passwords go scrambled into the
    // file and replace the references from the save before.
    store.reachable = false;
    {
        IniFile ini(file);
        ASSERT_EQ(saveFtpSettings(ini, s, &store).outcome, Outcome::Done);
    }
    text = readFile(file);
    EXPECT_NE(text.find("ProxyPassword=626466"), std::string::npos);
    EXPECT_EQ(text.find("secret:"), std::string::npos);
    // The mask picks out the rights of the group and of others; none of them may be set. The
    // owner's rights are left unchecked.
    const auto perms = std::filesystem::status(file).permissions();
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    {
        // The scrambled form has to bring back the password with its Czech letters, and without a
        // store.
        IniFile ini(file);
        EXPECT_EQ(loadFtpSettings(ini, nullptr).settings.password, "tajné heslo");
    }
}

TEST_F(FtpModuleTest, AnUnreadableStoredPasswordIsLoggedWithoutTheSecret) {
    // SetUp has already saved the settings through the working store, so the file holds a
    // reference. Switching the store off now makes that reference unreadable when the module loads
    // it.
    store.reachable = false;
    FtpModule module(reporter, &store);
    module.setSettingsFile(settingsFile());
    module.loadSettings();
    EXPECT_EQ(module.settings().password, "");
    EXPECT_NE(reporter.logText().find("FTPHeslo"), std::string::npos);
    // The log names the affected key and the password stays empty, but loading does not count as
    // an error.
    EXPECT_FALSE(reporter.errorFlag());
}

}  // namespace
}  // namespace velorin
