/*
 * Sets a file's mode to owner read and write, replacing all previous permission bits, and returns
 * failure instead of throwing.
 */
#include "common/secrets/OwnerOnlyFile.h"

namespace velorin {

bool restrictToOwner(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace,
                    ec);
    return !ec;
}

}  // namespace velorin
