// Before the XML document is written, the shop file's stores and stock items
// get the central's identities: each store its name and GUID from `SKSEZSKL`,
// each item the GUID of its stock card in `SKKMKART` (after checking that the
// stock item exists in `SKSEZZAS`). A store or card whose GUID is still null
// gets a new one, stored in Money and kept for later imports.
#pragma once

#include "central/CentralContext.h"
#include "central/MoneySession.h"
#include "common/transfer/ShopToCentralTables.h"
#include "common/ui/Reporter.h"

namespace velorin::central {

// 0, or -1 after a report.
int FillStoreIdentities(const MoneySession& session, transfer::ShopToCentralTables& tables);
int FillStockCardIdentities(const MoneySession& session, transfer::ShopToCentralTables& tables);

}  // namespace velorin::central
