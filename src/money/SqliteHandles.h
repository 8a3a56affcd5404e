// Owning handles for SQLite connections and statements: a handle closes or
// finalizes what it holds when it goes, on every path out of a scope.
#pragma once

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

}  // namespace money
