// Before the XML document is written, the shop file's stores and stock items
// get the central's identities: each store its name and GUID from `SKSEZSKL`,
// each item the GUID of its stock card in `SKKMKART` (after checking that the
// stock item exists in `SKSEZZAS`). A store or card whose GUID is still null
// gets a new one, stored in Money and kept for later imports. The stores are
// held whole; the items are read from their file and the cards' GUIDs kept
// by card number (ShopFileTables::cardGuids).
#pragma once

#include "central/CentralContext.h"
#include "central/MoneySession.h"
#include "central/salesimport/ShopFileTables.h"
#include "common/ui/Outcome.h"
#include "common/ui/Reporter.h"

namespace velorin::central {

// Failed after a report.
[[nodiscard]] Outcome FillStoreIdentities(const MoneySession& session, ShopFileTables& tables);
[[nodiscard]] Outcome FillStockCardIdentities(const MoneySession& session, ShopFileTables& tables);

}  // namespace velorin::central
