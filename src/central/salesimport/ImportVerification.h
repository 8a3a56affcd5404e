// After the import every document of the file that is not a duplicate (or
// was booked by an earlier, cut-off run of the same file) is looked up again
// in Money: its issuer is written back and its total compared with the
// shop's. What does not match, or was not imported, goes into the result
// protocol, whose errors-found mark keeps the transfer file.
#pragma once

#include <string>
#include <vector>
#include "central/MoneySession.h"

#include "central/CentralContext.h"
#include "central/CentralOperations.h"
#include "central/salesimport/SalesImportState.h"
#include "common/text/RegionalFormats.h"
#include "common/ui/Outcome.h"
#include "common/ui/Reporter.h"

namespace velorin::central {

// The receipts this run handed to the accounting system's import (those not
// listed as duplicates) and how many of them Money holds now. 0, or -1 when
// the table cannot be read (reported).
struct BookedReceipts {
    int handed = 0;
    int booked = 0;
};
[[nodiscard]] Outcome CountBookedReceipts(const MoneySession& session,
                                          const SalesImportState& state, BookedReceipts& receipts);

// Done also when errors were found; Failed when a table cannot be read (reported).
[[nodiscard]] Outcome VerifyImportedDocuments(const MoneySession& session,
                                              const RegionalFormats& formats,
                                              const SalesImportState& state,
                                              ImportProtocol& protocol);

}  // namespace velorin::central
