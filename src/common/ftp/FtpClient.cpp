/*
 * Talks to FTP, FTPS and SFTP servers through one libcurl handle that lives as long as the
 * connection. connect sets the lasting options and logs in; after that each operation calls
 * prepare to clear what the previous request left, sets its own options and lets perform run the
 * request. libcurl's callbacks get the Handle as their user pointer and find the listing, the file
 * and the progress function there. The current folder is kept as directoryPath_ for URLs and
 * sftpDirectory_ for SFTP commands. A failed request leaves a Czech sentence in errorText_ and the
 * server's or libcurl's words in rawError_.
 */
#include "common/ftp/FtpClient.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdio>
#include <system_error>

#include "common/text/Codec.h"
#include "common/text/PercentEncoding.h"
#include "common/text/TextCase.h"

namespace velorin {

namespace {

// 32 MiB; onListData stops the transfer at this limit, so an endless listing cannot fill the
// memory.
constexpr std::size_t kMaxListingBytes = 32u * 1024u * 1024u;
constexpr std::size_t kMaxNameLength = 255;
constexpr long kBufferSize = 256L * 1024L;
constexpr const char* kNotConnected = "Spojení se serverem není navázáno.";

// Names travel inside URLs and FTP commands: a line break or NUL would end the
// command early and let the rest pass as a command of its own.
bool safeName(const std::string& name) {
    // The length 4 must be given: without it the set would end at the NUL, and neither the NUL nor
    // the slash would be looked for. Refusing the slash keeps a name to a single path component.
    return !name.empty() && name.find_first_of(std::string("\r\n\0/", 4)) == std::string::npos;
}

bool safeHost(const std::string& host) {
    // These characters would change how the URL is read: in "a@b" the "a" would become a user
    // name. The colon is allowed because IPv6 addresses contain it; connect puts those in
    // brackets.
    return !host.empty() &&
           host.find_first_of(std::string(" \t\r\n\0/?#@\\", 11)) == std::string::npos;
}

// Names on the wire are UTF-8; a listing in an 8-bit code page is read as
// windows-1250.
bool validUtf8(const std::string& text) {
    // The lead byte tells how many continuation bytes (10xxxxxx) must follow. The letter "č" is C4
    // 8D in UTF-8: C4 asks for one more byte and 8D fits. In windows-1250 it is E8, which asks for
    // two, so in "čaj" the plain "a" after it gives the text away as not UTF-8.
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        if (c < 0x80) {
            extra = 0;
        } else if ((c & 0xE0) == 0xC0 && c >= 0xC2) {
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
        } else if ((c & 0xF8) == 0xF0 && c <= 0xF4) {
            extra = 3;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is invalid, and this test also keeps the loop
        // below within the string: a lone C4 gives 0 + 1 >= 1.
        if (i + extra >= text.size() && extra > 0) {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += extra + 1;
    }
    return true;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Binary mode passes the bytes on unchanged. On Windows a path holds wide characters, hence the
// separate call.
std::FILE* openFile(const std::filesystem::path& path, bool write) {
#ifdef _WIN32
    return _wfopen(path.c_str(), write ? L"wb" : L"rb");
#else
    return std::fopen(path.c_str(), write ? "wb" : "rb");
#endif
}

// The user's sentence for a failure; the server's or libcurl's own words
// follow it in brackets.
std::string czechFailure(CURLcode code, int replyCode, const std::string& raw) {
    // The first match wins, and reply codes mostly come before libcurl's codes because they say
    // more: a 550 during an upload is reported as missing or not accessible, not as a refused
    // upload. replyCode is 0 when the last reply was not an error.
    if (replyCode == 530 || code == CURLE_LOGIN_DENIED) {
        return "Server odmítl přihlášení - zkontrolujte jméno uživatele a heslo.";
    }
    if (replyCode == 550 || replyCode == 450 || code == CURLE_REMOTE_FILE_NOT_FOUND ||
        code == CURLE_REMOTE_ACCESS_DENIED || code == CURLE_FTP_COULDNT_RETR_FILE) {
        return "Soubor nebo adresář na serveru neexistuje nebo k němu nemáte přístup.";
    }
    if (code == CURLE_QUOTE_ERROR || code == CURLE_UPLOAD_FAILED) {
        // SFTP has no reply codes: its status words tell.
        if (raw.find("No such file") != std::string::npos ||
            raw.find("Permission denied") != std::string::npos) {
            return "Soubor nebo adresář na serveru neexistuje nebo k němu nemáte přístup.";
        }
    }
    if (replyCode == 421) {
        return "Server ukončil spojení.";
    }
    switch (code) {
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return "Nelze se spojit se serverem - zkontrolujte adresu a port serveru a připojení "
                   "k síti.";
        case CURLE_OPERATION_TIMEDOUT:
            return "Server neodpověděl v časovém limitu.";
        case CURLE_USE_SSL_FAILED:
            return "Server nepodporuje šifrované spojení (FTP přes TLS).";
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_SHUTDOWN_FAILED:
            return "Šifrované spojení se serverem se nepodařilo navázat.";
        case CURLE_SSH:
            return "Spojení SSH se serverem selhalo nebo bylo přerušeno.";
        case CURLE_ABORTED_BY_CALLBACK:
            return "Přenos byl přerušen.";
        case CURLE_UPLOAD_FAILED:
            return "Server odmítl uložit soubor.";
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_FTP_ACCEPT_FAILED:
        case CURLE_FTP_ACCEPT_TIMEOUT:
        case CURLE_WEIRD_SERVER_REPLY:
            return "Spojení se serverem bylo přerušeno.";
        default:
            break;
    }
    // Catches the remaining 4xx and 5xx replies that have no sentence of their own.
    if (replyCode >= 400) {
        return "Server odmítl požadavek.";
    }
    return "Přenos se serverem selhal.";
}

// A path inside an SFTP command, in quotes as the library reads them.
std::string quotedPath(const std::string& path) {
    // Quotes keep a name with blanks together as one argument, which "rename" needs to tell its
    // two paths apart. A quote or backslash inside gets a backslash: a"b becomes "a\"b".
    std::string out = "\"";
    for (char c : path) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

struct GlobalInit {
    GlobalInit() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

}  // namespace

// The state that a connection shares with libcurl's callbacks. libcurl keeps plain pointers to
// this object and to errorBuffer, so it must not move while the handle is in use; destroying it
// also closes the connection.
struct FtpClient::Handle {
    CURL* curl = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::string lastReply;  // last complete reply line of the server
    int lastReplyCode = 0;
    // Per transfer:
    std::string* sink = nullptr;  // listing
    // Borrowed, like sink and progress: the operation that sets it owns the object, and the
    // pointer counts only while that operation's request runs.
    std::FILE* file = nullptr;    // download target or upload source
    bool sinkOverflow = false;
    bool uploadStarted = false;
    bool uploading = false;
    const Progress* progress = nullptr;
    bool abortedByProgress = false;
    TrustState trust;

    Handle() {
        // A local static is initialised once per process, even if two threads create their first
        // client at the same time, so curl_global_init runs before any handle exists.
        static GlobalInit init;
        curl = curl_easy_init();
    }
    ~Handle() {
        if (curl != nullptr) {
            curl_easy_cleanup(curl);
        }
    }
};

namespace {

// FTP replies arrive through the header callback, one line per call.
size_t onReplyLine(char* data, size_t size, size_t count, void* user) {
    auto* h = static_cast<FtpClient::Handle*>(user);
    const std::size_t length = size * count;
    std::string line(data, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
    }
    // The last line of a reply is "NNN text"; "NNN-" lines continue it.
    if (line.size() >= 3 && std::isdigit(static_cast<unsigned char>(line[0])) &&
        std::isdigit(static_cast<unsigned char>(line[1])) &&
        std::isdigit(static_cast<unsigned char>(line[2])) && (line.size() == 3 || line[3] == ' ')) {
        // "230-Welcome" has a dash in fourth place and is passed over, while "230 Logged in" is
        // kept with code 230.
        h->lastReply = line;
        h->lastReplyCode = std::stoi(line.substr(0, 3));
    }
    return length;
}

size_t onListData(char* data, size_t size, size_t count, void* user) {
    auto* h = static_cast<FtpClient::Handle*>(user);
    const std::size_t length = size * count;
    if (h->sink->size() + length > kMaxListingBytes) {
        // Taking fewer bytes than offered makes libcurl give up with a write error. The flag lets
        // listNames tell this case from other failures.
        h->sinkOverflow = true;
        return 0;
    }
    h->sink->append(data, length);
    return length;
}

// Default sinks: with no transfer of its own libcurl still passes the size
// information of a file as data.
size_t discardData(char*, size_t size, size_t count, void*) {
    return size * count;
}
size_t noData(char*, size_t, size_t, void*) {
    return 0;
}

size_t onFileData(char* data, size_t size, size_t count, void* user) {
    auto* h = static_cast<FtpClient::Handle*>(user);
    // On a full disk fwrite returns less than it was given, which libcurl likewise treats as a
    // write error and ends the transfer.
    return std::fwrite(data, 1, size * count, h->file);
}

size_t onUploadData(char* buffer, size_t size, size_t count, void* user) {
    auto* h = static_cast<FtpClient::Handle*>(user);
    // Set as soon as libcurl asks for data, even if the read then fails; store uses it to decide
    // whether a partial file may be left on the server.
    h->uploadStarted = true;
    const std::size_t read = std::fread(buffer, 1, size * count, h->file);
    // Zero bytes would tell libcurl that the file has ended, so a read error needs the abort code
    // instead.
    if (read == 0 && std::ferror(h->file)) {
        return CURL_READFUNC_ABORT;
    }
    return read;
}

int onProgress(void* user, curl_off_t downloadTotal, curl_off_t downloadNow, curl_off_t uploadTotal,
               curl_off_t uploadNow) {
    auto* h = static_cast<FtpClient::Handle*>(user);
    // Without a progress function the transfer simply goes on.
    if (h->progress == nullptr || !*h->progress) {
        return 0;
    }
    // libcurl passes 0 as the total while the size is not known, so a progress function must not
    // divide by it unchecked.
    const bool go = h->uploading ? (*h->progress)(uploadNow, uploadTotal)
                                 : (*h->progress)(downloadNow, downloadTotal);
    if (!go) {
        // Remembers that the caller stopped the transfer; perform hands this on as aborted_.
        h->abortedByProgress = true;
        return 1;
    }
    return 0;
}

}  // namespace

FtpClient::FtpClient() = default;

FtpClient::~FtpClient() {
    disconnect();
}

// For failures found on this side, where no words of a server exist, so both texts are the same.
// The result is always false, which lets callers report and leave in one statement.
bool FtpClient::fail(const std::string& text) {
    errorText_ = text;
    rawError_ = text;
    return false;
}

bool FtpClient::failWith(const std::string& czech, const std::string& raw) {
    // For example "Server ukončil spojení. (421 Timeout)". rawError_ keeps the part in brackets
    // alone, because listNames compares it with known replies.
    errorText_ = raw.empty() ? czech : czech + " (" + raw + ")";
    rawError_ = raw;
    return false;
}

TrustProblem FtpClient::trustProblem() const {
    return lastProblem_;
}

std::string FtpClient::seenFingerprint() const {
    return lastFingerprint_;
}

// A libcurl handle keeps its options from one request to the next, so a listing after an upload
// would otherwise still be set up as an upload. Call it before setting an operation's own options,
// since it overwrites them.
void FtpClient::prepare() {
    CURL* c = handle_->curl;
    curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(c, CURLOPT_DIRLISTONLY, 0L);
    curl_easy_setopt(c, CURLOPT_POSTQUOTE, nullptr);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, discardData);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, noData);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(-1));
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 1L);
    handle_->sink = nullptr;
    handle_->file = nullptr;
    handle_->sinkOverflow = false;
    handle_->uploadStarted = false;
    handle_->uploading = false;
    handle_->progress = nullptr;
    handle_->abortedByProgress = false;
    aborted_ = false;
}

bool FtpClient::perform(const std::string& url) {
    CURL* c = handle_->curl;
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    handle_->errorBuffer[0] = '\0';
    // Old replies are cleared first, or an error from an earlier request could be blamed for this
    // failure.
    handle_->lastReply.clear();
    handle_->lastReplyCode = 0;
    handle_->trust.reset();
    const CURLcode code = curl_easy_perform(c);
    if (code == CURLE_OK) {
        errorText_.clear();
        rawError_.clear();
        return true;
    }
    aborted_ = handle_->abortedByProgress;
    std::string raw;
    int replyCode = 0;
    // The most telling text is taken: the server's error reply, then libcurl's detailed message,
    // then its general text for the code.
    if (handle_->lastReplyCode >= 400) {
        raw = handle_->lastReply;
        replyCode = handle_->lastReplyCode;
    } else if (handle_->errorBuffer[0] != '\0') {
        raw = handle_->errorBuffer;
    } else {
        raw = curl_easy_strerror(code);
    }
    TrustState& trust = handle_->trust;
    if (security_ == FtpSecurity::ExplicitTls || security_ == FtpSecurity::ImplicitTls) {
        settleTlsProblem(trust, code == CURLE_PEER_FAILED_VERIFICATION);
    }
    // Copied out of the handle because connect destroys the handle after a failed login, and
    // trustProblem and seenFingerprint are still asked after that.
    lastProblem_ = trust.problem;
    lastFingerprint_ = trust.seenFingerprint;
    // A problem with the server's certificate or key is named before the transfer error that it
    // caused.
    if (trust.problem != TrustProblem::None) {
        return failWith(trustProblemText(trust), raw);
    }
    return failWith(czechFailure(code, replyCode, raw), raw);
}

std::string FtpClient::fileUrl(const std::string& name) const {
    // directoryPath_ is already encoded and ends with a slash, which connect and changeDir see to,
    // so only the name needs encoding here.
    return baseUrl_ + directoryPath_ + percentEncoded(name);
}

// Drops any earlier connection first, so a failed connect leaves the client disconnected.
// connected_ becomes true only after the login succeeded, and each failure before that releases
// the handle. The timeouts are read here, so a later change takes effect at the next connect.
bool FtpClient::connect(const FtpConnection& connection) {
    disconnect();
    lastProblem_ = TrustProblem::None;
    lastFingerprint_.clear();
    if (!safeHost(connection.host)) {
        return fail("Neplatná adresa serveru: " + connection.host);
    }
    handle_ = std::make_unique<Handle>();
    CURL* c = handle_->curl;
    if (c == nullptr) {
        handle_.reset();
        return fail("Knihovnu pro přenos souborů nelze inicializovat.");
    }
    security_ = connection.security;
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, handle_->errorBuffer);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onReplyLine);
    // These user pointers stay the same for the whole connection; prepare and the operations only
    // exchange the read and write functions.
    curl_easy_setopt(c, CURLOPT_HEADERDATA, handle_.get());
    curl_easy_setopt(c, CURLOPT_WRITEDATA, handle_.get());
    curl_easy_setopt(c, CURLOPT_READDATA, handle_.get());
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, handle_.get());
    const char* protocol = security_ == FtpSecurity::Sftp          ? "sftp"
                           : security_ == FtpSecurity::ImplicitTls ? "ftps"
                                                                   : "ftp";
    // Only the protocol chosen here is allowed, the same one that starts baseUrl_.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, protocol);
    switch (security_) {
        case FtpSecurity::None:
            break;
        case FtpSecurity::ExplicitTls:
            // AUTH TLS or nothing: a server that cannot encrypt is refused,
            // never used in clear text.
            curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
            // Both kinds of TLS share the trust set-up. Implicit TLS needs no option of its own,
            // because the "ftps" scheme encrypts from the first byte.
            [[fallthrough]];
        case FtpSecurity::ImplicitTls:
            handle_->trust.tls = connection.tls;
            // If the trust settings cannot be applied, the connection is given up, not made
            // without them.
            if (!applyTlsTrust(c, handle_->trust)) {
                handle_.reset();
                return fail(kPinNotSupported);
            }
            break;
        case FtpSecurity::Sftp:
            handle_->trust.ssh = connection.ssh;
            applySshTrust(c, handle_->trust);
            // With a key file only the key is offered; the password is not tried as a second way
            // in. libcurl copies these strings, so the temporary path text may go away after the
            // call.
            if (!connection.privateKeyFile.empty()) {
                curl_easy_setopt(c, CURLOPT_SSH_AUTH_TYPES,
                                 static_cast<long>(CURLSSH_AUTH_PUBLICKEY));
                curl_easy_setopt(c, CURLOPT_SSH_PRIVATE_KEYFILE,
                                 connection.privateKeyFile.string().c_str());
                curl_easy_setopt(c, CURLOPT_KEYPASSWD, connection.keyPassphrase.c_str());
            } else {
                curl_easy_setopt(c, CURLOPT_SSH_AUTH_TYPES,
                                 static_cast<long>(CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD));
            }
            break;
    }
    // Keeps libcurl from using signals for its timeouts, which does not work well in programs with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(c, CURLOPT_BUFFERSIZE, kBufferSize);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, timeouts_.connectSeconds);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeouts_.responseSeconds);
    curl_easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, timeouts_.responseSeconds * 1000L);
    // Ends a transfer that stays below 1 byte per second for stallSeconds. No limit is set here on
    // the whole duration, so a large file on a slow line can still finish.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, timeouts_.stallSeconds);
    // One CWD with the whole path, as a plain "change directory" does.
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(c, CURLOPT_USERNAME, connection.user.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, connection.password.c_str());
    // libcurl cannot take the server's data connection of active mode over
    // TLS; encrypted FTP therefore always runs passive, which is also what
    // firewalls need when they cannot read the encrypted PORT command.
    const bool passive = connection.passive || connection.security != FtpSecurity::None;
    // "-" asks for active mode with the machine's own address; a null pointer selects passive
    // mode.
    curl_easy_setopt(c, CURLOPT_FTPPORT, passive ? nullptr : "-");

    const FtpProxy& proxy = connection.proxy;
    if (proxy.version != SocksVersion::None) {
        if (!safeHost(proxy.host)) {
            handle_.reset();
            return fail("Neplatná adresa proxy serveru: " + proxy.host);
        }
        // With socks4a and socks5h the proxy looks up the server's name; plain socks4 has it
        // looked up on this machine.
        const char* scheme = proxy.version == SocksVersion::Socks4    ? "socks4://"
                             : proxy.version == SocksVersion::Socks4A ? "socks4a://"
                                                                      : "socks5h://";
        std::string host = proxy.host;
        // An IPv6 address needs brackets, or its colons would run into the port: "::1" with port
        // 1080 becomes "[::1]:1080".
        if (host.find(':') != std::string::npos) {
            host = "[" + host + "]";
        }
        const std::string proxyUrl = scheme + host + ":" + std::to_string(proxy.port);
        curl_easy_setopt(c, CURLOPT_PROXY, proxyUrl.c_str());
        if (proxy.version == SocksVersion::Socks5) {
            if (proxy.authentication) {
                curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, proxy.userId.c_str());
                curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, proxy.password.c_str());
            }
        } else if (!proxy.userId.empty()) {
            curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, proxy.userId.c_str());
        }
    } else {
        // Not even the environment's proxy settings apply.
        curl_easy_setopt(c, CURLOPT_PROXY, "");
    }

    std::string host = connection.host;
    if (host.find(':') != std::string::npos) {
        host = "[" + host + "]";
    }
    baseUrl_ = std::string(protocol) + "://" + host + ":" + std::to_string(connection.port);
    // SFTP starts in the login folder, as FTP does.
    directoryPath_ = sftp() ? "/~/" : "/";
    sftpDirectory_.clear();

    prepare();
    // Logs in without fetching a listing, so a wrong address, certificate or password comes up
    // here and not at the first transfer.
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    if (!perform(baseUrl_ + "/")) {
        handle_.reset();
        return false;
    }
    connected_ = true;
    return true;
}

void FtpClient::disconnect() {
    connected_ = false;
    handle_.reset();
}

// The folder is remembered as a URL path that later requests are built on. Both forms of it change
// only after the server accepted the folder, so a failure leaves the previous one in force.
bool FtpClient::changeDir(const std::string& directory) {
    if (!connected_) {
        return fail(kNotConnected);
    }
    if (directory.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
        return fail("Neplatný název adresáře: " + directory);
    }
    std::string raw = directory;
    // "/data//" becomes "/data"; a lone "/" is kept, as it has a meaning of its own.
    while (raw.size() > 1 && raw.back() == '/') {
        raw.pop_back();
    }
    // The URL path after the host is the CWD argument; a leading "/" has to be
    // written as %2F so that it is not taken as the URL's own separator.
    // SFTP paths are file-system paths: "/" stands for the login folder (the
    // account's root, as on FTP), "/~/" in the URL.
    std::string path = "/";
    std::size_t start = 0;
    std::string sftpDirectory;
    // For SFTP "/srv/in" gives the URL path "/srv/in/" and the command folder "/srv/in/", while
    // "in" gives "/~/in/" and "in/". For FTP "/pub/in" gives "/%2Fpub/in/" and "pub" gives
    // "/pub/".
    if (sftp()) {
        if (raw.empty() || raw == "/") {
            path = "/~/";
            raw.clear();
        } else if (raw.front() == '/') {
            sftpDirectory = raw + "/";
            start = 1;
        } else {
            path = "/~/";
            sftpDirectory = raw + "/";
        }
    } else if (!raw.empty() && raw.front() == '/') {
        path += "%2F";
        start = 1;
    }
    // Encodes one component at a time, so the slashes between them stay plain separators.
    for (std::size_t i = start; i < raw.size();) {
        const auto slash = raw.find('/', i);
        const auto end = slash == std::string::npos ? raw.size() : slash;
        path += percentEncoded(raw.substr(i, end - i));
        if (slash == std::string::npos) {
            break;
        }
        path += '/';
        i = slash + 1;
    }
    if (path.back() != '/') {
        path += '/';
    }
    prepare();
    if (sftp()) {
        // SFTP has no "change directory": reading the folder proves it is there.
        curl_easy_setopt(handle_->curl, CURLOPT_DIRLISTONLY, 1L);
    } else {
        curl_easy_setopt(handle_->curl, CURLOPT_NOBODY, 1L);
    }
    if (!perform(baseUrl_ + path)) {
        return false;
    }
    directoryPath_ = path;
    sftpDirectory_ = sftpDirectory;
    return true;
}

std::string FtpClient::sftpCommandPath(const std::string& name) const {
    // SFTP commands take file-system paths, so neither URL encoding nor "/~/" belongs here. With
    // an empty sftpDirectory_ the bare name is relative to the login folder.
    return quotedPath(sftpDirectory_ + name);
}

bool FtpClient::listNames(std::vector<std::string>& names) {
    names.clear();
    if (!connected_) {
        return fail(kNotConnected);
    }
    std::string listing;
    prepare();
    handle_->sink = &listing;
    curl_easy_setopt(handle_->curl, CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(handle_->curl, CURLOPT_WRITEFUNCTION, onListData);
    if (!perform(baseUrl_ + directoryPath_)) {
        // Checked first, because perform has only reported a general write error for this case.
        if (handle_->sinkOverflow) {
            return fail("Seznam souborů adresáře na serveru je příliš dlouhý.");
        }
        // Some servers answer an empty folder with an error reply; that counts as success with no
        // names.
        if (isNoFilesFoundReply(rawError_)) {
            errorText_.clear();
            rawError_.clear();
            return true;
        }
        return false;
    }
    std::size_t start = 0;
    while (start < listing.size()) {
        // The last line may come without a line break and is still taken.
        auto end = listing.find('\n', start);
        if (end == std::string::npos) {
            end = listing.size();
        }
        std::string name = listing.substr(start, end - start);
        start = end + 1;
        if (!name.empty() && name.back() == '\r') {
            name.pop_back();
        }
        // Some servers prefix the directory they were asked about.
        const auto slash = name.find_last_of('/');
        if (slash != std::string::npos) {
            name = name.substr(slash + 1);
        }
        if (!validUtf8(name)) {
            name = fromWin1250(name);
        }
        // Such entries are left out and the listing goes on. The length counts bytes, so 130
        // two-byte letters (260 bytes) are too long.
        if (name.empty() || name == "." || name == ".." || name.size() > kMaxNameLength ||
            !safeName(name)) {
            continue;
        }
        names.push_back(std::move(name));
    }
    return true;
}

// -1 stands for any failure and also for a size the server did not tell. Without a connection or
// with a bad name no request is made and errorText_ stays as it was.
std::int64_t FtpClient::size(const std::string& name) {
    if (!connected_ || !safeName(name)) {
        return -1;
    }
    prepare();
    curl_easy_setopt(handle_->curl, CURLOPT_NOBODY, 1L);
    if (!perform(fileUrl(name))) {
        return -1;
    }
    curl_off_t length = -1;
    if (curl_easy_getinfo(handle_->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) {
        return -1;
    }
    return length;
}

bool FtpClient::download(const std::string& name, const std::filesystem::path& localFile,
                         const Progress& progress) {
    if (!connected_) {
        return fail(kNotConnected);
    }
    if (!safeName(name)) {
        return fail("Neplatný název souboru: " + name);
    }
    std::filesystem::path partial = localFile;
    // "a.csv" is received as "a.csv.part" in the same folder, so an existing file keeps its
    // content until the new one is complete.
    partial += ".part";
    FilePtr file(openFile(partial, true));
    if (!file) {
        return fail("Soubor " + localFile.string() + " nelze vytvořit.");
    }
    // setvbuf has to come before the first read or write on the stream.
    std::setvbuf(file.get(), nullptr, _IOFBF, 1 << 20);
    prepare();
    handle_->file = file.get();
    handle_->progress = &progress;
    curl_easy_setopt(handle_->curl, CURLOPT_WRITEFUNCTION, onFileData);
    curl_easy_setopt(handle_->curl, CURLOPT_NOPROGRESS, 0L);
    bool ok = perform(fileUrl(name));
    // Closing writes out the last buffered bytes, so it can fail even after a good transfer, and
    // it must come before the rename. release keeps the FilePtr from closing the file twice;
    // testing ok keeps an earlier error text.
    if (std::fclose(file.release()) != 0 && ok) {
        ok = fail("Soubor " + localFile.string() + " nelze zapsat.");
    }
    std::error_code ec;
    if (ok) {
        std::filesystem::rename(partial, localFile, ec);
        if (ec) {
            ok = fail("Soubor " + localFile.string() + " nelze nahradit (" + ec.message() + ").");
        }
    }
    if (!ok) {
        std::filesystem::remove(partial, ec);
    }
    return ok;
}

bool FtpClient::upload(const std::filesystem::path& localFile, const std::string& name,
                       const Progress& progress) {
    if (!connected_) {
        return fail(kNotConnected);
    }
    if (!safeName(name)) {
        return fail("Neplatný název souboru: " + name);
    }
    // A receiver that lists the folder while the data flows, or after the
    // server died half-way, must never find a truncated file under the name.
    const std::string partial = partialName(name);
    // On failure store has already dealt with the partial file.
    if (!store(localFile, partial, progress)) {
        return false;
    }
    if (rename(partial, name)) {
        return true;
    }
    // Some servers do not rename over an existing file: delete it, try again.
    removeQuietly(name);
    if (rename(partial, name)) {
        return true;
    }
    // Clears away the uploaded data but keeps the error text of the failed rename.
    removeQuietly(partial);
    return false;
}

bool FtpClient::store(const std::filesystem::path& localFile, const std::string& name,
                      const Progress& progress) {
    std::error_code ec;
    const auto length = std::filesystem::file_size(localFile, ec);
    // A file whose size cannot be read is treated like one that cannot be opened.
    FilePtr file(ec ? nullptr : openFile(localFile, false));
    if (!file) {
        return fail("Soubor " + localFile.string() + " nelze otevřít.");
    }
    std::setvbuf(file.get(), nullptr, _IOFBF, 1 << 20);
    prepare();
    handle_->file = file.get();
    handle_->progress = &progress;
    handle_->uploading = true;
    curl_easy_setopt(handle_->curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(handle_->curl, CURLOPT_READFUNCTION, onUploadData);
    curl_easy_setopt(handle_->curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(length));
    curl_easy_setopt(handle_->curl, CURLOPT_NOPROGRESS, 0L);
    if (perform(fileUrl(name))) {
        return true;
    }
    // The server took the name and part of the data: do not leave it behind.
    if (handle_->uploadStarted) {
        removeQuietly(name);
    }
    return false;
}

// remove runs a request of its own that overwrites the error text and aborted_; both are put back
// so that the caller sees the original failure.
void FtpClient::removeQuietly(const std::string& name) {
    const std::string error = errorText_;
    const bool wasAborted = aborted_;
    remove(name);
    errorText_ = error;
    aborted_ = wasAborted;
}

bool FtpClient::command(const std::vector<std::string>& lines) {
    prepare();
    curl_slist* commands = nullptr;
    for (const std::string& line : lines) {
        // libcurl copies each line, but the list itself must live until the request has ended.
        commands = curl_slist_append(commands, line.c_str());
    }
    curl_easy_setopt(handle_->curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(handle_->curl, CURLOPT_POSTQUOTE, commands);
    // Requesting the current folder makes libcurl change into it before the commands run, so the
    // bare names in DELE, RNFR and RNTO refer to files there.
    const bool ok = perform(baseUrl_ + directoryPath_);
    // Taken out of the handle before the list is freed, so that no pointer to freed memory stays
    // behind.
    curl_easy_setopt(handle_->curl, CURLOPT_POSTQUOTE, nullptr);
    curl_slist_free_all(commands);
    return ok;
}

bool FtpClient::remove(const std::string& name) {
    if (!connected_) {
        return fail(kNotConnected);
    }
    if (!safeName(name)) {
        return fail("Neplatný název souboru: " + name);
    }
    if (sftp()) {
        return command({"rm " + sftpCommandPath(name)});
    }
    return command({"DELE " + name});
}

bool FtpClient::rename(const std::string& from, const std::string& to) {
    if (!connected_) {
        return fail(kNotConnected);
    }
    if (!safeName(from) || !safeName(to)) {
        return fail("Neplatný název souboru: " + (safeName(from) ? to : from));
    }
    if (sftp()) {
        return command({"rename " + sftpCommandPath(from) + " " + sftpCommandPath(to)});
    }
    // libcurl stops at the first refused command, so RNTO is not sent after a failed RNFR.
    return command({"RNFR " + from, "RNTO " + to});
}

// The whole reply has to match, apart from case and one final dot: "550 No files found." counts as
// an empty folder, while "550 File not found" remains an error.
bool isNoFilesFoundReply(const std::string& text) {
    std::string reply = asciiUpper(std::string(trimLineBlanks(text)));
    if (!reply.empty() && reply.back() == '.') {
        reply.pop_back();
    }
    return reply == "450 NO FILES FOUND" || reply == "550 NO FILES FOUND";
}

}  // namespace velorin
