// The preview of an unpacked shop file and the checks before its import:
// the descriptor and the shop, the loaded sales tables in document-number
// order, then (leaving the preview) the numbers Money already holds and the
// dates outside the accounting year.
#pragma once

#include <functional>
#include <string>
#include <vector>
#include "central/MoneySession.h"

#include "central/CentralContext.h"
#include "central/CentralOperations.h"
#include "central/ShopRegistry.h"
#include "central/salesimport/SalesImportState.h"
#include "common/text/RegionalFormats.h"
#include "common/ui/Outcome.h"
#include "common/ui/Reporter.h"

namespace velorin::central {

// The card dialog opened on the registry's current card, as "Opravit" does.
using EditCardAction = std::function<void()>;

// Reads the descriptor, finds the shop's card (a card the user deleted is
// created again with the file's shop ID and shown in the card dialog; the
// preview then fails), checks its analytic codes and number series, and loads
// reads the seven tables of the temporary folder through (ShopFileTables.h).
// Failed after a report.
[[nodiscard]] Outcome BuildSalesPreview(const MoneySession& session, ShopRegistry& registry,
                                        const RegionalFormats& formats,
                                        const EditCardAction& editCard, SalesImportState& state);

// The page with the grid's rows as the file holds them. Throws TableFileError
// when the file can no longer be read.
SalesPreviewPage DescribeSalesPreview(const SalesImportState& state,
                                      const RegionalFormats& formats);

// Administration mode: drops the document at `row` (grid order) from the import.
void RemovePreviewDocument(SalesImportState& state, int row);

// Lists the documents whose number is already in `SKSEZDOK` ("P") or
// `SZOBDOKL` ("X"), shows the list when there are any, and succeeds; fails
// only when the file has no documents or a table cannot be read.
[[nodiscard]] Outcome CheckDuplicateDocuments(const MoneySession& session, SalesImportState& state);

// The unattended import of a file whose number the card has passed (it was
// imported before, or it is an older file that came late): the duplicate
// check as above, then, when Money holds every document of the file, no new
// file has come (`kNoNewShopFile` in the information protocol, the error flag
// set, Failed); otherwise the log says that only the documents Money does not
// hold yet are booked, and the import goes on (Done). `lastImported` is the
// card's `PoslIDImp`.
[[nodiscard]] Outcome CheckPassedShopFile(const MoneySession& session, SalesImportState& state,
                                          int lastImported);

// Lists the documents dated outside the accounting year of "Rok.ini" (both
// ends belong to the year) in the free-text window. It never stops the import.
void CheckAccountingYear(const CentralContext& context, Reporter& reporter,
                         const RegionalFormats& formats, const SalesImportState& state);

}  // namespace velorin::central
