// One object of a MoneyTableSet used for the length of a scope: it is closed,
// and its "open" mark cleared, when the scope ends, on an early return or an
// exception as well as at the end.
#pragma once

#include <cstddef>
#include <string>

#include "common/context/MoneyTableSet.h"

namespace velorin {

class ScopedTable {
  public:
    ScopedTable(MoneyTableSet& tables, std::size_t slot) : tables_(tables), slot_(slot) {}
    ~ScopedTable() { tables_.close(slot_); }
    ScopedTable(const ScopedTable&) = delete;
    ScopedTable& operator=(const ScopedTable&) = delete;

    // Opens `path` on the object; the engine's status (0 = open).
    [[nodiscard]] int open(const std::string& path) { return tables_.open(slot_, path); }

    MoneyTableSet& tables() const { return tables_; }
    std::size_t slot() const { return slot_; }
    money::TBFTable& operator*() const { return tables_[slot_]; }
    money::TBFTable* operator->() const { return &tables_[slot_]; }

  private:
    MoneyTableSet& tables_;
    std::size_t slot_;
};

}  // namespace velorin
