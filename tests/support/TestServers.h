// Real peers for network tests, started on loopback by the test itself: a
// pyftpdlib FTP server with its own temporary folder as its root, and a microsocks SOCKS5
// proxy. Both stop when the object goes (or when the test process dies).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace velorin::test {

struct FtpTestServerOptions {
    std::string user = "velorin";
    std::string password = "tajne-heslo";
    std::vector<std::string> deniedDirs;  // folders of the root the user may not enter
    bool noFiles450 = false;              // an empty name list is "450 No files found"
    long dropUploadAfter = 0;             // close an upload's data connection after N bytes
    long sendLimit = 0;                   // bytes per second on data connections (0: no limit)
    long dieDuringUploadAfter = 0;        // end the whole server after N bytes of an upload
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

    // Writes a file of the root (folders created as needed).
    void putFile(const std::string& relative, const std::string& content) const;
    void putFile(const std::string& relative, std::size_t size) const;

  private:
    struct Process;
    FtpTestServerOptions options_;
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

}  // namespace velorin::test
