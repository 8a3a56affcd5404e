// "NET.ACC" in the data root tells whether the accounting system runs on some
// station (accounting/MoneyRunning.h). Here every running client holds a
// shared advisory lock on the file; the check that Money is closed everywhere
// tries an exclusive lock and deletes the file only when it gets one (on POSIX
// an open file can be deleted, so the lock and not the deletion carries the
// meaning).
#pragma once

#include <filesystem>
#include <memory>

#include "accounting/MoneyRunning.h"
#include "common/platform/FileLock.h"

namespace money {

// A held "NET.ACC" lock of one running client; released when destroyed.
class NetAccLock {
  public:
    ~NetAccLock();
    NetAccLock(const NetAccLock&) = delete;
    NetAccLock& operator=(const NetAccLock&) = delete;

    // Creates DATA_ROOT/NET.ACC when missing and takes a shared lock on it
    // (several clients hold it at once). nullptr when the file cannot be
    // created or locked.
    static std::unique_ptr<NetAccLock> tryLock(const std::filesystem::path& dataRoot);

  private:
    explicit NetAccLock(std::unique_ptr<velorin::FileLock> lock) : lock_(std::move(lock)) {}
    std::unique_ptr<velorin::FileLock> lock_;
};

// True when some client (this process included) holds the lock.
bool isNetAccHeld(const std::filesystem::path& dataRoot);

// For a client that holds the lock until it is told to stop: the first call
// holds SIGINT and SIGTERM back (call it before announcing the lock, so an
// early signal is not lost); the second blocks until one of them arrives.
void blockTerminationSignals();
void waitForTerminationSignal();

}  // namespace money
