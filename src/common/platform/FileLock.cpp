// POSIX side of the file lock: flock(2), whose locks belong to the open file
// description and end when the last descriptor of it closes.
#include "common/platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

namespace velorin {

namespace {

namespace fs = std::filesystem;

constexpr auto kRetryPause = std::chrono::milliseconds(20);

// Whether the open file is still the one the path names: a holder that
// deleted the file (the "Money is closed" check, the clean-up of an ended
// run's folder) leaves a lock on a file nobody else can reach.
bool stillNamed(int handle, const fs::path& file) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(handle, &opened) == 0 && ::stat(file.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// -1: the file does not exist (only without `create`). A symbolic link is
// not followed: the lock is the file in the folder, not one elsewhere.
int openFile(const fs::path& file, bool create) {
    const int flags = O_CLOEXEC | O_NOFOLLOW | (create ? (O_RDWR | O_CREAT) : O_RDONLY);
    int handle = ::open(file.c_str(), flags, 0666);
    if (handle < 0 && create && errno == EACCES) {
        // A lock file we may not write (left by another user) locks as well.
        handle = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    if (handle >= 0)
        return handle;
    if (!create && errno == ENOENT)
        return -1;
    throw FileLockError("Soubor " + file.string() + " nelze otevřít: " + std::strerror(errno));
}

}  // namespace

FileLock::~FileLock() {
    if (handle_ >= 0)
        ::close(handle_);  // closing releases the lock
}

std::unique_ptr<FileLock> FileLock::acquire(const fs::path& file, LockMode mode,
                                            std::chrono::milliseconds wait, bool create) {
    const int operation = (mode == LockMode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // A file deleted again and again under us is given up after a few tries.
    int replaced = 0;
    for (;;) {
        const int handle = openFile(file, create);
        if (handle < 0)
            return nullptr;
        if (::flock(handle, operation) == 0) {
            if (stillNamed(handle, file))
                return std::unique_ptr<FileLock>(new FileLock(file, handle));
            // Deleted between our open and our lock: try the file as it is now.
            ::close(handle);
            if (++replaced > 10 || (!create && !fs::exists(file)))
                return nullptr;
            continue;
        }
        const int error = errno;
        ::close(handle);
        if (error != EWOULDBLOCK)
            throw FileLockError("Soubor " + file.string() +
                                " nelze uzamknout: " + std::strerror(error));
        if (std::chrono::steady_clock::now() >= deadline)
            return nullptr;
        std::this_thread::sleep_for(kRetryPause);
    }
}

void FileLock::removeFile() {
    std::error_code ignored;
    if (stillNamed(handle_, file_))
        fs::remove(file_, ignored);
}

bool isFileLocked(const fs::path& file) {
    const int handle = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return false;
    const bool held = ::flock(handle, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(handle);
    return held;
}

}  // namespace velorin
