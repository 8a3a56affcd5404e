// The FTP tasks over TLS and SFTP from the settings file: the new keys, the
// question that lets a person trust a new certificate or host key, and the
// refusals an unattended run reports without asking.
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
using test::SftpTestServer;
using test::TestTls;

// Reads the whole file as raw bytes, so line ends reach the caller unchanged. A file that cannot
// be opened gives an empty string, not a failure.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The module is handed a path and reads its settings from that file, so a change to the `settings`
// member counts only after writeSettings(). A test fills `settings`, saves them, scripts the
// answers in `ui`, calls run() and then looks at the files, the recorded questions and the log.
class SecureModuleTest : public ::testing::Test {
  protected:
    std::filesystem::path settingsFile() const { return folder.path() / "VlrPSet.ini"; }
    std::filesystem::path localFile() const { return folder.path() / "local.S3C"; }

    // An ASSERT in a helper leaves only the helper: when the save fails the test is marked as
    // failed, but the caller carries on.
    void writeSettings() {
        IniFile ini(settingsFile());
        ASSERT_EQ(saveFtpSettings(ini, settings, &store).outcome, Outcome::Done);
    }
    // Loads from disk through a new IniFile, so it shows what a run stored and not what the
    // `settings` member holds.
    FtpSettings reread() {
        IniFile ini(settingsFile());
        return loadFtpSettings(ini, &store).settings;
    }

    // Each run gets its own FtpModule, so anything one run learns can reach the next only through
    // the files in `folder`, `store` or `reporter`. `remote` goes in as the wanted name and comes
    // back as the name the module ended with, for example "export.s3c" in and "Export.S3C" out. A
    // caller that wants another name must set it again before the next run.
    Step run(int mode, std::string& remote) {
        FtpModule module(reporter, &store);
        FtpTimeouts timeouts;
        timeouts.connectSeconds = 10;
        timeouts.responseSeconds = 10;
        timeouts.stallSeconds = 10;
        module.setTimeouts(timeouts);
        module.setMode(mode);
        module.setSettingsFile(settingsFile());
        module.setLocalPath(localFile());
        module.setRemoteName(remote);
        const Step step = module.start();
        remote = module.remoteName();
        return step;
    }

    // Must stay the first member: members are built in the order of declaration, and the
    // reporter's initializer needs both the folder's path and `ui`. Destruction runs the other
    // way, so the folder also outlives the reporter.
    testing::TempFolder folder;
    test::ScriptedUserInterface ui;
    Reporter reporter{folder.path() / "VlrPLog.txt", ui};
    // The same store serves saving, loading and every run. A secret saved through it could not be
    // found again through a different one.
    test::FakeCredentialStore store;
    FtpSettings settings;
};

TEST(FtpSecuritySettings, NewKeysRoundTripAndAFileWithoutThemIsPlainFtp) {
    testing::TempFolder folder;
    const auto file = folder.path() / "VlrCSet.ini";
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before IniFile opens the file.
    std::ofstream(file) << "[FTPSERVER]\nFTPServer=ftp.example.cz\nFTPPort=21\n";
    {
        IniFile ini(file);
        const FtpSettings old = loadFtpSettings(ini, nullptr).settings;
        EXPECT_EQ(old.security, FtpSecurity::None);
        EXPECT_TRUE(old.certificateFingerprint.empty());
        // With no key for it, the known hosts file is placed in the folder of the settings file.
        EXPECT_EQ(old.knownHostsFile, folder.path() / "known_hosts");
    }
    const struct {
        FtpSecurity security;
        const char* token;
    } kinds[] = {{FtpSecurity::None, "NONE"},
                 {FtpSecurity::ExplicitTls, "TLS"},
                 {FtpSecurity::ImplicitTls, "TLSIMPLICIT"},
                 {FtpSecurity::Sftp, "SFTP"}};
    // All four kinds are saved into the same file one after another, so each save must also
    // replace the token left by the kind before it.
    for (const auto& kind : kinds) {
        test::FakeCredentialStore store;
        FtpSettings s;
        s.server = "ftp.example.cz";
        s.security = kind.security;
        s.certificateFingerprint = "AB:CD";
        s.keyFile = "/home/prodejna/.ssh/id_ed25519";
        s.keyPassphrase = "fraze-klice";
        IniFile ini(file);
        ASSERT_EQ(saveFtpSettings(ini, s, &store).outcome, Outcome::Done);
        const std::string text = readFile(file);
        // This is a substring search, and "FTPZabezpeceni=TLS" is found in
        // "FTPZabezpeceni=TLSIMPLICIT" as well. The comparison after the reload is what tells the
        // two kinds apart.
        EXPECT_NE(text.find(std::string("FTPZabezpeceni=") + kind.token), std::string::npos);
        EXPECT_EQ(text.find("fraze-klice"), std::string::npos) << "passphrase in clear text";
        IniFile again(file);
        // Needs the store used for the save: the passphrase is not in the file as clear text, yet
        // it has to come back whole.
        const FtpSettings back = loadFtpSettings(again, &store).settings;
        EXPECT_EQ(back.security, kind.security);
        EXPECT_EQ(back.certificateFingerprint, "AB:CD");
        EXPECT_EQ(back.keyFile, s.keyFile);
        EXPECT_EQ(back.keyPassphrase, "fraze-klice");
    }
    // Tokens are read without regard to case, and an unknown one means plain FTP, not an error.
    EXPECT_EQ(securityFromToken("sftp"), FtpSecurity::Sftp);
    EXPECT_EQ(securityFromToken("ssl?"), FtpSecurity::None);
}

class TlsModuleTest : public SecureModuleTest {
  protected:
    TlsModuleTest() : server(options()) {}
    // Static because it runs in the constructor's initializer list, where the server is still to
    // be built from its result.
    static FtpTestServerOptions options() {
        FtpTestServerOptions o;
        o.tls = TestTls::Explicit;
        return o;
    }
    // No fingerprint is set here, so the first connection of each test meets a certificate the
    // settings don't know. A test that changes `settings` afterwards has to call writeSettings()
    // again. If the server is not running, the fatal assertion keeps the test body from starting.
    void SetUp() override {
        ASSERT_TRUE(server.running()) << server.error();
        settings.server = "127.0.0.1";
        settings.port = server.port();
        settings.user = server.user();
        settings.password = server.password();
        settings.security = FtpSecurity::ExplicitTls;
        writeSettings();
        server.putFile("Export.S3C", "stock data");
    }
    FtpTestServer server;
};

TEST_F(TlsModuleTest, TheUserTrustsAnUnknownCertificateOnceAndItIsPinned) {
    // The answer has to be queued before the run, because the question is put while start() is
    // working.
    ui.queueAnswer(true);
    std::string remote = "export.s3c";
    EXPECT_EQ(run(5, remote), Step::Ok);
    // The name was asked for in lower case and comes back in the server's spelling, so the lookup
    // ignores case.
    EXPECT_EQ(remote, "Export.S3C");
    EXPECT_EQ(readFile(localFile()), "stock data");
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_NE(ui.questions[0].text.find(server.certificate().fingerprint()), std::string::npos)
        << ui.questions[0].text;
    EXPECT_TRUE(ui.messages.empty()) << ui.messages[0].text;
    EXPECT_EQ(reread().certificateFingerprint, server.certificate().fingerprint());

    // The next run knows the certificate and asks nothing.
    ui.clearRecords();
    remote = "Export.S3C";
    EXPECT_EQ(run(6, remote), Step::Ok);
    EXPECT_TRUE(ui.questions.empty());
}

// Declining and running unattended must end alike: the step is cancelled, nothing is uploaded and
// no fingerprint is saved. The passes differ only in whether the question is put at all. Since the
// declined pass pins nothing, the automatic pass meets an unknown certificate again.
TEST_F(TlsModuleTest, RefusedOrUnattendedTheRunFailsWithTheFingerprintInCzech) {
    for (const bool automatic : {false, true}) {
        SCOPED_TRACE(automatic ? "automatic" : "declined");
        ui.clearRecords();
        reporter.setAutomaticMode(automatic);
        if (!automatic) {
            ui.queueAnswer(false);
        }
        std::ofstream(localFile()) << "sales";
        std::string remote = "Sales.S3P";
        EXPECT_EQ(run(4, remote), Step::Cancel);
        EXPECT_EQ(ui.questions.size(), automatic ? 0u : 1u);
        EXPECT_FALSE(std::filesystem::exists(server.root() / "Sales.S3P"));
        EXPECT_TRUE(reread().certificateFingerprint.empty());
        const std::string log = readFile(folder.path() / "VlrPLog.txt");
        EXPECT_NE(log.find("Certifik"), std::string::npos);
        EXPECT_EQ(log.find(server.password()), std::string::npos);
    }
}

TEST_F(TlsModuleTest, AWrongPinIsRefusedWithoutAQuestion) {
    settings.certificateFingerprint = std::string(95, 'A');
    // Builds a well-formed fingerprint that belongs to no real certificate: colons at 2, 5 and so
    // on up to 92 make 31, which leaves 64 letters in 32 pairs.
    for (std::size_t i = 2; i < 95; i += 3) {
        settings.certificateFingerprint[i] = ':';
    }
    writeSettings();
    // Would accept any question, so a cancelled run with no question shows that a mismatch is
    // never offered for trust, unlike a certificate seen for the first time.
    ui.setDefaultAnswer(true);
    std::string remote = "Export.S3C";
    EXPECT_EQ(run(6, remote), Step::Cancel);
    EXPECT_TRUE(ui.questions.empty());
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_NE(ui.messages[0].text.find("neodpovídá uloženému otisku"), std::string::npos)
        << ui.messages[0].text;
}

// Logs in with a key file and its passphrase and sets no password. The directory "in" is part of
// the settings, so the tests give bare remote names and look for the files under "in" on the
// server.
class SftpModuleTest : public SecureModuleTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.running()) << server.error();
        settings.server = "127.0.0.1";
        settings.port = server.port();
        settings.security = FtpSecurity::Sftp;
        settings.user = server.keyUser();
        settings.keyFile = server.keyFile().string();
        settings.keyPassphrase = server.keyPassphrase();
        settings.useDirectory = true;
        settings.directory = "in";
        writeSettings();
        server.putFile("in/Export.S3C", "stock data");
    }
    SftpTestServer server;
};

// The stages build on each other and can't be reordered: an unattended run refuses the unknown
// host key, an attended one accepts and stores it, and the later unattended runs succeed only
// because it is stored.
TEST_F(SftpModuleTest, TheFirstConnectionAsksAndTheKeyIsRememberedInTheBridgesFile) {
    reporter.setAutomaticMode(true);
    std::string remote = "Export.S3C";
    EXPECT_EQ(run(6, remote), Step::Cancel);
    EXPECT_TRUE(ui.questions.empty());
    // Nobody was asked, but the log still names the fingerprint, so the key can be compared later.
    EXPECT_NE(reporter.logText().find(server.hostKeyFingerprint()), std::string::npos);

    reporter.setAutomaticMode(false);
    ui.clearRecords();
    ui.queueAnswer(true);
    remote = "export.s3c";
    EXPECT_EQ(run(5, remote), Step::Ok);
    EXPECT_EQ(readFile(localFile()), "stock data");
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_NE(ui.questions[0].text.find(server.hostKeyFingerprint()), std::string::npos);
    EXPECT_NE(readFile(folder.path() / "known_hosts").find("127.0.0.1"), std::string::npos);

    // Unattended from now on: upload under the temporary name, then renamed.
    reporter.setAutomaticMode(true);
    ui.clearRecords();
    std::ofstream(localFile()) << "sales";
    remote = "Sales.S3P";
    EXPECT_EQ(run(4, remote), Step::Ok);
    EXPECT_EQ(readFile(server.root() / "in" / "Sales.S3P"), "sales");
    // Differs from the uploaded "Sales.S3P" in case only. The run still finds the file and takes
    // it off the server.
    remote = "SALES.S3P";
    EXPECT_EQ(run(3, remote), Step::Ok);
    EXPECT_FALSE(std::filesystem::exists(server.root() / "in" / "Sales.S3P"));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(SftpModuleTest, AChangedHostKeyStopsEvenAPersonAtTheWindow) {
    // Has to be written before the run: the server then meets a stored key that is not its own,
    // which is a different case from having no stored key.
    std::ofstream(folder.path() / "known_hosts") << server.otherKnownHostsLine() << "\n";
    ui.setDefaultAnswer(true);
    std::string remote = "Export.S3C";
    EXPECT_EQ(run(5, remote), Step::Cancel);
    EXPECT_TRUE(ui.questions.empty());
    ASSERT_FALSE(ui.messages.empty());
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins
    // with".
    EXPECT_EQ(ui.messages[0].text.rfind(
                  "Nelze navázat spojení s FTP serverem:\rKlíč SSH serveru se změnil", 0),
              0u)
        << ui.messages[0].text;
    EXPECT_FALSE(std::filesystem::exists(localFile()));
}

}  // namespace
}  // namespace velorin
