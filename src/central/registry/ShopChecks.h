// The checks that a shop card's references still exist in the accounting
// system, run before an export or an import works with the shop, and the
// loading of the card's store and group filters from the accounting tables.
#pragma once

#include <string>

#include "central/CentralContext.h"
#include "central/MoneySession.h"
#include "common/context/MoneyTableSet.h"
#include "common/table/MemTable.h"
#include "common/ui/Outcome.h"
#include "common/ui/Reporter.h"

namespace velorin::central {

// Fills `mtSkladyFiltr` (StoreFilterLayout) from a `FiltrSkl` text "n;n;":
// each listed store found in SKSEZSKL (index "Číslo") with its name; stores
// that no longer exist are skipped. Failed when the table fails (reported).
Outcome LoadStoreFilter(const MoneySession& session, const std::string& filtrSkl,
                        MemTable& mtSkladyFiltr);
Outcome LoadStoreFilter(const MoneySession& session, const Record& shop, MemTable& mtSkladyFiltr);

// Fills `mtSkupinyFiltr` (GroupFilterLayout) from a `FiltrSkup` text
// "g$s;g$s;" through SKSEZSKP (index "Sklad+Číslo").
Outcome LoadGroupFilter(const MoneySession& session, const std::string& filtrSkup,
                        MemTable& mtSkupinyFiltr);
Outcome LoadGroupFilter(const MoneySession& session, const Record& shop, MemTable& mtSkupinyFiltr);

// Every series of `cisRady` (year placeholders expanded) must exist in
// CISRADY of the year folder and be meant for stock sales receipts (`SJ`).
// The first failure is reported as an error; Failed then.
Outcome CheckNumberSeries(const MoneySession& session, const std::string& cisRady);
Outcome CheckNumberSeries(const MoneySession& session, const Record& shop);

// Each non-empty `Stredisko`, `Zakazka`, `Cinnost` of the card must exist;
// the first missing one is reported as a warning; Failed then.
Outcome CheckAnalyticCodes(const MoneySession& session, const std::string& stredisko,
                           const std::string& zakazka, const std::string& cinnost);
Outcome CheckAnalyticCodes(const MoneySession& session, const Record& shop);

// With `KopieCH` set, a price level `CenHlad` that does not exist is reported
// as a warning; Failed then. Never stops the export (Done when nothing is to
// be copied).
Outcome CheckPriceLevel(const MoneySession& session, bool kopieCH, const std::string& cenHlad);
Outcome CheckPriceLevel(const MoneySession& session, const Record& shop);

// The store numbers of a `FiltrSkl` text and the (group, store) pairs of a
// `FiltrSkup` text; entries that do not read as numbers are skipped.
std::vector<int> ParseStoreFilter(const std::string& filtrSkl);
std::vector<std::pair<int, int>> ParseGroupFilter(const std::string& filtrSkup);

}  // namespace velorin::central
