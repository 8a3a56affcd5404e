// The central wizard's operations: the shop registry, the checks before an
// export, the stock export with its transfer file and delivery, the FTP
// fetch of a shop's file, and the import of a shop's sales: unpacking and
// preview, the checks leaving the preview, and the run into Money.
//
// The first prepareExport or prepareImport takes the agenda's run lock
// (AgendaRunLock), held until the operations end with the process, and
// loads the registry again under it: the checks and the run work on the
// cards as the last run left them.
#pragma once

#include <functional>
#include <memory>

#include "central/CentralContext.h"
#include "central/CentralOperations.h"
#include "central/MoneySession.h"
#include "central/ShopRegistry.h"
#include "central/salesimport/SalesImportState.h"
#include "central/transport/CentralDelivery.h"
#include "common/context/MoneyTableSet.h"
#include "common/platform/FileLock.h"
#include "common/text/RegionalFormats.h"
#include "common/transfer/CentralToShopTables.h"
#include "common/ui/Reporter.h"

namespace velorin::central {

class CentralBridgeOperations : public CentralOperations {
  public:
    CentralBridgeOperations(const CentralContext& context, Reporter& reporter,
                            MoneyTableSet& moneyTables, RegionalFormats formats);

    // The FTP window, the mail program and `lblFinalInfoText`, given by the program.
    void setDeliveryServices(DeliveryServices services) { services_ = std::move(services); }
    // The card dialog on the registry's current card (a deleted shop's card
    // created again by the preview); never called in an unattended run.
    void setEditCard(std::function<void()> editCard) { editCard_ = std::move(editCard); }
    // Raises the main window over Money's once Money's import has ended.
    void setBringToFront(std::function<void()> bringToFront) {
        bringToFront_ = std::move(bringToFront);
    }

    Outcome loadShopRegistry() override;
    std::vector<ShopSummary> shops() const override;
    std::vector<ShopStatusRow> shopStatuses() const override;
    Outcome prepareExport(int shopId) override;
    Outcome runExport(int shopId, const ExportOptions& options) override;
    Outcome deliverExport(int shopId) override;
    Outcome prepareImport(const std::string& transferFile) override;
    int previewDocumentCount() const override;
    SalesPreviewPage previewPage() const override;
    void startAdministrationMode() override { sales_.gridEditable = true; }
    void removePreviewDocument(int index) override;
    Outcome checkImport() override;
    Outcome runImport(const ImportFileChoice& file) override;
    ImportProtocol importProtocol() const override { return protocol_; }
    ImportSummary importSummary() const override { return summary_; }
    ResultTexts resultTexts() const override { return results_; }

    // "z FTP": the downloaded file's local and remote names; an empty local
    // name when nothing was fetched (the user was told why).
    FtpFetch fetchImportFileFromFtp();
    // An unattended import's named file on the server, downloaded to a new
    // temporary file: Failed when the FTP operation failed (reported); Done
    // with an empty local name when the server has no such file.
    Outcome fetchNamedImportFile(const std::string& remoteName, FtpFetch& fetched);

    ShopRegistry& registry() { return registry_; }
    const CentralToShopTables& exportTables() const { return tables_; }

    // Takes the agenda's run lock unless held already; Failed when the
    // agenda stays busy (reported).
    Outcome beginRun() override;

  private:
    // Makes the card current; Failed (reported) when there is none.
    Outcome selectShop(int shopId);

    // The context, the reporter and the table objects, as the steps take them.
    MoneySession money() const { return {context_, moneyTables_, reporter_}; }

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
    bool changesOnlyExport_ = false;  // the last export's file holds only changes
    SalesImportState sales_;
    ImportProtocol protocol_;
    ImportSummary summary_;
    bool importRan_ = false;  // the previewed file went through a run already
    std::function<void()> editCard_;
    std::function<void()> bringToFront_;
    std::unique_ptr<FileLock> runLock_;
};

// The summary of every card of the registry, in registry order.
std::vector<ShopSummary> SummariseShops(const MemTable& mtProdejny);

}  // namespace velorin::central
