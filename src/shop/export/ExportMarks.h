// The export marks of `XMLENTEX`: one record per exported document, found
// again by kind, internal number and year, and counted up at every further
// export, so that the default export skips the document next time.
#pragma once

#include <string>

#include "common/context/MoneyTableSet.h"
#include "common/ui/Outcome.h"
#include "common/ui/Reporter.h"
#include "shop/export/ExportedDocuments.h"

namespace velorin::shop {

// Marks every document of the file on the table object `slot`, which holds
// the agenda's `XMLENTEX` with the mark index active. `now` is the
// programs' date number of the export. A record that cannot be stored is
// reported and ends the marking there; Failed then. "Přerušit" ends it too
// (Failed, logged only). A temporary file of the documents that does not
// read back is reported with its own text; Failed.
Outcome WriteExportMarks(const ExportedDocuments& documents, MoneyTableSet& moneyTables,
                         std::size_t slot, const std::string& agendaFolder,
                         const std::string& yearCode, double now, Reporter& reporter);

}  // namespace velorin::shop
