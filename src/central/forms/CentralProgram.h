// The central bridge's program run: windows, start-up, the wizard and the
// process's exit status.
#pragma once

#include <string>
#include <vector>

namespace velorin::central {

// Runs the central bridge inside an existing QApplication. The exit status is
// non-zero when start-up failed, or when an automatic run ended with an error.
int RunCentralProgram(const std::string& programFolder, const std::vector<std::string>& arguments);

}  // namespace velorin::central
