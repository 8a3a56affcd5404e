// The client's FTP over TLS (explicit and implicit) and SFTP against real
// servers on loopback: every task, and the refusals of servers it cannot
// trust.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "common/ftp/FtpClient.h"
#include "support/TestServers.h"

namespace velorin {
namespace {

using test::FtpTestServer;
using test::FtpTestServerOptions;
using test::SftpTestServer;
using test::TestTls;
using testing::TempFolder;

// Runs FtpClient against real loopback servers over explicit TLS, implicit TLS and SFTP. The
// fixtures build the connection data, and one shared routine then puts a connected client through
// listing, sizes, download, upload and removal. Trust is decided in connect(): TLS compares a
// pinned fingerprint, SFTP a known_hosts file in the test's own folder. After a refusal the tests
// read the reason from trustProblem(), seenFingerprint() and errorText(), which describe the
// latest attempt.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Bounds each kind of wait to ten seconds, so a server that stops answering ends in a failed check
// and does not hold up the whole run.
FtpTimeouts shortTimeouts() {
    FtpTimeouts t;
    t.connectSeconds = 10;
    t.responseSeconds = 10;
    t.stallSeconds = 10;
    return t;
}

// Sets only the TLS kind. The other options keep their defaults, and a caller may still change
// them before starting the server.
FtpTestServerOptions tlsOptions(TestTls tls) {
    FtpTestServerOptions o;
    o.tls = tls;
    return o;
}

// No fingerprint is pinned here. A test that expects the connection to succeed has to set
// c.tls.pinnedFingerprint itself.
FtpConnection tlsConnection(const FtpTestServer& server, FtpSecurity security) {
    FtpConnection c;
    c.host = "127.0.0.1";
    c.port = server.port();
    c.user = server.user();
    c.password = server.password();
    c.security = security;
    return c;
}

// Every task of the module on one connected client, in the folder "in".
void exerciseEveryTask(FtpClient& client, const std::filesystem::path& serverRoot,
                       const TempFolder& local) {
    // The caller must have connected the client and put in/Export.S3C on the server. Sales.S3P is
    // removed again at the end, so the folder lists one name on a repeated call too. The client is
    // left inside "in".
    ASSERT_TRUE(client.changeDir("in")) << client.errorText();
    std::vector<std::string> names;
    ASSERT_TRUE(client.listNames(names)) << client.errorText();
    EXPECT_EQ(names, std::vector<std::string>{"Export.S3C"});
    // "stock data" is 10 bytes long. A missing file gives -1, which keeps it apart from an empty
    // file of size 0.
    EXPECT_EQ(client.size("Export.S3C"), 10);
    EXPECT_EQ(client.size("missing.S3C"), -1);

    const auto target = local.path() / "got.S3C";
    ASSERT_TRUE(client.download("Export.S3C", target)) << client.errorText();
    EXPECT_EQ(readFile(target), "stock data");

    // The unnamed stream is closed at the end of the statement, so the file is complete on disk
    // before the upload opens it.
    std::ofstream(local.path() / "up.S3P", std::ios::binary) << "sales";
    ASSERT_TRUE(client.upload(local.path() / "up.S3P", "Sales.S3P")) << client.errorText();
    EXPECT_EQ(readFile(serverRoot / "in" / "Sales.S3P"), "sales");
    // Again over the file of the same name: the newer one replaces it.
    std::ofstream(local.path() / "up.S3P", std::ios::binary) << "newer sales";
    ASSERT_TRUE(client.upload(local.path() / "up.S3P", "Sales.S3P")) << client.errorText();
    EXPECT_EQ(readFile(serverRoot / "in" / "Sales.S3P"), "newer sales");
    // A finished upload must leave nothing under the `.part` name beside the final file.
    EXPECT_FALSE(std::filesystem::exists(serverRoot / "in" / "Sales.S3P.part"));

    ASSERT_TRUE(client.remove("Sales.S3P")) << client.errorText();
    EXPECT_FALSE(std::filesystem::exists(serverRoot / "in" / "Sales.S3P"));
    // Removing the same name twice has to fail the second time, with a text that says the file
    // does not exist.
    EXPECT_FALSE(client.remove("Sales.S3P"));
    EXPECT_NE(client.errorText().find("neexistuje"), std::string::npos) << client.errorText();
}

// Pairs what the server offers with what the client asks for. The two must describe the same kind
// of TLS, or the handshake could not succeed. The name becomes part of the test's name.
struct TlsKind {
    const char* name;
    TestTls server;
    FtpSecurity security;
};

class TlsFtpClientTest : public ::testing::TestWithParam<TlsKind> {
  protected:
    // The server needs its TLS kind when it is built, so the parameter is read here and not in
    // SetUp(). GoogleTest makes it available before the fixture is constructed.
    TlsFtpClientTest() : server(tlsOptions(GetParam().server)) {}
    void SetUp() override {
        ASSERT_TRUE(server.running()) << server.error();
        client.setTimeouts(shortTimeouts());
    }
    FtpConnection connection() const { return tlsConnection(server, GetParam().security); }
    FtpTestServer server;
    FtpClient client;
    TempFolder local;
};

// Active mode is asked for too: encrypted connections run passive anyway.
TEST_P(TlsFtpClientTest, APinnedCertificateCarriesEveryTaskWhateverTheTransferMode) {
    // Both rounds use the same client and server, so the second also shows that a client can
    // connect again after disconnect().
    for (const bool passive : {true, false}) {
        SCOPED_TRACE(passive ? "passive" : "active asked");
        server.putFile("in/Export.S3C", "stock data");
        FtpConnection c = connection();
        c.passive = passive;
        // Any spelling of the fingerprint the user pasted.
        std::string pin = server.certificate().fingerprint();
        for (char& ch : pin) {
            // The cast to unsigned char is needed because std::tolower is undefined for negative
            // values other than EOF. The letters change from "AB" to "ab", and the pin must still
            // match.
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        }
        c.tls.pinnedFingerprint = pin;
        ASSERT_TRUE(client.connect(c)) << client.errorText();
        exerciseEveryTask(client, server.root(), local);
        client.disconnect();
    }
}

// A refused certificate must leave the client unconnected and still report the fingerprint it saw,
// so that the caller can show it to the user.
TEST_P(TlsFtpClientTest, AnUntrustedOrWrongCertificateIsRefusedNamingItsFingerprint) {
    const std::string actual = server.certificate().fingerprint();
    // Each case has its own TrustProblem and its own opening sentence, since an unknown
    // certificate and one that differs from the stored pin are different news for the user.
    struct Case {
        const char* name;
        std::string pin;
        TrustProblem problem;
        const char* text;
    };
    const Case cases[] = {
        {"system store", "", TrustProblem::UnknownCertificate, "Certifikát serveru nelze ověřit"},
        {"wrong pin", std::string(95, '0').replace(2, 1, ":"), TrustProblem::CertificateMismatch,
         "Certifikát serveru neodpovídá uloženému otisku"},
    };
    // One client goes through both cases, so the second also checks that nothing of the first
    // refusal is still reported.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        FtpConnection c = connection();
        c.tls.pinnedFingerprint = k.pin;
        EXPECT_FALSE(client.connect(c));
        EXPECT_FALSE(client.connected());
        EXPECT_EQ(client.trustProblem(), k.problem);
        EXPECT_EQ(client.seenFingerprint(), actual);
        // Only the start of the text is fixed. The fingerprint must appear somewhere in it, and
        // the password nowhere.
        EXPECT_EQ(client.errorText().rfind(k.text, 0), 0u) << client.errorText();
        EXPECT_NE(client.errorText().find(actual), std::string::npos) << client.errorText();
        EXPECT_EQ(client.errorText().find(server.password()), std::string::npos);
    }
}

// The last argument names the tests after the kind, such as ".../explicit", in place of a number.
// GoogleTest requires these names to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TlsFtpClientTest,
    ::testing::Values(TlsKind{"explicit", TestTls::Explicit, FtpSecurity::ExplicitTls},
                      TlsKind{"implicit", TestTls::Implicit, FtpSecurity::ImplicitTls}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(TlsFtpClientDyingServer, AServerThatDiesMidUploadLeavesNothingUnderTheName) {
    FtpTestServerOptions options = tlsOptions(TestTls::Explicit);
    // The server dies after 64 KiB while the file has 1 MiB, sixteen times as much, so the
    // connection breaks well before the end of the upload.
    options.dieDuringUploadAfter = 64 * 1024;
    FtpTestServer server(options);
    ASSERT_TRUE(server.running()) << server.error();
    TempFolder local;
    std::ofstream(local.path() / "big.S3P", std::ios::binary) << std::string(1 << 20, 'x');
    FtpClient client;
    client.setTimeouts(shortTimeouts());
    FtpConnection c = tlsConnection(server, FtpSecurity::ExplicitTls);
    c.tls.pinnedFingerprint = server.certificate().fingerprint();
    ASSERT_TRUE(client.connect(c)) << client.errorText();
    EXPECT_FALSE(client.upload(local.path() / "big.S3P", "Sales.S3P"));
    // A broken upload must not look like a finished one: whoever reads the folder would otherwise
    // pick up a truncated Sales.S3P.
    EXPECT_FALSE(std::filesystem::exists(server.root() / "Sales.S3P"));
    EXPECT_EQ(client.errorText().rfind("Spojení se serverem bylo přerušeno.", 0), 0u)
        << client.errorText();
    EXPECT_EQ(client.errorText().find(server.password()), std::string::npos);
}

// The server here speaks no TLS. The client has to give up with its own message and must not go on
// to log in over the open connection.
TEST(TlsFtpClientPlainServer, ExplicitTlsNeverFallsBackToClearText) {
    FtpTestServer plain;
    ASSERT_TRUE(plain.running()) << plain.error();
    FtpClient client;
    client.setTimeouts(shortTimeouts());
    EXPECT_FALSE(client.connect(tlsConnection(plain, FtpSecurity::ExplicitTls)));
    EXPECT_EQ(client.errorText().rfind("Server nepodporuje šifrované spojení", 0), 0u)
        << client.errorText();
}

// errorText() holds a Czech sentence followed by rawErrorText() in brackets. Both a failed
// connection and a refused login are checked, on the same client.
TEST(FtpClientCzechFailures, ASentenceOfOursThenTheLibrarysWordsInBrackets) {
    FtpTestServer server;
    ASSERT_TRUE(server.running()) << server.error();
    FtpClient client;
    client.setTimeouts(shortTimeouts());
    FtpConnection c = tlsConnection(server, FtpSecurity::None);
    c.port = 1;
    EXPECT_FALSE(client.connect(c));
    EXPECT_EQ(client.errorText().rfind("Nelze se spojit se serverem", 0), 0u) << client.errorText();
    EXPECT_NE(client.errorText().find("(" + client.rawErrorText() + ")"), std::string::npos);
    // The first letter is left out so that both "Connect" and "connect" match.
    EXPECT_NE(client.rawErrorText().find("onnect"), std::string::npos) << client.rawErrorText();

    // With the right port the server answers, so now only the password is wrong. The raw text then
    // starts with 530, the FTP reply for a login that was not accepted.
    c.port = server.port();
    c.password = "spatne";
    EXPECT_FALSE(client.connect(c));
    EXPECT_EQ(client.errorText().rfind("Server odmítl přihlášení", 0), 0u) << client.errorText();
    EXPECT_EQ(client.rawErrorText().substr(0, 3), "530");
}

// The known_hosts file does not exist at the start. A test either writes it through trustServer(),
// lets the client create it by accepting a key, or fills it with another key.
class SftpClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.running()) << server.error();
        client.setTimeouts(shortTimeouts());
    }
    std::filesystem::path knownHosts() const { return local.path() / "known_hosts"; }
    // Must run before connect() in tests that are not about trust, or the host key is refused
    // before the login is tried.
    void trustServer() const { std::ofstream(knownHosts()) << server.knownHostsLine() << "\n"; }
    // The base for all the SFTP connections here. No fingerprint is accepted in advance, so trust
    // comes from the known_hosts file alone.
    FtpConnection keyLogin() const {
        FtpConnection c;
        c.host = "127.0.0.1";
        c.port = server.port();
        c.security = FtpSecurity::Sftp;
        c.ssh.knownHostsFile = knownHosts();
        c.user = server.keyUser();
        c.privateKeyFile = server.keyFile();
        c.keyPassphrase = server.keyPassphrase();
        return c;
    }
    // Starts from the key login and clears the key and its passphrase, so that the password is the
    // only way in. Use it only where server.passwordLogin() is true.
    FtpConnection passwordLogin() const {
        FtpConnection c = keyLogin();
        c.privateKeyFile.clear();
        c.keyPassphrase.clear();
        c.user = server.passwordUser();
        c.password = server.password();
        return c;
    }
    SftpTestServer server;
    FtpClient client;
    TempFolder local;
};

TEST_F(SftpClientTest, EveryTaskWithKeyAndWithPasswordLogin) {
    trustServer();
    std::vector<std::pair<const char*, FtpConnection>> logins{{"key", keyLogin()}};
    // The password round runs only where the test server offers such a login. The key round always
    // runs.
    if (server.passwordLogin()) {
        logins.emplace_back("password", passwordLogin());
    }
    for (const auto& [name, login] : logins) {
        SCOPED_TRACE(name);
        server.putFile("in/Export.S3C", "stock data");
        ASSERT_TRUE(client.connect(login)) << client.errorText();
        exerciseEveryTask(client, server.root(), local);
        // "/" is the account's own folder, as on FTP.
        ASSERT_TRUE(client.changeDir("/")) << client.errorText();
        std::vector<std::string> names;
        ASSERT_TRUE(client.listNames(names)) << client.errorText();
        // The routine before left the client in "in". Seeing "in" as an entry proves that "/" led
        // back to its parent folder.
        EXPECT_NE(std::find(names.begin(), names.end(), "in"), names.end());
        EXPECT_FALSE(client.changeDir("missing"));
        client.disconnect();
    }
}

TEST_F(SftpClientTest, AServerThatGoesAwayMidUploadLeavesNothingUnderTheName) {
    trustServer();
    // At 8 MiB the file is large enough for the upload to be still under way when the first
    // progress is reported.
    std::ofstream(local.path() / "big.S3P", std::ios::binary) << std::string(8 << 20, 'x');
    ASSERT_TRUE(client.connect(keyLogin())) << client.errorText();
    bool stopped = false;
    const bool ok =
        client.upload(local.path() / "big.S3P", "Sales.S3P", [&](std::int64_t done, std::int64_t) {
            // Stops the server once, at the first progress above zero, so some data has already
            // been sent. The callback keeps returning true, so the failure comes from the lost
            // connection and not from a cancel.
            if (done > 0 && !stopped) {
                stopped = true;
                server.stop();
            }
            return true;
        });
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(std::filesystem::exists(server.root() / "Sales.S3P"));
    EXPECT_EQ(client.errorText().rfind("Spojení SSH se serverem selhalo nebo bylo přerušeno.", 0),
              0u)
        << client.errorText();
}

// Goes through the whole course of trust: refused without a record, refused with another key
// accepted, let in with the right one, then let in from the record.
TEST_F(SftpClientTest, AnUnknownKeyIsRefusedUntilAcceptedAndThenRemembered) {
    EXPECT_FALSE(client.connect(keyLogin()));
    EXPECT_EQ(client.trustProblem(), TrustProblem::UnknownHostKey);
    EXPECT_EQ(client.seenFingerprint(), server.hostKeyFingerprint());
    EXPECT_NE(client.errorText().find(server.hostKeyFingerprint()), std::string::npos)
        << client.errorText();
    // A refusal must not record the key, or the next attempt would be let in without anyone having
    // accepted it.
    EXPECT_FALSE(std::filesystem::exists(knownHosts()));

    // Accepting some other key does not let this one in.
    FtpConnection c = keyLogin();
    c.ssh.acceptFingerprint = "SHA256:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
    EXPECT_FALSE(client.connect(c));
    EXPECT_EQ(client.trustProblem(), TrustProblem::UnknownHostKey);

    c.ssh.acceptFingerprint = server.hostKeyFingerprint();
    ASSERT_TRUE(client.connect(c)) << client.errorText();
    client.disconnect();
    EXPECT_TRUE(std::filesystem::exists(knownHosts()));
    // This connection carries no accepted fingerprint, so it can succeed only through the entry
    // written to known_hosts by the one before.
    ASSERT_TRUE(client.connect(keyLogin())) << client.errorText();
}

// An accepted fingerprint counts only for a host without a record. Here the file holds a different
// key for the server, so even accepting the key it really shows does not let the client in.
TEST_F(SftpClientTest, AChangedKeyIsRefusedEvenWhenTheUserWouldAcceptIt) {
    std::ofstream(knownHosts()) << server.otherKnownHostsLine() << "\n";
    FtpConnection c = keyLogin();
    c.ssh.acceptFingerprint = server.hostKeyFingerprint();
    EXPECT_FALSE(client.connect(c));
    EXPECT_EQ(client.trustProblem(), TrustProblem::ChangedHostKey);
    EXPECT_EQ(client.errorText().rfind("Klíč SSH serveru se změnil", 0), 0u) << client.errorText();
    EXPECT_NE(client.errorText().find(server.hostKeyFingerprint()), std::string::npos);
}

// The host key is trusted first, so the login is the only thing that can fail. Trust must then be
// reported as None, which keeps a wrong password apart from an unknown server.
TEST_F(SftpClientTest, AWrongPasswordOrPassphraseIsALoginRefusal) {
    trustServer();
    FtpConnection wrongPassphrase = keyLogin();
    wrongPassphrase.keyPassphrase = "spatna-fraze";
    std::vector<FtpConnection> attempts{wrongPassphrase};
    if (server.passwordLogin()) {
        FtpConnection wrongPassword = passwordLogin();
        wrongPassword.password = "spatne-heslo";
        attempts.push_back(wrongPassword);
    }
    for (const auto& attempt : attempts) {
        EXPECT_FALSE(client.connect(attempt));
        EXPECT_EQ(client.trustProblem(), TrustProblem::None);
        EXPECT_EQ(client.errorText().rfind("Server odmítl přihlášení", 0), 0u)
            << client.errorText();
        // Both wrong secrets, "spatna-fraze" and "spatne-heslo", begin with "spatn", so this one
        // search shows for either attempt that the secret is not repeated in the error text.
        EXPECT_EQ(client.errorText().find("spatn"), std::string::npos);
    }
}

}  // namespace
}  // namespace velorin
