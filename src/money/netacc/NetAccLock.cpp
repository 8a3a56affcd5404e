// POSIX side of the "NET.ACC" lock: flock(2) locks belong to the open file, so
// two opens in one process conflict like two processes do.
#include "money/netacc/NetAccLock.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

namespace money {

namespace {

std::filesystem::path netAccPath(const std::filesystem::path& dataRoot) {
    return dataRoot / kNetAccFileName;
}

// Tries an exclusive lock on an existing file: 1 = free (and now locked by
// fd), 0 = held by someone, -1 = missing or unreadable.
int tryExclusive(const std::filesystem::path& file, int& fd) {
    fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return 1;
    ::close(fd);
    fd = -1;
    return 0;
}

}  // namespace

NetAccLock::~NetAccLock() {
    if (fd_ >= 0)
        ::close(fd_);  // closing releases the lock
}

std::unique_ptr<NetAccLock> NetAccLock::tryLock(const std::filesystem::path& dataRoot) {
    const auto file = netAccPath(dataRoot);
    // A check may delete the file between our open and our lock; then the lock
    // sits on a deleted file and we start again on a new one.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            return nullptr;
        if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
            ::close(fd);
            return nullptr;
        }
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd, &opened) == 0 && ::stat(file.c_str(), &named) == 0 &&
            opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
            return std::unique_ptr<NetAccLock>(new NetAccLock(fd));
        }
        ::close(fd);
    }
    return nullptr;
}

bool isNetAccHeld(const std::filesystem::path& dataRoot) {
    int fd = -1;
    const int state = tryExclusive(netAccPath(dataRoot), fd);
    if (state == 1)
        ::close(fd);
    return state == 0;
}

bool deleteNetAccIfFree(const std::filesystem::path& dataRoot) {
    const auto file = netAccPath(dataRoot);
    int fd = -1;
    const int state = tryExclusive(file, fd);
    if (state == 0)
        return false;
    if (state == 1) {
        // Delete while holding the lock so no client can slip in between.
        std::error_code error;
        std::filesystem::remove(file, error);
        ::close(fd);
    }
    std::error_code error;
    return !std::filesystem::exists(file, error);
}

namespace {
sigset_t terminationSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}
}  // namespace

void blockTerminationSignals() {
    // Blocked signals stay pending until sigwait takes them.
    const sigset_t set = terminationSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void waitForTerminationSignal() {
    blockTerminationSignals();
    const sigset_t set = terminationSignals();
    int received = 0;
    sigwait(&set, &received);
}

}  // namespace money
