/*
 * Opens a file once, in the constructor, and keeps its bytes in view until the destructor; ok_ is
 * set as the last step, so each early return leaves ok() false and the view empty.
 */
#include "common/platform/MappedFile.h"

#include <fstream>

#ifdef __linux__
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velorin {

MappedFile::MappedFile(const std::filesystem::path& path) {
#ifdef __linux__
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    // mmap fails for a length of zero; an empty file therefore skips it and still counts as ok,
    // with an empty view and mapping_ null.
    if (size > 0) {
        // Populated at once: one call instead of a fault every few pages.
        void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (mapped == MAP_FAILED) {
            close(fd);
            return;
        }
        mapping_ = mapped;
        bytes_ = std::string_view(static_cast<const char*>(mapped), size);
    }
    // The mapping stays valid after its descriptor is closed.
    close(fd);
    ok_ = true;
#else
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    if (ec || !in) {
        return;
    }
    copy_ = LargeBlock(static_cast<std::size_t>(size));
    in.read(copy_.data(), static_cast<std::streamsize>(size));
    if (!in && !in.eof()) {
        return;
    }
    bytes_ = std::string_view(copy_.data(), static_cast<std::size_t>(in.gcount()));
    ok_ = true;
#endif
}

MappedFile::~MappedFile() {
#ifdef __linux__
    if (mapping_ != nullptr) {
        munmap(mapping_, bytes_.size());
    }
#endif
}

}  // namespace velorin
