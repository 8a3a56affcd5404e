// Whether the accounting system runs on some station: "NET.ACC" in the data
// root exists while a client runs. The launchers and the shop's stock import
// go on only when Money is closed everywhere.
#pragma once

#include <filesystem>

namespace money {

inline constexpr const char* kNetAccFileName = "NET.ACC";

// The "Money is closed everywhere" step: deletes DATA_ROOT/NET.ACC unless a
// running client keeps it. True when the file is gone afterwards.
bool deleteNetAccIfFree(const std::filesystem::path& dataRoot);

}  // namespace money
