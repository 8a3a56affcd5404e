// Shop-file tables for the sales import tests: rows built field by field with
// short helpers, so each test shows only the values it is about.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "common/table/MemTable.h"
#include "common/transfer/ShopToCentralTables.h"

namespace velorin::central::test {

using FieldValues = std::initializer_list<std::pair<const char*, FieldValue>>;

// Appends one row with the given fields (the others stay null).
inline void addRow(MemTable& table, FieldValues values) {
    table.append();
    for (const auto& [name, value] : values) {
        table.field(name) = value;
    }
    table.post();
}

}  // namespace velorin::central::test
