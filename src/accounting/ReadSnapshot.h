// Reads of one table from one moment: begins on construction and ends with the
// scope (see TBFTable::BeginRead).
#pragma once

#include "accounting/TBFTable.h"

namespace money {

class ReadSnapshot {
  public:
    // Throws EngineError when the database refuses.
    explicit ReadSnapshot(TBFTable& table) : table_(table) { table_.BeginRead(); }
    ~ReadSnapshot() { table_.EndRead(); }
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

  private:
    TBFTable& table_;
};

}  // namespace money
