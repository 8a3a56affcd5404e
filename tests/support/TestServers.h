// Real peers for network tests, started on loopback by the test itself: a
// pyftpdlib FTP server (plain or over TLS) with its own temporary folder as
// its root, a microsocks SOCKS5 proxy, OpenSSH's sshd serving internal-sftp
// and an aiosmtpd SMTP server. Each stops when its object goes (or when the
// test process dies).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace velorin::test {

// A self-signed certificate for "127.0.0.1", made with openssl for one test.
class TestCertificate {
  public:
    TestCertificate();
    bool valid() const { return !fingerprint_.empty(); }
    const std::filesystem::path& certificateFile() const { return cert_; }
    const std::filesystem::path& keyFile() const { return key_; }
    // SHA-256 of the certificate, "AB:CD:...".
    const std::string& fingerprint() const { return fingerprint_; }

  private:
    velorin::testing::TempFolder folder_{"velorin-cert-"};
    std::filesystem::path cert_;
    std::filesystem::path key_;
    std::string fingerprint_;
};

enum class TestTls { None, Explicit, Implicit };

struct FtpTestServerOptions {
    std::string user = "velorin";
    std::string password = "tajne-heslo";
    std::vector<std::string> deniedDirs;  // folders of the root the user may not enter
    bool noFiles450 = false;              // an empty name list is "450 No files found"
    long dropUploadAfter = 0;             // close an upload's data connection after N bytes
    long sendLimit = 0;                   // bytes per second on data connections (0: no limit)
    long dieDuringUploadAfter = 0;        // end the whole server after N bytes of an upload
    TestTls tls = TestTls::None;          // FTP over TLS with a fresh self-signed certificate
};

class FtpTestServer {
  public:
    explicit FtpTestServer(FtpTestServerOptions options = {});
    ~FtpTestServer();
    FtpTestServer(const FtpTestServer&) = delete;
    FtpTestServer& operator=(const FtpTestServer&) = delete;

    bool running() const { return port_ > 0; }
    // Why it did not start.
    const std::string& error() const { return error_; }
    int port() const { return port_; }
    const std::filesystem::path& root() const { return root_.path(); }
    const std::string& user() const { return options_.user; }
    const std::string& password() const { return options_.password; }
    // The certificate of a TLS server (only for one).
    const TestCertificate& certificate() const { return *certificate_; }

    // Writes a file of the root (folders created as needed).
    void putFile(const std::string& relative, const std::string& content) const;
    void putFile(const std::string& relative, std::size_t size) const;

  private:
    struct Process;
    FtpTestServerOptions options_;
    std::unique_ptr<TestCertificate> certificate_;
    std::unique_ptr<Process> process_;
    velorin::testing::TempFolder root_{"velorin-ftp-"};
    std::string error_;
    int port_ = 0;
};

class SocksTestProxy {
  public:
    // Without a user name the proxy takes any client.
    explicit SocksTestProxy(std::string user = {}, std::string password = {});
    ~SocksTestProxy();
    SocksTestProxy(const SocksTestProxy&) = delete;
    SocksTestProxy& operator=(const SocksTestProxy&) = delete;

    bool running() const { return port_ > 0; }
    const std::string& error() const { return error_; }
    int port() const { return port_; }

  private:
    struct Process;
    std::unique_ptr<Process> process_;
    std::string error_;
    int port_ = 0;
};

// OpenSSH's sshd on its own port, host key and configuration, serving only
// internal-sftp in its root folder. Key login as the test's own user with
// a passphrase-protected key; password login as a dedicated account
// ("velorin-sftp", made once when the tests run as root; otherwise
// passwordLogin() is false).
class SftpTestServer {
  public:
    SftpTestServer();
    ~SftpTestServer();
    SftpTestServer(const SftpTestServer&) = delete;
    SftpTestServer& operator=(const SftpTestServer&) = delete;

    bool running() const { return port_ > 0; }
    const std::string& error() const { return error_; }
    int port() const { return port_; }
    const std::filesystem::path& root() const { return root_.path(); }

    bool passwordLogin() const { return passwordLogin_; }
    std::string passwordUser() const { return "velorin-sftp"; }
    std::string password() const { return "tajne-heslo"; }
    std::string keyUser() const;
    const std::filesystem::path& keyFile() const { return keyFile_; }
    std::string keyPassphrase() const { return "fraze-klice"; }

    // "SHA256:..." of the server's host key, and its known-hosts line.
    const std::string& hostKeyFingerprint() const { return hostFingerprint_; }
    const std::string& knownHostsLine() const { return knownHostsLine_; }
    // A known-hosts line for this server's address with some other key.
    std::string otherKnownHostsLine() const;

    void putFile(const std::string& relative, const std::string& content) const;

    // Ends the server and every connection it serves, at once.
    void stop();

  private:
    struct Process;
    velorin::testing::TempFolder config_{"velorin-sshd-"};
    velorin::testing::TempFolder root_{"velorin-sftp-"};
    std::unique_ptr<Process> process_;
    std::filesystem::path keyFile_;
    std::string hostFingerprint_;
    std::string knownHostsLine_;
    std::string error_;
    int port_ = 0;
    bool passwordLogin_ = false;
};

enum class TestSmtpTls { None, StartTls, Implicit };

struct SmtpTestServerOptions {
    std::string user = "prodejna";
    std::string password = "postovni-heslo";
    TestSmtpTls tls = TestSmtpTls::StartTls;
    bool dropData = false;  // close the connection instead of taking a message
};

// aiosmtpd; every message it accepts lands in folder() as NNN.eml.
class SmtpTestServer {
  public:
    explicit SmtpTestServer(SmtpTestServerOptions options = {});
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer&) = delete;
    SmtpTestServer& operator=(const SmtpTestServer&) = delete;

    bool running() const { return port_ > 0; }
    const std::string& error() const { return error_; }
    int port() const { return port_; }
    const std::string& user() const { return options_.user; }
    const std::string& password() const { return options_.password; }
    const TestCertificate& certificate() const { return *certificate_; }
    const std::filesystem::path& folder() const { return folder_.path(); }
    // The messages received so far, oldest first, as the server got them.
    std::vector<std::string> messages() const;

    // One received message as Python's e-mail parser reads it.
    struct ParsedMail {
        std::string from, to, subject, body;  // body lines joined with "|"
        std::string fileName;                 // of the (first) attachment
        std::string attachment;               // its bytes
    };
    std::vector<ParsedMail> parsedMessages() const;

  private:
    struct Process;
    SmtpTestServerOptions options_;
    std::unique_ptr<TestCertificate> certificate_;
    velorin::testing::TempFolder folder_{"velorin-smtp-"};
    std::unique_ptr<Process> process_;
    std::string error_;
    int port_ = 0;
};

}  // namespace velorin::test
