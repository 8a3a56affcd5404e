// The documents behind the quantity differences of an import: an off-line
// transfer receipt for the items whose quantity rose and an off-line transfer
// issue for those whose quantity fell, at most 100 lines each, with their
// stock movements (`SKSEZPOH`) and deliveries (`SKSEZDOD`).
#pragma once

#include "common/table/MemTable.h"
#include "shop/import/ImportSession.h"
#include "shop/import/StockImportOptions.h"

namespace velorin::shop {

inline constexpr const char* kStatusReconciliation = "Aktualizace zásob... [prosím čekejte]";
inline constexpr int kLinesPerDocument = 100;

// Books every `RozdilZas` of `mtExpZas`, receipts first, then issues.
void WriteReconciliationDocuments(const StockImportOptions& options, const MemTable& mtExpZas,
                                  ImportSession& session);

// "#" and the document number in six digits; "" above 999999.
std::string DocumentNumberText(int number);

}  // namespace velorin::shop
