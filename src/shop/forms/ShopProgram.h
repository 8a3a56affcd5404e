// The shop bridge's program run: windows, start-up with the automatic
// import's pre-check, the wizard and the process's exit status.
#pragma once

#include <string>
#include <vector>

namespace velorin::shop {

// Runs the shop bridge inside an existing QApplication. The exit status is
// non-zero when start-up failed, or when an automatic run ended with an error.
int RunShopProgram(const std::string& programFolder, const std::vector<std::string>& arguments);

}  // namespace velorin::shop
