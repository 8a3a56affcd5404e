/*
 * Both servers are Python child processes held to the same protocol: the child prints its port on
 * standard output and ends when its standard input closes. A constructor starts the child and
 * blocks until the port line arrives or the wait fails. Failure is not thrown: port_ stays 0,
 * running() is false and error_ tells why, so a test checks running() before connecting.
 */
#include "support/TestServers.h"

#include <QDeadlineTimer>
#include <QProcess>

#include <fstream>
#include <random>

namespace velorin::test {

namespace {

const char* const kPython = "/usr/bin/python3";

QString supportScript(const char* name) {
    return QString::fromUtf8(VELORIN_TEST_SUPPORT_DIR) + "/" + name;
}

// Stops the child by closing its standard input (the scripts end on EOF),
// then kills it if it lingers.
void stopProcess(QProcess& process) {
    // Also covers a child that never started or has already ended, so destruction after a failed
    // start does not wait.
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    process.closeWriteChannel();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

// Waits for the "PORT <n>" line of a helper script; 0 when none comes.
int readPort(QProcess& process, int timeoutMs) {
    // One deadline covers the whole wait, so a script that prints other lines first cannot extend
    // it.
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // Only complete lines are read; otherwise a half-arrived "PORT 21" of "PORT 2121" would
        // pass for port 21. The wait also fails when the child exits, which ends the reading
        // before the deadline.
        if (!process.canReadLine() &&
            !process.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            return 0;
        }
        while (process.canReadLine()) {
            const QByteArray line = process.readLine().trimmed();
            if (line.startsWith("PORT ")) {
                // "PORT 2121" gives 2121; text that is no number gives 0, the same as no port at
                // all.
                return line.mid(5).toInt();
            }
        }
    }
    return 0;
}

}  // namespace

// The destructor body runs before the QProcess member is destroyed, so the child gets its chance
// to end by itself.
struct FtpTestServer::Process {
    QProcess process;
    ~Process() { stopProcess(process); }
};

FtpTestServer::FtpTestServer(FtpTestServerOptions options) : options_(std::move(options)) {
    QStringList args{supportScript("ftp_server.py"),           "--root",
                     QString::fromStdString(root().string()),  "--user",
                     QString::fromStdString(options_.user),    "--password",
                     QString::fromStdString(options_.password)};
    // The flag is repeated for each folder: a and b become --deny-dir a --deny-dir b.
    for (const auto& dir : options_.deniedDirs) {
        args << "--deny-dir" << QString::fromStdString(dir);
    }
    if (options_.noFiles450) {
        args << "--no-files-450";
    }
    if (options_.sendLimit > 0) {
        args << "--send-limit" << QString::number(options_.sendLimit);
    }
    if (options_.dropUploadAfter > 0) {
        args << "--drop-upload-after" << QString::number(options_.dropUploadAfter);
    }
    if (options_.dieDuringUploadAfter > 0) {
        args << "--die-during-upload-after" << QString::number(options_.dieDuringUploadAfter);
    }
    process_ = std::make_unique<Process>();
    // Errors of the script show up in the test's own error output, while standard output stays
    // readable for the port line.
    process_->process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->process.start(kPython, args);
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

// Members are destroyed in reverse order of declaration, so root_ would be removed before process_
// without the explicit reset.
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

void FtpTestServer::putFile(const std::string& relative, std::size_t size) const {
    std::string content(size, '\0');
    // Seeded by the size, so two files of equal size have equal bytes and a test can rebuild the
    // expected content.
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
    QStringList args{supportScript("run_while_stdin_open.py"),
                     "--free-port",
                     "--",
                     "microsocks",
                     "-i",
                     "127.0.0.1",
                     "-p",
                     "{port}"};
    if (!user.empty()) {
        // A password given without a user name is ignored.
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

// Defined here because unique_ptr needs the complete Process type to delete it.
SocksTestProxy::~SocksTestProxy() = default;

}  // namespace velorin::test
