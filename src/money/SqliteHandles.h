// Owning handles for SQLite connections and statements: a handle closes or
// finalizes what it holds when it goes, on every path out of a scope.
#pragma once

#include <filesystem>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace money {

struct DatabaseCloser {
    void operator()(sqlite3* db) const noexcept;
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const noexcept;
};

using DatabaseHandle = std::unique_ptr<sqlite3, DatabaseCloser>;
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Opens a connection (sqlite3_open_v2 with SQLITE_OPEN_NOMUTEX added: a
// connection serves one table object, used from one thread); `rc` is SQLite's
// result, and a connection that failed to open may still hold its error text.
// The first call sets the library up for the engine: no memory statistics,
// whose one lock every allocation of every connection would take, so that
// table files written on several threads at once do not wait for each other.
DatabaseHandle openConnection(const std::filesystem::path& file, int flags, int& rc);

}  // namespace money
