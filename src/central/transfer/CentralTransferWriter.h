// Writes a central-to-shop transfer file for the selected shop card: the
// descriptor and message, the ten table files, the archive "~exp.tmp", its
// copy "EXPFILE.S3C" in the last-export folder, and the card's counters.
// The archive library is linked in, so there are no compression libraries
// to look for before packing.
#pragma once

#include <functional>
#include <string>

#include "central/CentralContext.h"
#include "central/ShopRegistry.h"
#include "common/context/MoneyTableSet.h"
#include "common/text/RegionalFormats.h"
#include "common/transfer/CentralToShopTables.h"
#include "common/ui/Reporter.h"

namespace velorin::central {

class CentralTransferWriter {
  public:
    // The clock gives the programs' date number of now (date and time).
    explicit CentralTransferWriter(std::function<double()> clock = {});

    // Before a run: deletes the ten table files, "Prenos.def", "Zprava.txt"
    // and "~exp.tmp" from the temporary folder (any letter case), so that no
    // file of an earlier run can end up in the archive.
    static void DeleteRunFiles(const CentralContext& context);

    // Writes the file for the registry's current card (tables the export
    // wrote as it read them are packed from their files). The counters of the
    // card change (and the registry is saved) only after "EXPFILE.S3C" has
    // been replaced; "EXPFILE.S3C" is either the old file or the new one.
    // Money table slot 0 is used for the number series. Failed when reported.
    Outcome Write(const CentralContext& context, ShopRegistry& registry, bool sendMessage,
                  const std::string& message, const CentralToShopTables& tables,
                  MoneyTableSet& moneyTables, Reporter& reporter, const RegionalFormats& formats);

    // The date of the file the last Write built (0 when it failed): what the
    // card's "PoslExpDat" becomes once that file has been delivered.
    double exportDate() const { return exportDate_; }

  private:
    std::function<double()> clock_;
    double exportDate_ = 0;
};

}  // namespace velorin::central
