// The "NET.ACC" lock over the platform's file lock, and the POSIX signal
// handling of a client that holds it until it is told to stop.
#include "money/netacc/NetAccLock.h"

#include <pthread.h>
#include <signal.h>

#include <system_error>

namespace money {

namespace {

std::filesystem::path netAccPath(const std::filesystem::path& dataRoot) {
    return dataRoot / kNetAccFileName;
}

}  // namespace

NetAccLock::~NetAccLock() = default;

std::unique_ptr<NetAccLock> NetAccLock::tryLock(const std::filesystem::path& dataRoot) {
    try {
        auto lock = velorin::FileLock::acquire(netAccPath(dataRoot), velorin::LockMode::Shared);
        if (!lock)
            return nullptr;
        return std::unique_ptr<NetAccLock>(new NetAccLock(std::move(lock)));
    } catch (const velorin::FileLockError&) {
        return nullptr;
    }
}

bool isNetAccHeld(const std::filesystem::path& dataRoot) {
    return velorin::isFileLocked(netAccPath(dataRoot));
}

bool deleteNetAccIfFree(const std::filesystem::path& dataRoot) {
    const auto file = netAccPath(dataRoot);
    std::unique_ptr<velorin::FileLock> lock;
    try {
        lock = velorin::FileLock::acquire(file, velorin::LockMode::Exclusive, {}, false);
    } catch (const velorin::FileLockError&) {
    }
    std::error_code error;
    if (lock) {
        // Deleted while the lock is held, so no client can slip in between.
        lock->removeFile();
    } else if (std::filesystem::exists(file, error) && velorin::isFileLocked(file)) {
        return false;
    }
    lock.reset();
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
