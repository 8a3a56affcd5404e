// Opening the accounting tables one step of the sales import needs, on the
// main form's table objects, with the reports every step gives when a table
// cannot be opened or indexed ("close all Money tables" follows a failure).
#pragma once

#include <string>

#include "common/context/MoneyTableSet.h"
#include "common/context/ScopedTable.h"
#include "common/ui/Outcome.h"
#include "common/ui/Reporter.h"

namespace velorin {

// Opens `path` (without ".DAT") on object `slot` and, unless `index` is
// empty, activates the index. Failed after the failure was reported.
Outcome OpenMoneyTable(MoneyTableSet& tables, std::size_t slot, const std::string& path,
                       const std::string& index, Reporter& reporter);
// The same on a scoped object, closed when its scope ends.
inline Outcome OpenMoneyTable(ScopedTable& table, const std::string& path, const std::string& index,
                              Reporter& reporter) {
    return OpenMoneyTable(table.tables(), table.slot(), path, index, reporter);
}

// "Nastala chyba při ukládání záznamu v " + path + ".DAT", reported after
// closing all tables.
void ReportPostFailure(MoneyTableSet& tables, const std::string& path, Reporter& reporter);

}  // namespace velorin
