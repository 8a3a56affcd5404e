// The accounting system's XML import run, as `mons3` performs it: reads the
// switches, signs in with the password against `PRISTUP`, finds the agenda,
// the year and the import configuration (`XMLSEZEI`) with its processing
// configuration file, books every sales receipt of the MoneyData document and
// writes the report file. A failure of the run itself (wrong password, no such
// agenda or year, no configuration, a document that cannot be read) books
// nothing and leaves a report whose only entry says "FATALERROR".
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace money {

inline constexpr int kImportRunOk = 0;
inline constexpr int kImportRunFailed = 1;    // reported in the report file
inline constexpr int kImportRunBadUsage = 2;  // no report file could be named
inline constexpr int kImportRunNoReport = 3;  // the report file cannot be written

// `programDir` is the accounting system's program folder (where `mons3`
// lives); `parameters` the whole parameter string. Messages for the person
// starting it (never the password) go to `errors`.
int RunXmlImport(const std::filesystem::path& programDir, std::string_view parameters,
                 std::string& errors);

}  // namespace money
