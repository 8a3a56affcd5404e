#include "central/operations/CentralBridgeOperations.h"

#include "central/export/StockExport.h"
#include "central/registry/ShopChecks.h"
#include "central/transfer/CentralTransferWriter.h"

namespace velorin::central {

CentralBridgeOperations::CentralBridgeOperations(const CentralContext& context, Reporter& reporter,
                                                 MoneyTableSet& moneyTables,
                                                 RegionalFormats formats)
    : context_(context),
      reporter_(reporter),
      moneyTables_(moneyTables),
      formats_(std::move(formats)),
      registry_(context.agendaFolder, reporter),
      mtSkladyFiltr_(StoreFilterLayout(), "mtSkladyFiltr") {}

bool CentralBridgeOperations::notAvailable(const std::string& what) {
    reporter_.ReportError(what + " není v této verzi programu k dispozici.", MessageBoxType::Error);
    return false;
}

bool CentralBridgeOperations::loadShopRegistry() {
    registry_.setAgendaFolder(context_.agendaFolder);
    return registry_.Load();
}

std::vector<ShopSummary> SummariseShops(const MemTable& mtProdejny) {
    std::vector<ShopSummary> shops;
    for (const Record& record : mtProdejny.records()) {
        ShopSummary shop;
        shop.ID = record.asInteger("ID");
        shop.Nazev = record.asString("Nazev");
        shop.PoslExport = record.asString("PoslExport");
        shop.PoslImport = record.asString("PoslImport");
        shop.UlozitDoSl = record.asBoolean("UlozitDoSl");
        shop.NahratNaFTP = record.asBoolean("NahratNaFTP");
        shop.ExpSlozka = record.asString("ExpSlozka");
        shop.PoslExpDat = record.asFloat("PoslExpDat");
        shops.push_back(std::move(shop));
    }
    return shops;
}

std::vector<ShopSummary> CentralBridgeOperations::shops() const {
    return SummariseShops(registry_.mtProdejny());
}

bool CentralBridgeOperations::selectShop(int shopId) {
    if (registry_.SelectShop(shopId)) {
        return true;
    }
    reporter_.ReportError("Prodejna s ID " + std::to_string(shopId) + " neexistuje.",
                          MessageBoxType::Error);
    return false;
}

bool CentralBridgeOperations::prepareExport(int shopId) {
    if (!selectShop(shopId)) {
        return false;
    }
    const Record card = registry_.mtProdejny().current();
    return LoadStoreFilter(context_, moneyTables_, reporter_, card, mtSkladyFiltr_) &&
           CheckNumberSeries(context_, moneyTables_, reporter_, registry_.mtProdejny().current());
}

int CentralBridgeOperations::runExport(int shopId, const ExportOptions& options) {
    results_ = ResultTexts{};
    if (!selectShop(shopId)) {
        return -1;
    }
    UserInterface& ui = reporter_.ui();
    ui.setProgress("[prosím čekejte]", 0, 0);
    CentralTransferWriter::DeleteRunFiles(context_);
    CheckPriceLevel(context_, moneyTables_, reporter_, registry_.mtProdejny().current());

    tables_ = CentralToShopTables{};
    StockExport stockExport;
    if (stockExport.FillTables(context_, registry_.mtProdejny().current(), mtSkladyFiltr_, options,
                               tables_, moneyTables_, reporter_) < 0) {
        return -1;
    }

    ui.setProgress("Dokončení přenosu... [prosím čekejte]", 0, 0);
    // The registry may have moved while the tables were filled.
    registry_.SelectShop(shopId);
    CentralTransferWriter writer;
    undeliveredExportDate_ = 0;
    if (writer.Write(context_, registry_, options.sendMessage, options.message, tables_,
                     moneyTables_, reporter_, formats_) < 0) {
        return -1;
    }
    undeliveredExportDate_ = writer.exportDate();
    ui.setProgress("[prosím čekejte]", 0, 0);
    results_.text1 = StockExportResultText(tables_.mtExpZas.recordCount());
    return 0;
}

int CentralBridgeOperations::deliverExport(int shopId) {
    if (!selectShop(shopId)) {
        return -1;
    }
    const int delivered = DeliverExport(context_, DeliveryTarget::FromCard(registry_.mtProdejny()),
                                        services_, reporter_, results_);
    if (delivered != 0 || undeliveredExportDate_ == 0) {
        return delivered;
    }
    // Delivered: changes-only exports start from this file's date from now on.
    MemTable& card = registry_.mtProdejny();
    card.edit();
    card.field("PoslExpDat") = FieldValue(undeliveredExportDate_);
    card.post();
    undeliveredExportDate_ = 0;
    return registry_.Save() ? 0 : -1;
}

std::string CentralBridgeOperations::fetchImportFileFromFtp() {
    FtpFetch fetched;
    if (FetchFromFtp(context_, services_.ftp, reporter_.ui(), fetched) < 0) {
        return {};
    }
    lastFetch_ = fetched;
    return fetched.localFile;
}

bool CentralBridgeOperations::prepareImport(const std::string&) {
    return notAvailable("Import přenosového souboru z prodejny");
}

bool CentralBridgeOperations::checkImport() {
    return notAvailable("Import přenosového souboru z prodejny");
}

int CentralBridgeOperations::runImport() {
    return notAvailable("Import přenosového souboru z prodejny") ? 0 : -1;
}

}  // namespace velorin::central
