/*
 * Runs throwaway FTP, SFTP and SMTP servers and a SOCKS proxy on the local machine as child
 * processes of a test. A constructor first prepares what the child needs on disk (certificate,
 * keys, configuration), then starts a Python script and waits for the port it prints on its
 * standard output. A constructor that gets no port sets error_ rather than throwing, so a test has
 * to look at that before it connects. The child lives as long as process_ and must end before the
 * folders it works in are removed. Mail and uploaded files pass between test and server through
 * those folders.
 */
#include "support/TestServers.h"

#include <QDeadlineTimer>
#include <QProcess>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

namespace velorin::test {

namespace {

// An absolute path, so PATH has no say in which interpreter runs; tools such as openssl and
// ssh-keygen are looked up in PATH.
const char* const kPython = "/usr/bin/python3";

QString supportScript(const char* name) {
    return QString::fromUtf8(VELORIN_TEST_SUPPORT_DIR) + "/" + name;
}

// Stops the child by closing its standard input (the scripts end on EOF),
// then kills it if it lingers.
void stopProcess(QProcess& process) {
    // Covers a child that never started or has already ended: there is nothing to wait for.
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    // The child gets up to 3 seconds to end by itself and up to 3 more after the kill, so stopping
    // one server can hold a test for about 6 seconds.
    process.closeWriteChannel();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

// Waits for the "PORT <n>" line of a helper script; 0 when none comes.
int readPort(QProcess& process, int timeoutMs) {
    // One deadline covers the whole wait, so other lines printed before the port don't extend it.
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // A complete line may already be buffered, and waitForReadyRead would wait for new data,
        // so canReadLine is asked first. The wait also fails when the child ends, which makes a
        // crashed script return 0 without using up the timeout.
        if (!process.canReadLine() &&
            !process.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            return 0;
        }
        while (process.canReadLine()) {
            const QByteArray line = process.readLine().trimmed();
            if (line.startsWith("PORT ")) {
                // "PORT 2121" gives 2121. Text that is no number gives 0, which the callers treat
                // like a missing line.
                return line.mid(5).toInt();
            }
        }
    }
    return 0;
}

// Runs a tool to its end; its standard output, or empty when it failed.
std::string runTool(const QString& program, const QStringList& args) {
    // An empty result is ambiguous: the tool failed, or it succeeded and printed nothing. Callers
    // of quiet tools therefore also check for the effect, such as the file that should now exist.
    // A program that can't be started fails in waitForFinished and ends up here as empty too.
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return {};
    }
    return process.readAllStandardOutput().toStdString();
}

QString qpath(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// Strips only the end of the text; leading blanks stay.
std::string trimmedLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

// Binary, so line ends arrive unchanged. A file that can't be opened reads as an empty string.
std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TestCertificate::TestCertificate() {
    cert_ = folder_.path() / "server.crt";
    key_ = folder_.path() / "server.key";
    // The key has no passphrase, so a server can load it unattended. The address is also given as
    // subjectAltName because TLS clients match an IP address there. Empty output alone doesn't
    // prove failure, so the certificate file decides.
    if (runTool("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", qpath(key_),
                            "-out", qpath(cert_), "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                            "subjectAltName=IP:127.0.0.1"})
            .empty() &&
        !std::filesystem::exists(cert_)) {
        return;
    }
    const std::string out =
        runTool("openssl", {"x509", "-in", qpath(cert_), "-noout", "-fingerprint", "-sha256"});
    // openssl prints a label, an equals sign and the digest in colon-separated hex; only the part
    // after the sign is kept. Without the sign fingerprint_ stays as it was.
    const auto eq = out.find('=');
    if (eq != std::string::npos) {
        fingerprint_ = trimmedLine(out.substr(eq + 1));
    }
}

// The destructor's body runs before its member is destroyed, so stopProcess still has a live
// QProcess to close and wait for.
struct FtpTestServer::Process {
    QProcess process;
    ~Process() { stopProcess(process); }
};

// The parameter is moved from here, so the body must read options_ and not options.
FtpTestServer::FtpTestServer(FtpTestServerOptions options) : options_(std::move(options)) {
    QStringList args{supportScript("ftp_server.py"),           "--root",
                     QString::fromStdString(root().string()),  "--user",
                     QString::fromStdString(options_.user),    "--password",
                     QString::fromStdString(options_.password)};
    for (const auto& dir : options_.deniedDirs) {
        args << "--deny-dir" << QString::fromStdString(dir);
    }
    if (options_.noFiles450) {
        args << "--no-files-450";
    }
    // Zero means no limit: the flag is left out and the script keeps its default. The two upload
    // options below work the same way.
    if (options_.sendLimit > 0) {
        args << "--send-limit" << QString::number(options_.sendLimit);
    }
    if (options_.dropUploadAfter > 0) {
        args << "--drop-upload-after" << QString::number(options_.dropUploadAfter);
    }
    if (options_.dieDuringUploadAfter > 0) {
        args << "--die-during-upload-after" << QString::number(options_.dieDuringUploadAfter);
    }
    if (options_.tls != TestTls::None) {
        // Kept in a member because the child gets only the paths of the certificate and key, which
        // have to exist while it may read them.
        certificate_ = std::make_unique<TestCertificate>();
        if (!certificate_->valid()) {
            error_ = "cannot make a test certificate with openssl";
            return;
        }
        args << "--tls" << (options_.tls == TestTls::Explicit ? "explicit" : "implicit") << "--cert"
             << qpath(certificate_->certificateFile()) << "--key" << qpath(certificate_->keyFile());
    }
    process_ = std::make_unique<Process>();
    // The child's error output goes straight to the test's own, while standard output stays
    // readable here for readPort.
    process_->process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->process.start(kPython, args);
    // This proves only that the interpreter started. A script that is missing or fails shows up
    // below, as no port.
    if (!process_->process.waitForStarted(5000)) {
        error_ = "cannot start " + std::string(kPython);
        return;
    }
    port_ = readPort(process_->process, 15000);
    if (port_ > 0) {
        return;
    }
    error_ = "the FTP server did not report its port";
}

FtpTestServer::~FtpTestServer() {
    // The server ends before its root goes.
    process_.reset();
}

void FtpTestServer::putFile(const std::string& relative, const std::string& content) const {
    const auto path = root() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

// The size is also the seed, so two files of equal size have equal bytes and a test can repeat the
// content.
void FtpTestServer::putFile(const std::string& relative, std::size_t size) const {
    std::string content(size, '\0');
    std::minstd_rand random(static_cast<unsigned>(size));
    for (auto& c : content) {
        c = static_cast<char>(random() & 0xFF);
    }
    putFile(relative, content);
}

struct SocksTestProxy::Process {
    QProcess process;
    ~Process() { stopProcess(process); }
};

SocksTestProxy::SocksTestProxy(std::string user, std::string password) {
    // microsocks needs a real number after -p, so the wrapper script has to put the chosen port in
    // place of {port} and print the PORT line that readPort waits for. A missing microsocks
    // therefore shows as no port, not as a failed start.
    QStringList args{supportScript("run_while_stdin_open.py"),
                     "--free-port",
                     "--",
                     "microsocks",
                     "-i",
                     "127.0.0.1",
                     "-p",
                     "{port}"};
    // Without a user the proxy asks for no login, and a password given alone is ignored.
    if (!user.empty()) {
        args << "-u" << QString::fromStdString(user) << "-P" << QString::fromStdString(password);
    }
    process_ = std::make_unique<Process>();
    process_->process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->process.start(kPython, args);
    if (!process_->process.waitForStarted(5000)) {
        error_ = "cannot start microsocks";
        return;
    }
    port_ = readPort(process_->process, 15000);
    if (port_ == 0) {
        error_ = "microsocks did not start listening";
    }
}

// Defined here, where Process is complete, since the unique_ptr needs its destructor; that
// destructor stops the proxy.
SocksTestProxy::~SocksTestProxy() = default;

struct SftpTestServer::Process {
    QProcess process;
    ~Process() { stopProcess(process); }
};

namespace {

// The dedicated account for password logins; made (or its password set)
// only when the tests run as root, the only case sshd can check passwords.
bool preparePasswordAccount(const std::string& user, const std::string& password) {
    if (::geteuid() != 0) {
        return false;
    }
    // An account that id already knows is used again and useradd is skipped; its password is still
    // set anew below.
    if (runTool("id", {QString::fromStdString(user)}).empty() &&
        runTool("useradd",
                {"-M", "-d", "/nonexistent", "-s", "/bin/sh", QString::fromStdString(user)})
            .empty()) {
        // useradd prints nothing on success: check again.
        if (runTool("id", {QString::fromStdString(user)}).empty()) {
            return false;
        }
    }
    // chpasswd reads user:password lines from standard input, which runTool can't supply, and it
    // ends only once that input is closed. It is also silent on success, so the exit code decides.
    QProcess chpasswd;
    chpasswd.start("chpasswd", {});
    if (!chpasswd.waitForStarted(5000)) {
        return false;
    }
    chpasswd.write(QByteArray::fromStdString(user + ":" + password + "\n"));
    chpasswd.closeWriteChannel();
    return chpasswd.waitForFinished(10000) && chpasswd.exitCode() == 0;
}

}  // namespace

std::string SftpTestServer::keyUser() const {
    const char* user = std::getenv("USER");
    if (user != nullptr && *user != '\0') {
        return user;
    }
    return trimmedLine(runTool("id", {"-un"}));
}

SftpTestServer::SftpTestServer() {
    const auto dir = config_.path();
    const auto hostKey = dir / "host_ed25519";
    keyFile_ = dir / "client_ed25519";
    // With -q ssh-keygen prints nothing when it succeeds, so the key file tells success from
    // failure.
    if (runTool("ssh-keygen", {"-q", "-t", "ed25519", "-N", "", "-f", qpath(hostKey)}).empty() &&
        !std::filesystem::exists(hostKey)) {
        error_ = "cannot make a host key with ssh-keygen";
        return;
    }
    runTool("ssh-keygen", {"-q", "-t", "ed25519", "-N", QString::fromStdString(keyPassphrase()),
                           "-f", qpath(keyFile_)});
    // The client's public key becomes the only entry, so keyFile_ is the one key that can log in.
    std::filesystem::copy_file(dir / "client_ed25519.pub", dir / "authorized_keys");
    hostFingerprint_ = runTool("ssh-keygen", {"-l", "-E", "sha256", "-f", qpath(hostKey)});
    // "256 SHA256:xxxx comment (ED25519)"
    {
        // For "256 SHA256:abc comment" start is 4 and end is 14, which leaves "SHA256:abc". When
        // the tool failed the text is empty, start is npos and the fingerprint stays empty.
        const auto start = hostFingerprint_.find("SHA256:");
        const auto end = hostFingerprint_.find(' ', start);
        hostFingerprint_ = start == std::string::npos ? std::string()
                                                      : hostFingerprint_.substr(start, end - start);
    }
    const std::string publicKey = trimmedLine(readText(dir / "host_ed25519.pub"));
    // The server writes into the root as whichever account logs in.
    std::filesystem::permissions(root(), std::filesystem::perms::all);
    passwordLogin_ = preparePasswordAccount(passwordUser(), password());
    // sshd started as root can refuse to run without this privilege separation folder, which may
    // be missing where no system sshd has been started.
    if (::geteuid() == 0) {
        std::filesystem::create_directories("/run/sshd");
    }
    const std::string rootPath = root().string();
    // The temporary stream closes at the end of this statement, so the file is complete before
    // sshd reads it. StrictModes is off because the keys lie below a world-writable temporary
    // folder, which sshd would otherwise reject. ForceCommand turns every session into SFTP
    // starting in the root folder.
    std::ofstream(dir / "sshd_config")
        << "ListenAddress 127.0.0.1\n"
        << "HostKey " << hostKey.string() << "\n"
        << "PidFile none\n"
        << "AuthorizedKeysFile " << (dir / "authorized_keys").string() << "\n"
        << "StrictModes no\n"
        << "UsePAM no\n"
        << "PermitRootLogin yes\n"
        << "PasswordAuthentication yes\n"
        << "KbdInteractiveAuthentication no\n"
        << "Subsystem sftp internal-sftp -d " << rootPath << "\n"
        << "ForceCommand internal-sftp -d " << rootPath << "\n"
        << "AllowTcpForwarding no\n"
        << "X11Forwarding no\n"
        << "LogLevel ERROR\n";
    // sshd insists on being started by an absolute path. -D keeps it in the foreground, where the
    // wrapper can hold on to it, and -e sends its log to standard error.
    QStringList args{supportScript("run_while_stdin_open.py"),
                     "--free-port",
                     "--group",
                     "--",
                     "/usr/sbin/sshd",
                     "-D",
                     "-e",
                     "-f",
                     qpath(dir / "sshd_config"),
                     "-o",
                     "Port={port}"};
    process_ = std::make_unique<Process>();
    process_->process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->process.start(kPython, args);
    if (!process_->process.waitForStarted(5000)) {
        error_ = "cannot start sshd";
        return;
    }
    port_ = readPort(process_->process, 15000);
    if (port_ == 0) {
        error_ = "sshd did not start listening";
        return;
    }
    // Needs the port, so it comes after the start. known_hosts writes a non-standard port as
    // [host]:port, followed by key type and key. From "ssh-ed25519 AAAA comment" the spaces are at
    // 11 and 16, so the first 16 characters are kept and the comment is dropped.
    const auto space = publicKey.find(' ');
    const auto second = publicKey.find(' ', space + 1);
    knownHostsLine_ = "[127.0.0.1]:" + std::to_string(port_) + " " +
                      publicKey.substr(0, second == std::string::npos ? publicKey.size() : second);
}

SftpTestServer::~SftpTestServer() {
    process_.reset();
}

void SftpTestServer::stop() {
    // The port, keys and known hosts line stay, so a test can try to reach a server that has gone.
    // The destructor's later reset then has nothing to do.
    process_.reset();
}

std::string SftpTestServer::otherKnownHostsLine() const {
    // A new key for the server's own address and port on each call: a client given this line meets
    // a host key that doesn't match.
    velorin::testing::TempFolder other("velorin-otherkey-");
    const auto key = other.path() / "k";
    runTool("ssh-keygen", {"-q", "-t", "ed25519", "-N", "", "-f", qpath(key)});
    const std::string publicKey = trimmedLine(readText(other.path() / "k.pub"));
    const auto second = publicKey.find(' ', publicKey.find(' ') + 1);
    return "[127.0.0.1]:" + std::to_string(port_) + " " + publicKey.substr(0, second);
}

void SftpTestServer::putFile(const std::string& relative, const std::string& content) const {
    const auto path = root() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    // Both accounts of the server work in the same folders.
    for (auto dir = path.parent_path(); dir != root() && dir.has_relative_path();
         dir = dir.parent_path()) {
        // For "a/b/c.txt" this opens a/b and then a; the root itself was opened by the
        // constructor. The has_relative_path test ends the climb at the top of the file system
        // should the root never be met.
        std::filesystem::permissions(dir, std::filesystem::perms::all);
    }
    std::filesystem::permissions(path, std::filesystem::perms::all);
}

struct SmtpTestServer::Process {
    QProcess process;
    ~Process() { stopProcess(process); }
};

SmtpTestServer::SmtpTestServer(SmtpTestServerOptions options) : options_(std::move(options)) {
    QStringList args{supportScript("smtp_server.py"), "--folder", qpath(folder())};
    if (!options_.user.empty()) {
        args << "--user" << QString::fromStdString(options_.user) << "--password"
             << QString::fromStdString(options_.password);
    }
    if (options_.tls != TestSmtpTls::None) {
        certificate_ = std::make_unique<TestCertificate>();
        if (!certificate_->valid()) {
            error_ = "cannot make a test certificate with openssl";
            return;
        }
        args << "--tls" << (options_.tls == TestSmtpTls::StartTls ? "starttls" : "implicit")
             << "--cert" << qpath(certificate_->certificateFile()) << "--key"
             << qpath(certificate_->keyFile());
    }
    if (options_.dropData) {
        args << "--drop-data";
    }
    process_ = std::make_unique<Process>();
    process_->process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->process.start(kPython, args);
    if (!process_->process.waitForStarted(5000)) {
        error_ = "cannot start " + std::string(kPython);
        return;
    }
    port_ = readPort(process_->process, 15000);
    if (port_ == 0) {
        error_ = "the SMTP server did not report its port";
    }
}

SmtpTestServer::~SmtpTestServer() {
    // The server ends before the mail folder it writes to is removed.
    process_.reset();
}

std::vector<SmtpTestServer::ParsedMail> SmtpTestServer::parsedMessages() const {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder())) {
        if (entry.path().extension() == ".eml") {
            files.push_back(entry.path());
        }
    }
    // Directory order is unspecified, so the file names set the order. messages() filters and
    // sorts alike, so an index means the same mail in both as long as none arrives between the
    // calls.
    std::sort(files.begin(), files.end());
    std::vector<ParsedMail> out;
    for (const auto& file : files) {
        // If the script fails the text is empty and the mail keeps its default fields, but it
        // still gets its place in the result.
        const std::string text = runTool(kPython, {supportScript("mail_parts.py"), qpath(file)});
        ParsedMail mail;
        std::size_t start = 0;
        while (start < text.size()) {
            auto end = text.find('\n', start);
            if (end == std::string::npos) {
                end = text.size();
            }
            const std::string line = text.substr(start, end - start);
            start = end + 1;
            // Only the first space splits: "SUBJECT Hello world" gives the value "Hello world". A
            // line without a space is all key with an empty value, and unknown keys are ignored.
            const auto space = line.find(' ');
            const std::string key = line.substr(0, space);
            const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
            if (key == "FROM") {
                mail.from = value;
            } else if (key == "TO") {
                mail.to = value;
            } else if (key == "SUBJECT") {
                mail.subject = value;
            } else if (key == "BODY") {
                mail.body = value;
            } else if (key == "FILENAME") {
                mail.fileName = value;
            } else if (key == "ATTACHMENT") {
                // The attachment comes as hex so that its bytes fit on one line: "4869" becomes
                // "Hi". An odd last digit is left out, and several such lines are joined into one
                // attachment.
                for (std::size_t i = 0; i + 1 < value.size(); i += 2) {
                    mail.attachment +=
                        static_cast<char>(std::stoi(value.substr(i, 2), nullptr, 16));
                }
            }
        }
        out.push_back(std::move(mail));
    }
    return out;
}

std::vector<std::string> SmtpTestServer::messages() const {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder())) {
        if (entry.path().extension() == ".eml") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    std::vector<std::string> out;
    for (const auto& file : files) {
        out.push_back(readText(file));
    }
    return out;
}

}  // namespace velorin::test
