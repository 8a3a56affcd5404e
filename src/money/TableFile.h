// The layout of a table file "<NAME>.DAT": one SQLite database with the field list
// and the records. Shared by the table cursor and the create/read-schema functions.
//
// Layout (format 1):
//   velorin_table(format)                       one row, marks the file as a table
//   velorin_fields(position, name, type, size)  the field list in table order
//   records(c0, c1, ...)                        one column per field, by position
// Field names live only as data in velorin_fields; SQL text refers to columns by
// their generated names c<position>, so no outside text is ever spliced into SQL.
// Text columns carry the collation "VLRNOCASE" (velorin::compareNoCase, common/text/TextCase.h),
// which every connection registers before it touches the records or their indexes.
#pragma once

#include <filesystem>
#include <string>

#include "accounting/TableSchema.h"
#include "money/SqliteHandles.h"

namespace money::tablefile {

inline constexpr const char* kCollation = "VLRNOCASE";
inline constexpr int kFormat = 1;

// The file a table path names: ".DAT" is appended unless the name already ends
// in ".DAT" (any case). When that exact file does not exist but one whose name
// differs only in letter case does, that one is returned.
std::filesystem::path resolvePath(const std::string& path);

// True when the file's extension is ".DAT" in any letter case.
bool hasTableExtension(const std::filesystem::path& file);

// The SQLite column name of the field at `position`.
std::string columnName(int position);

// Opens an existing table file for reading and writing (never creates one),
// registers the collation and sets WAL, synchronous=NORMAL and the busy
// timeout. Returns an empty handle and sets `status` when the file is missing
// (12) or is not a table (30).
DatabaseHandle openDatabase(const std::filesystem::path& file, int& status, TableSchema& schema);

// SQLite's integrity check of a table file with the collation registered
// (a plain sqlite3 shell cannot check the text indexes). Empty when the file
// is sound, otherwise what is wrong, one finding per line.
std::string checkIntegrity(const std::filesystem::path& file);

}  // namespace money::tablefile
