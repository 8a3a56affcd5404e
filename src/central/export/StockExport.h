// The stock export: reads the stores of one shop card, their stock items with
// the stock-card data, sets, fees, groups, payment means with rates, the
// address book and the price levels from the agenda's Money tables into the
// ten central-to-shop transfer tables. Headless; the container writer packs
// the tables afterwards.
#pragma once

#include <cstddef>
#include <string>

#include "central/CentralContext.h"
#include "central/CentralOperations.h"
#include "common/context/MoneyTableSet.h"
#include "common/table/MemTable.h"
#include "common/transfer/CentralToShopTables.h"
#include "common/ui/Outcome.h"
#include "common/ui/Reporter.h"

namespace velorin::central {

// Status texts of the export (`lblPBStatus`).
inline constexpr const char* kStatusStockItems = "Export zásob... [prosím čekejte]";
inline constexpr const char* kStatusPaymentMeans = "Export platidel...";
inline constexpr const char* kStatusAddressBook = "Export adresáře... [prosím čekejte]";
inline constexpr const char* kStatusPriceLevels = "Export cenových hladin...";

class StockExport {
  public:
    // Fills `tables` for the shop card `shopCard` (a record of `mtProdejny`)
    // and its store filter (`mtSkladyFiltr`, StoreFilterLayout()). Uses the
    // first two objects of `moneyTables` and closes all of them before it
    // returns. Progress goes to reporter.ui(); "Přerušit" is the reporter's
    // abort flag. With `tables.stream` the stock items, sets, fees and
    // addresses go into their files in the context's temporary folder as they
    // are read (see CentralToShopTables). Failed after the failure was
    // reported (an abort and a "No" to the missing stock card question fail
    // without a message).
    Outcome FillTables(const CentralContext& context, const Record& shopCard,
                       const MemTable& storeFilter, const ExportOptions& options,
                       CentralToShopTables& tables, MoneyTableSet& moneyTables, Reporter& reporter);
};

// The first result text of an export: "Celkový počet vyexportovaných zásob: " + count.
std::string StockExportResultText(std::size_t exportedStockItems);

}  // namespace velorin::central
