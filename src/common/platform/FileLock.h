// An advisory lock on a file, shared by several holders or held by one: what
// tells the programs that a run works with an agenda, that a client of the
// accounting system is running, that a run's temporary folder is alive. The
// lock belongs to the open file, so two locks taken in one process conflict
// as two processes do, and it ends with its holder, also when the holder dies.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace velorin {

class FileLockError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class LockMode { Shared, Exclusive };

class FileLock {
  public:
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Locks `file`, creating it when missing (`create`), and waits up to
    // `wait` while another holder keeps it. nullptr when it is still held
    // afterwards, or when `create` is false and the file does not exist.
    // A lock on a file that was deleted or replaced meanwhile is not a lock:
    // the file is opened again. Throws FileLockError when the file cannot be
    // created or opened.
    static std::unique_ptr<FileLock> acquire(const std::filesystem::path& file, LockMode mode,
                                             std::chrono::milliseconds wait = {},
                                             bool create = true);

    const std::filesystem::path& file() const { return file_; }

    // Deletes the locked file while the lock is still held, so nobody can
    // take it between; the lock ends with this object as usual.
    void removeFile();

  private:
    FileLock(std::filesystem::path file, int handle) : file_(std::move(file)), handle_(handle) {}

    std::filesystem::path file_;
    int handle_;
};

// Whether some holder (this process included) keeps a lock on `file`; false
// for a file that does not exist.
bool isFileLocked(const std::filesystem::path& file);

}  // namespace velorin
