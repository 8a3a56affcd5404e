// Finding the folder of the last Money installation: its setup file
// "Program Files/CIGLER SOFTWARE/Common Files/setup.ini" is looked for under
// an ordered list of roots (on Windows the drives C: to Z:, on Linux the root
// folder and then the mounted drives under /mnt, /media and /run/media), the
// path matched without regard to letter case. VELORIN_MONEY_ROOTS replaces
// the list (roots separated by ":" on Linux, ";" on Windows).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velorin::installer {

inline constexpr const char* kSearchRootsVariable = "VELORIN_MONEY_ROOTS";
inline constexpr const char* kSetupIniRelativePath =
    "Program Files/CIGLER SOFTWARE/Common Files/setup.ini";

// The platform's own list, in search order.
std::vector<std::filesystem::path> DefaultSearchRoots();

// The roots named by `variableValue` ("" entries skipped); the default list
// when the value is empty.
std::vector<std::filesystem::path> SearchRoots(const std::string& variableValue);

// SearchRoots of the environment variable.
std::vector<std::filesystem::path> SearchRootsFromEnvironment();

// The first root's setup file that exists.
std::optional<std::filesystem::path> FindMoneySetupIni(
    const std::vector<std::filesystem::path>& roots);

// "InstParams"/"LocalPath" of the first setup file found; "" when none.
std::string LastMoneyInstallation(const std::vector<std::filesystem::path>& roots);

}  // namespace velorin::installer
