#include "money/SqliteHandles.h"

#include <sqlite3.h>

namespace money {

namespace {

void setUpLibrary() {
    // Refused (and harmless) when something in the process has started the
    // library already.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    sqlite3_initialize();
}

}  // namespace

DatabaseHandle openConnection(const std::filesystem::path& file, int flags, int& rc) {
    static const bool setUp = (setUpLibrary(), true);
    (void)setUp;
    sqlite3* opened = nullptr;
    rc = sqlite3_open_v2(file.string().c_str(), &opened, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    return DatabaseHandle(opened);
}

// close_v2 waits for statements that are still alive, so the order in which a
// holder drops its handles never leaks the connection.
void DatabaseCloser::operator()(sqlite3* db) const noexcept {
    sqlite3_close_v2(db);
}

void StatementFinalizer::operator()(sqlite3_stmt* statement) const noexcept {
    sqlite3_finalize(statement);
}

}  // namespace money
