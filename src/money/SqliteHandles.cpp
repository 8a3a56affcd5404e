#include "money/SqliteHandles.h"

#include <sqlite3.h>

namespace money {

// close_v2 waits for statements that are still alive, so the order in which a
// holder drops its handles never leaks the connection.
void DatabaseCloser::operator()(sqlite3* db) const noexcept {
    sqlite3_close_v2(db);
}

void StatementFinalizer::operator()(sqlite3_stmt* statement) const noexcept {
    sqlite3_finalize(statement);
}

}  // namespace money
