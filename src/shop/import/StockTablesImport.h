// The stock steps of the import: stores, stock cards with their stock items
// (and the quantity difference of every item), sets, fees and stock groups.
#pragma once

#include <filesystem>
#include <string>

#include "common/transfer/CentralToShopTables.h"
#include "common/ui/Outcome.h"
#include "shop/import/ImportSession.h"
#include "shop/import/ReconciliationDocuments.h"
#include "shop/import/StockImportOptions.h"

namespace velorin::shop {

inline constexpr const char* kStatusStores = "Import skladů... [prosím čekejte]";
inline constexpr const char* kStatusStock = "Import zásob... [prosím čekejte]";

// `SKSEZSKL`: every store of the file with the slave mark.
void ImportStores(const StockImportOptions& options, transfer::CentralToShopTables& tables,
                  int slaveNumber, ImportSession& session);
// `SKKMKART` and `SKSEZZAS` from "ImpZas.dat" as it is read; the central's
// quantity minus the shop's before the import goes into `changes` for every
// item where it is not 0 (the item's `RozdilZas`). Then `SKSEZSAD` and
// `SKSZPOPL` made equal to "ImpSady.dat" and "ImpPopl.dat".
void ImportStockItems(const StockImportOptions& options, QuantityChanges& changes,
                      ImportSession& session);
// `SKSEZSKP`, with "CisloSkup" only when the shop's table has the field.
void ImportStockGroups(const StockImportOptions& options, transfer::CentralToShopTables& tables,
                       ImportSession& session);

// Failed, with a message naming the table file, for the first row of a
// table whose key fields are empty. The streamed tables are read from their
// files in `folder`.
OutcomeText MissingTransferKeys(const std::filesystem::path& folder,
                                const transfer::CentralToShopTables& tables);

}  // namespace velorin::shop
