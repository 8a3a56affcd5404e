// A batch of writes to one table that is all or nothing: it begins on
// construction and is rolled back when the scope ends without commit(), so a
// tool that fails half-way leaves the table as it found it.
#pragma once

#include "accounting/TBFTable.h"

namespace money {

class Batch {
  public:
    // Begins the batch; throws EngineError when the database refuses.
    explicit Batch(TBFTable& table) : table_(&table) { table_->BeginBatch(); }
    ~Batch() {
        if (table_)
            table_->RollbackBatch();
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // Makes the writes visible to everyone; throws EngineError when the
    // database refuses (the batch then rolls back when it goes).
    void commit() {
        table_->CommitBatch();
        table_ = nullptr;
    }

  private:
    TBFTable* table_;
};

}  // namespace money
