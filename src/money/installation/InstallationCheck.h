// Checks every table file of an installation (or of any folder below it) the
// way support staff need it: each ".DAT" file, any letter case, through
// SQLite's integrity check with the engine's collation registered.
#pragma once

#include <filesystem>
#include <ostream>

namespace money {

// Writes one line per table file, "ok" or what is wrong, and returns the
// number of files that failed. Throws std::runtime_error when `folder` is not
// a folder.
int checkInstallation(const std::filesystem::path& folder, std::ostream& out);

}  // namespace money
