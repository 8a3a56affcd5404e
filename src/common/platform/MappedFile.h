// A file's bytes, read-only, for a reader that goes through a large file
// once: mapped into memory on Linux (no copy, no fresh memory), read into
// memory elsewhere.
#pragma once

#include <filesystem>
#include <string_view>

#include "common/platform/LargeBlock.h"

namespace velorin {

class MappedFile {
  public:
    // False from ok() when the file cannot be opened or read.
    explicit MappedFile(const std::filesystem::path& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool ok() const { return ok_; }
    std::string_view bytes() const { return bytes_; }

  private:
    bool ok_ = false;
    std::string_view bytes_;
    void* mapping_ = nullptr;
    LargeBlock copy_;  // where the file is read rather than mapped
};

}  // namespace velorin
