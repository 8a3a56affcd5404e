// The stock import behind the shop wizard's "OK": the checked central file
// goes into the agenda's Money data, all or nothing, and the running session
// takes the shop's identity from it.
#pragma once

#include "shop/ShopOperations.h"
#include "shop/import/StockImport.h"

namespace velorin::shop {

// The descriptor values the import works with.
CentralFileValues CentralFileValuesOf(const TransferDescriptor& descriptor);

class ShopStockImport : public StockImportStep {
  public:
    Outcome Run(ShopSession& session, CentralTransferFile& file, const ImportSource& source,
                ResultTexts& results) override;

  private:
    // One importer for the whole window: "OK" again after a failure reloads
    // the tables from the unpacked file.
    StockImport import_;
};

}  // namespace velorin::shop
