// The table file: one in-memory table, field definitions and records, in one
// versioned little-endian file (layout in docs/table-file-format.md).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/table/FieldValue.h"

namespace velorin {

// A table file that cannot be read or written: bad magic, unsupported
// version, truncated or inconsistent data, or a field list that differs from
// the declared table. what() says what and where.
class TableFileError : public TableError {
  public:
    using TableError::TableError;
};

namespace tablefile {

inline constexpr char kMagic[8] = {'V', 'L', 'R', 'T', 'A', 'B', 'L', 'E'};
inline constexpr char kEndMark[4] = {'E', 'N', 'D', '.'};
inline constexpr std::uint16_t kVersion = 1;
inline constexpr std::uint32_t kMaxFields = 4096;

// What reading one table may cost. The defaults hold the largest tables the
// bridges exchange (a million stock items) and keep any reader of outside
// files under 256 MiB whatever the file says; see docs/table-file-format.md.
inline constexpr std::uint32_t kMaxRecords = 2'000'000;
inline constexpr std::size_t kMaxTableMemory = std::size_t{192} << 20;

struct ReadLimits {
    std::uint32_t maxRecords = kMaxRecords;
    std::size_t maxMemoryBytes = kMaxTableMemory;
};

// The memory one record of this field list takes before its text: what the
// reader charges for every announced record before it allocates them.
std::size_t recordMemory(const TableLayout& layout);

// Reads only the header and field definitions (for listings); throws TableFileError.
TableLayout readLayout(std::string_view bytes);

}  // namespace tablefile

}  // namespace velorin
