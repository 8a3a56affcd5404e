// The table file: one in-memory table, field definitions and records, in one
// versioned little-endian file (layout in docs/table-file-format.md).
#pragma once

#include <atomic>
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

// A table file refused because reading it would take more records or more
// memory than the reader allows (ReadLimits); the file itself may be sound.
// `wholeBudget` says that the limit was the one several tables share.
class TableFileTooLarge : public TableFileError {
  public:
    TableFileTooLarge(const std::string& what, bool wholeBudget)
        : TableFileError(what), wholeBudget_(wholeBudget) {}
    bool wholeBudget() const { return wholeBudget_; }

  private:
    bool wholeBudget_;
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

// Memory that the tables of one file share while they are loaded together
// (on one thread or several): every load charges it what it charges its own
// table, and the load that would take it past its limit is refused.
class MemoryBudget {
  public:
    explicit MemoryBudget(std::size_t limit) : limit_(limit) {}
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    std::size_t limit() const { return limit_; }
    std::size_t used() const { return used_.load(); }
    std::size_t room() const {
        const std::size_t used = used_.load();
        return used >= limit_ ? 0 : limit_ - used;
    }
    // Takes `bytes` when they fit; false and nothing taken otherwise.
    bool take(std::size_t bytes) {
        std::size_t used = used_.load();
        do {
            if (bytes > limit_ || used > limit_ - bytes) {
                return false;
            }
        } while (!used_.compare_exchange_weak(used, used + bytes));
        return true;
    }

  private:
    std::size_t limit_;
    std::atomic<std::size_t> used_{0};
};

struct ReadLimits {
    std::uint32_t maxRecords = kMaxRecords;
    std::size_t maxMemoryBytes = kMaxTableMemory;
    // Shared with the other tables of the same file; none when null.
    MemoryBudget* shared = nullptr;
};

// The memory one record of this field list takes before its text: what the
// reader charges for every announced record before it allocates them.
std::size_t recordMemory(const TableLayout& layout);

// Reads only the header and field definitions (for listings); throws TableFileError.
TableLayout readLayout(std::string_view bytes);

}  // namespace tablefile

}  // namespace velorin
