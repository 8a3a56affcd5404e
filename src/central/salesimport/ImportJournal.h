// The documents that the import of one shop file books, kept in the year
// folder from before the accounting system's run until the import has ended.
// A run cut off after Money booked the receipts, or after the cash documents,
// leaves them booked but without their payments; the next run of the same
// file finds them among the duplicates and, through this journal, knows them
// for its own: it writes their missing payments and verifies them, where a
// number that Money held before the file's first run stays left out.
#pragma once

#include <string>

#include "central/CentralContext.h"
#include "central/salesimport/SalesImportState.h"
#include "common/ui/Outcome.h"
#include "common/ui/Reporter.h"

namespace velorin::central {

// "VlrCImp_<shop>_<transfer number>.tld" in the year folder.
std::string ImportJournalPath(const CentralContext& context, int shopId, int transferNumber);

// Reads the journal an earlier run of this file left (none: nothing resumed),
// fills `state.resumed` with its documents that are duplicates now (booked by
// that run) and writes the journal again with every document this run books
// besides. Failed after a report (nothing is booked then).
[[nodiscard]] Outcome OpenImportJournal(const CentralContext& context, Reporter& reporter,
                                        SalesImportState& state);

// After a finished import: the journal goes.
void CloseImportJournal(const CentralContext& context, const SalesImportState& state);

}  // namespace velorin::central
