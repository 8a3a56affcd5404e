// What a transfer file or a table file holds, for the support tool vlrinspect:
// members, descriptor, message, each table's fields and record count, and the
// checks the bridges make when they read the file.
#pragma once

#include <filesystem>
#include <ostream>
#include <string_view>

namespace velorin::transfer {

// Exit codes of the tool.
inline constexpr int kInspectOk = 0;
inline constexpr int kInspectProblems = 1;    // the file opens but a bridge would refuse it
inline constexpr int kInspectUnreadable = 2;  // not a transfer or table file, or missing

// Reports on a transfer file (ZIP) or a single table file (".dat", ".tld").
// Problems are listed under "PROBLEMS:" at the end.
int inspectFile(const std::filesystem::path& file, std::ostream& out);

// Prints one table as tab-separated UTF-8 text (TableText.h). In a transfer
// file `table` is a member ("ImpZas.dat") or a table name ("mtExpZas"),
// compared without regard to case; for a single table file it is "-" or
// the file's own name. Errors go to `err`.
int printTable(const std::filesystem::path& file, std::string_view table, std::ostream& out,
               std::ostream& err);

}  // namespace velorin::transfer
