// The history of runs beside a program's log. The log itself starts afresh
// at every start; when a run ends, a copy goes to the folder "Logy" beside it
// named after the run's start and its exit status
// ("2027-01-03_06-30-00_0_VlrPLog.txt"), and only the newest copies of that
// log are kept. Keeping the history never fails a run.
#pragma once

#include <filesystem>
#include <string>

namespace velorin {

inline constexpr const char* kRunHistoryFolderName = "Logy";
inline constexpr int kKeptRunLogs = 60;
// Set by a launcher for the bridge it runs and waits for: both write the same
// log, and the launcher keeps the run's copy, named with its own exit status.
inline constexpr const char* kLauncherKeepsHistoryVariable = "VELORIN_LAUNCHER_KEEPS_HISTORY";

// "YYYY-MM-DD_HH-MM-SS_<status>_<log name>" for a start at `startTime` (a date
// number with the time of day as its fraction).
std::string RunLogName(double startTime, int status, const std::string& logName);

// Copies `logFile` into "Logy" beside it under RunLogName (a second run that
// started in the same second with the same status gets " (2)", " (3)", ...
// before the extension) and removes the oldest copies of that log beyond
// `keep`. The copy's path, or an empty path when there was no log or it could
// not be copied; errors are swallowed.
std::filesystem::path KeepRunLog(const std::filesystem::path& logFile, double startTime, int status,
                                 int keep = kKeptRunLogs);

// A file a run leaves for later (the accounting system's import report) kept
// the same way beside the run's log: "Logy" + "YYYY-MM-DD_HH-MM-SS_<name>",
// the newest `keep` copies of that name kept. The copy's path, or an empty
// path when it could not be made.
std::filesystem::path KeepRunFile(const std::filesystem::path& logFile, double startTime,
                                  const std::filesystem::path& file, int keep = kKeptRunLogs);

}  // namespace velorin
