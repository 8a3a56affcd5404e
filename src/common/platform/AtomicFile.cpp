#include "common/platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <utility>

namespace velorin {

namespace fs = std::filesystem;

namespace {

AtomicWriteFault& injectedFault() {
    static AtomicWriteFault fault;
    return fault;
}

// Runs one system call of the write, unless a test makes that step fail: then
// the call is not made and the step fails as a failing call would (-1, errno).
template <typename Call>
auto runStep(AtomicWriteStep step, Call call) -> decltype(call()) {
    if (const auto& fault = injectedFault()) {
        if (const int error = fault(step)) {
            errno = error;
            return -1;
        }
    }
    return call();
}

[[noreturn]] void fail(const fs::path& path, const std::string& what, int error) {
    throw AtomicWriteError("Cannot write file \"" + path.string() + "\": " + what + " (" +
                           std::strerror(error) + ")");
}

std::string randomSuffix() {
    static std::mt19937_64 generator{std::random_device{}()};
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string suffix;
    for (int i = 0; i < 8; ++i) {
        suffix += kDigits[generator() % 36];
    }
    return suffix;
}

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_;
};

mode_t currentUmask() {
    const mode_t mask = ::umask(077);
    ::umask(mask);
    return mask;
}

}  // namespace

void setAtomicWriteFault(AtomicWriteFault fault) {
    injectedFault() = std::move(fault);
}

int createPrivateFileBeside(const fs::path& path, fs::path& temporary) {
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    for (int attempt = 0; attempt < 20; ++attempt) {
        temporary = folder / ("." + path.filename().string() + "." + randomSuffix() + ".tmp");
        // Readable by the owner only from its first moment: the content may
        // be a secret before the final permissions are set.
        const int fd = runStep(AtomicWriteStep::CreateTemporary, [&] {
            return ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        });
        if (fd >= 0) {
            return fd;
        }
        if (errno != EEXIST) {
            fail(path, "cannot create a file in its folder", errno);
        }
    }
    fail(path, "cannot create a temporary file", EEXIST);
}

void writeFileAtomically(const fs::path& requested, std::string_view bytes) {
    fs::path path = requested;
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        const fs::path target = fs::read_symlink(path, ec);
        if (!ec) {
            path = target.is_absolute() ? target : path.parent_path() / target;
        }
    }
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();

    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        fail(path, "not a regular file", EISDIR);
    }
    // A read-only file stays unchanged, as it would with an in-place write.
    if (exists && runStep(AtomicWriteStep::CheckWritable,
                          [&] { return ::access(path.c_str(), W_OK); }) != 0) {
        fail(path, "the file is read-only", errno);
    }

    fs::path temporary;
    FileDescriptor file(createPrivateFileBeside(path, temporary));
    auto abandon = [&](const std::string& what) {
        const int error = errno;
        ::unlink(temporary.c_str());
        fail(path, what, error);
    };

    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = runStep(AtomicWriteStep::Write, [&] {
            return ::write(file.get(), bytes.data() + done, bytes.size() - done);
        });
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            abandon("write failed");
        }
        done += static_cast<std::size_t>(n);
    }
    // Only the whole content gets the final permissions: those of the file
    // it replaces, or for a new file what a plain create would give.
    const mode_t mode = exists ? existing.st_mode & 07777 : 0666 & ~currentUmask();
    if (runStep(AtomicWriteStep::SetPermissions, [&] { return ::fchmod(file.get(), mode); }) != 0) {
        abandon("cannot set its permissions");
    }
    if (runStep(AtomicWriteStep::Flush, [&] { return ::fsync(file.get()); }) != 0) {
        abandon("cannot flush it to disk");
    }
    // A failure injected here leaves the descriptor with `file`, which closes it.
    if (runStep(AtomicWriteStep::Close, [&] { return ::close(file.release()); }) != 0) {
        abandon("cannot close it");
    }
    if (runStep(AtomicWriteStep::Rename,
                [&] { return ::rename(temporary.c_str(), path.c_str()); }) != 0) {
        abandon("cannot replace it");
    }
    // Make the rename itself durable.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace velorin
