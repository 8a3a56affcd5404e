// Narrows a file's permissions to its owner (read and write), for settings
// files that have to keep a scrambled password because no credential store is
// reachable. Uses std::filesystem only; on Windows it has little effect.
#pragma once

#include <filesystem>

namespace velorin {

// False when the permissions could not be changed (e.g. the file is missing).
bool restrictToOwner(const std::filesystem::path& file);

}  // namespace velorin
