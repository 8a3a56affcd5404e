// The Money table objects a bridge's main form owns, each with its "open"
// mark, and "close all Money tables" over them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "accounting/TBFTable.h"

namespace velorin {

class MoneyTableSet {
  public:
    using TableFactory = std::function<std::unique_ptr<money::TBFTable>()>;

    explicit MoneyTableSet(std::size_t count);
    // Objects made by `factory` (tests put a failing engine in between).
    MoneyTableSet(std::size_t count, const TableFactory& factory);

    money::TBFTable& operator[](std::size_t index) { return *slots_.at(index).table; }
    // Opens `path` on the object and marks it open; the engine's status.
    int open(std::size_t index, const std::string& path);
    // Closes the object and clears its mark.
    void close(std::size_t index);
    // Closes every marked object.
    void closeAll();
    bool isMarked(std::size_t index) const { return slots_.at(index).marked; }

  private:
    struct Slot {
        std::unique_ptr<money::TBFTable> table;
        bool marked = false;
    };
    std::vector<Slot> slots_;
};

}  // namespace velorin
