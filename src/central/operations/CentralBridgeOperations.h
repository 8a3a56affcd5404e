// The central wizard's operations: the shop registry, the checks before an
// export, the stock export with its transfer file and delivery, and the FTP
// fetch of a shop's file. The import of shop files reports that it is not
// available in this build and fails, so such a run stops cleanly.
#pragma once

#include <functional>

#include "central/CentralContext.h"
#include "central/CentralOperations.h"
#include "central/ShopRegistry.h"
#include "common/transfer/CentralToShopTables.h"
#include "central/transport/CentralDelivery.h"
#include "common/context/MoneyTableSet.h"
#include "common/text/RegionalFormats.h"
#include "common/ui/Reporter.h"

namespace velorin::central {

class CentralBridgeOperations : public CentralOperations {
  public:
    CentralBridgeOperations(const CentralContext& context, Reporter& reporter,
                            MoneyTableSet& moneyTables, RegionalFormats formats);

    // The FTP window, the mail program and `lblFinalInfoText`, given by the program.
    void setDeliveryServices(DeliveryServices services) { services_ = std::move(services); }

    Outcome loadShopRegistry() override;
    std::vector<ShopSummary> shops() const override;
    Outcome prepareExport(int shopId) override;
    Outcome runExport(int shopId, const ExportOptions& options) override;
    Outcome deliverExport(int shopId) override;
    Outcome prepareImport(const std::string& transferFile) override;
    int previewDocumentCount() const override { return 0; }
    void removePreviewDocument(int) override {}
    Outcome checkImport() override;
    Outcome runImport() override;
    ResultTexts resultTexts() const override { return results_; }

    // "z FTP": the downloaded file's local name, or "" (the user was told why).
    std::string fetchImportFileFromFtp();

    ShopRegistry& registry() { return registry_; }
    const CentralToShopTables& exportTables() const { return tables_; }

  private:
    Outcome notAvailable(const std::string& what);
    bool selectShop(int shopId);

    const CentralContext& context_;
    Reporter& reporter_;
    MoneyTableSet& moneyTables_;
    RegionalFormats formats_;
    ShopRegistry registry_;
    MemTable mtSkladyFiltr_;
    CentralToShopTables tables_;
    DeliveryServices services_;
    ResultTexts results_;
    // The date of the file runExport built, until deliverExport delivered it.
    double undeliveredExportDate_ = 0;
    FtpFetch lastFetch_;
};

// The summary of every card of the registry, in registry order.
std::vector<ShopSummary> SummariseShops(const MemTable& mtProdejny);

}  // namespace velorin::central
