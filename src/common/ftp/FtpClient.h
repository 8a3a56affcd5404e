// A blocking file-transfer client on libcurl for plain FTP, FTP over TLS
// (explicit AUTH TLS or implicit) and SFTP: log in (passive or active,
// through a SOCKS 4/4A/5 proxy when asked), change directory, list names,
// size, download, upload and delete. One libcurl handle lives as long as the
// connection, so the control connection (or SSH session) is reused between
// the commands. Failures read as a Czech sentence with the server's or the
// library's own words after it in brackets.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/ftp/TlsTrust.h"

namespace velorin {

// How the connection is protected.
enum class FtpSecurity {
    None,         // plain FTP
    ExplicitTls,  // FTP, then AUTH TLS; commands and data encrypted
    ImplicitTls,  // TLS from the first byte (usually port 990)
    Sftp,         // SSH file transfer (usually port 22)
};

enum class SocksVersion { None, Socks4, Socks4A, Socks5 };

struct FtpProxy {
    SocksVersion version = SocksVersion::None;
    std::string host;
    int port = 0;
    bool authentication = false;  // SOCKS5: send user id and password
    std::string userId;           // SOCKS4/4A: sent as the user id in any case
    std::string password;
};

struct FtpConnection {
    std::string host;
    int port = 21;
    std::string user;
    std::string password;
    bool passive = true;
    FtpProxy proxy;
    FtpSecurity security = FtpSecurity::None;
    TlsTrust tls;  // FTP over TLS
    SshTrust ssh;  // SFTP
    // SFTP key login: the private key file and its passphrase; with a key
    // the password is not offered.
    std::filesystem::path privateKeyFile;
    std::string keyPassphrase;
};

// Limits that keep a dead server or network from blocking forever.
struct FtpTimeouts {
    long connectSeconds = 30;   // TCP connect, proxy hand-shake and login
    long responseSeconds = 60;  // waiting for any reply of the server
    long stallSeconds = 60;     // a transfer that moves no byte for this long fails
};

class FtpClient {
  public:
    // Called while a transfer runs with the bytes done and the total (0 when
    // unknown). Returning false aborts the transfer.
    using Progress = std::function<bool(std::int64_t done, std::int64_t total)>;

    FtpClient();
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    void setTimeouts(const FtpTimeouts& timeouts) { timeouts_ = timeouts; }

    // Connects and logs in; disconnects an earlier connection first.
    bool connect(const FtpConnection& connection);
    bool connected() const { return connected_; }
    // Closes the connection (QUIT); harmless when not connected.
    void disconnect();

    // "/" is the root; a name without a leading "/" is relative to the login
    // folder. Later commands work in this directory.
    bool changeDir(const std::string& directory);
    // The plain name list of the working directory. An empty directory, also
    // when the server answers "450 No files found", is an empty list.
    bool listNames(std::vector<std::string>& names);
    // The size the server reports for the file, -1 when it reports none.
    std::int64_t size(const std::string& name);
    // Downloads to `localFile`, replacing it only when the whole file came:
    // the data goes to a temporary file beside it that is renamed at the end.
    bool download(const std::string& name, const std::filesystem::path& localFile,
                  const Progress& progress = {});
    // Uploads under `name` so that the name holds the whole file or nothing:
    // the data goes to `name` + ".part" on the server, which is renamed to
    // `name` when complete (replacing an older file). A failed or aborted
    // upload deletes its partial file from the server (failure to do so,
    // e.g. because the server died, is ignored: only a ".part" name remains).
    bool upload(const std::filesystem::path& localFile, const std::string& name,
                const Progress& progress = {});
    bool remove(const std::string& name);
    bool rename(const std::string& from, const std::string& to);

    // The name an upload stores its data under until it is complete.
    static std::string partialName(const std::string& name) { return name + ".part"; }

    // Text of the last failure: a Czech sentence, then in brackets the
    // server's reply ("530 Login incorrect.") when it refused, otherwise
    // libcurl's description.
    const std::string& errorText() const { return errorText_; }
    // The server's or the library's own words of the last failure.
    const std::string& rawErrorText() const { return rawError_; }
    // Why the last connection was refused for trust, and the fingerprint of
    // the certificate or host key the server showed.
    TrustProblem trustProblem() const;
    std::string seenFingerprint() const;
    // The last transfer ended because its progress callback asked so.
    bool aborted() const { return aborted_; }

    struct Handle;  // libcurl state, private to the implementation

  private:
    bool perform(const std::string& url);
    bool sftp() const { return security_ == FtpSecurity::Sftp; }
    // The path of `name` in the working directory as SFTP commands take it.
    std::string sftpCommandPath(const std::string& name) const;
    bool store(const std::filesystem::path& localFile, const std::string& name,
               const Progress& progress);
    // Sends the commands in the working directory; true when all succeeded.
    bool command(const std::vector<std::string>& commands);
    // Deletes `name` keeping the error text and abort state of what failed before.
    void removeQuietly(const std::string& name);
    bool fail(const std::string& text);
    bool failWith(const std::string& czech, const std::string& raw);
    std::string fileUrl(const std::string& name) const;
    void prepare();

    std::unique_ptr<Handle> handle_;
    FtpTimeouts timeouts_;
    std::string baseUrl_;
    std::string directoryPath_;  // URL path of the working directory, ends with "/"
    std::string errorText_;
    std::string rawError_;
    // SFTP: the working directory as commands take it, "" for the login
    // folder, else ending with "/".
    std::string sftpDirectory_;
    FtpSecurity security_ = FtpSecurity::None;
    TrustProblem lastProblem_ = TrustProblem::None;
    std::string lastFingerprint_;
    bool connected_ = false;
    bool aborted_ = false;
};

// True for the replies with which servers say that a directory is empty
// ("450 No files found" in any letter case).
bool isNoFilesFoundReply(const std::string& text);

}  // namespace velorin
