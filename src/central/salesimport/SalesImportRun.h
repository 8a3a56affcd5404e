// The import of a previewed shop file: the central's identities for stores
// and stock cards, the XML document, the import configuration, payment means,
// the accounting system's own import of the receipts, then cash documents,
// payments, the verification protocol, the shop card's counters and the
// transfer file's removal when asked for.
#pragma once

#include <functional>
#include <string>
#include "central/MoneySession.h"

#include "central/CentralContext.h"
#include "central/CentralOperations.h"
#include "central/ShopRegistry.h"
#include "central/salesimport/ImportVerification.h"
#include "central/salesimport/SalesImportState.h"
#include "central/transport/CentralDelivery.h"
#include "common/text/RegionalFormats.h"
#include "common/ui/Outcome.h"
#include "common/ui/Reporter.h"

namespace velorin::central {

struct SalesImportResult {
    ResultTexts texts;        // lblVysledekText1..3
    ImportProtocol protocol;  // memVyslProtokol and its errors-found mark
};

// Failed after a report (the receipts Money booked before a later failure
// stay; the card's counters are then unchanged, so importing the same file
// again lists them as duplicates, and completes their payments and
// verification through the import journal).
[[nodiscard]] Outcome RunSalesImport(const MoneySession& session, ShopRegistry& registry,
                                     const RegionalFormats& formats, SalesImportState& state,
                                     const ImportFileChoice& file, const FtpRunner& ftp,
                                     SalesImportResult& result,
                                     const std::function<void()>& bringToFront = {});

// The shop card after a successful import: `PoslImport` now, `PoslIDImp`
// raised to the transfer number (never lowered); the registry is saved.
bool UpdateCardAfterImport(ShopRegistry& registry, int shopId, int transferNumber, double now);

}  // namespace velorin::central
