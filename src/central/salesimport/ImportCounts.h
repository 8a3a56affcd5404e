// What an import of a shop's sales left in Money, counted after the run from
// Money's own tables: the receipts it booked and those Money refused, the
// documents left out because Money held their numbers already, the cash
// documents and the payments of the booked documents. The result page and
// the log's last entry show these numbers.
#pragma once

#include <string>

#include "central/MoneySession.h"
#include "central/salesimport/SalesImportState.h"
#include "common/ui/Outcome.h"

namespace velorin::central {

struct SalesImportCounts {
    int receipts = 0;       // the file's receipts Money holds now
    int duplicates = 0;     // left out: Money held their numbers before the run
    int refused = 0;        // receipts the XML import did not book
    int cashDocuments = 0;  // the file's cash documents Money holds now
    int payments = 0;       // payment lines of those receipts and cash documents
};

// Failed when a table cannot be read (reported).
[[nodiscard]] Outcome CountImportedDocuments(const MoneySession& session,
                                             const SalesImportState& state,
                                             SalesImportCounts& counts);

// "Importováno prodejek: …" and "Zapsáno pokladních dokladů: …".
std::string ReceiptCountsText(const SalesImportCounts& counts);
std::string CashCountsText(const SalesImportCounts& counts);

}  // namespace velorin::central
