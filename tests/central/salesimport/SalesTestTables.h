// Shop-file tables for the sales import tests: rows built field by field with
// short helpers, so each test shows only the values it is about.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>

#include "central/salesimport/ShopFileTables.h"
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

// The tables saved into `folder` as a shop file's, in their current order,
// and read back as the import reads them: "" or why they did not open.
inline std::string SaveAndOpen(transfer::ShopToCentralTables& tables,
                               const std::filesystem::path& folder, ShopFileTables& opened) {
    for (auto& [table, declaration] : tables.inSaveOrder()) {
        table->saveToFile(folder / declaration->fileName);
    }
    const OutcomeText result = opened.open(folder);
    return failed(result) ? result.error : std::string();
}

}  // namespace velorin::central::test
