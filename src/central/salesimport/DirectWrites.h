// What the accounting system's XML import does not cover, written straight
// into its tables: the payment means and their exchange rates (before the
// import run), the cash documents with their number series, and the payment
// lines of every document Money holds after the run. Documents of the
// duplicate list are left out throughout, except those an earlier, cut-off
// run of the same file booked (`SalesImportState::resumed`): their series
// are brought up to date and their payments written unless that run wrote them.
#pragma once

#include "central/CentralContext.h"
#include "central/MoneySession.h"
#include "central/salesimport/SalesImportState.h"
#include "common/ui/Outcome.h"
#include "common/ui/Reporter.h"

namespace velorin::central {

// `SZMJ` (an existing code is overwritten) and `MENYOBD` (by code, day and
// kind). Failed after a report, as every step here.
[[nodiscard]] Outcome WritePaymentMeans(const MoneySession& session, const SalesImportState& state);

// Each cash document ("X") into `SZOBDOKL` with the next internal number; a
// number equal to its series' next number advances the series in `CISRADY`,
// and a number listed as free in `VOLNECIS` is no longer free.
[[nodiscard]] Outcome WriteCashDocuments(const MoneySession& session,
                                         const SalesImportState& state);

// The payment lines into `SZOBPOL`, linked to the internal number the
// document has in Money; payments of documents that are not in the preview
// list or not in Money are dropped.
[[nodiscard]] Outcome WritePayments(const MoneySession& session, const SalesImportState& state);

}  // namespace velorin::central
