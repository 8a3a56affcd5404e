// Replacing a file's whole content so that readers see either the old or the
// new file, never a half-written one, even when the process dies meanwhile.
#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string_view>

namespace velorin {

class AtomicWriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Writes `bytes` to a new file in the folder of `path`, flushes it to disk and
// renames it over `path`. An existing file keeps its permission bits (a new
// one gets the process's default ones); a symbolic link is followed and its
// target replaced. Throws AtomicWriteError naming the file.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Creates a new, empty file beside `path` that only its owner may read or
// write (mode 600 from the start), names it in `temporary` and returns its
// open descriptor. The temporary file of writeFileAtomically; throws
// AtomicWriteError.
int createPrivateFileBeside(const std::filesystem::path& path, std::filesystem::path& temporary);

// The system calls of writeFileAtomically, in the order it makes them.
enum class AtomicWriteStep {
    CheckWritable,    // of an existing file
    CreateTemporary,  // also the one of createPrivateFileBeside
    Write,
    SetPermissions,
    Flush,
    Close,
    Rename,
};

// Makes a step fail as the system would (a read-only file, a folder without
// write permission, a full disk), so that a test reaches those paths also when
// it runs as root, who may write anything. `fault` returns the error number
// the step fails with, or 0 to let the step run; an empty function (the
// default) lets every step run. Not for production code; not thread-safe.
using AtomicWriteFault = std::function<int(AtomicWriteStep)>;
void setAtomicWriteFault(AtomicWriteFault fault);

}  // namespace velorin
