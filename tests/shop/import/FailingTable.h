// An engine object for failure tests: passes every call to the real engine,
// except that the table named in the plan refuses to open, refuses every
// write (as a read-only file does) or refuses its n-th write.
#pragma once

#include <memory>
#include <string>

#include "accounting/TBFTable.h"

namespace velorin::shop::test {

struct FailurePlan {
    enum class Mode { None, Open, ReadOnly, NthPost };
    Mode mode = Mode::None;
    std::string table;  // "SKSEZZAS"
    int nth = 1;        // NthPost: the write that fails, counted from 1 over all objects
    int posts = 0;      // writes seen so far on that table
};

std::unique_ptr<money::TBFTable> CreateFailingTable(FailurePlan& plan);

}  // namespace velorin::shop::test
