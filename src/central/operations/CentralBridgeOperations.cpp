/*
 * Carries out the wizard's export and import as steps that hand their results on through members.
 * An export goes through prepareExport, runExport and deliverExport, an import through
 * prepareImport, checkImport and runImport. The registry's current card is shared by both: a step
 * makes its shop's card current and then reads the card from the registry. The store filter, the
 * built file's date and the previewed sales live between the calls, so a step called out of order
 * would work on what an earlier shop or file left.
 */
#include "central/operations/CentralBridgeOperations.h"

#include <filesystem>
#include <system_error>

#include "bridge/run/AgendaRunLock.h"
#include "bridge/transfer/TransferUnpacking.h"
#include "central/export/StockExport.h"
#include "central/registry/ShopChecks.h"
#include "central/salesimport/ImportCounts.h"
#include "central/salesimport/SalesImportRun.h"
#include "central/salesimport/SalesPreview.h"
#include "central/transfer/CentralTransferWriter.h"
#include "central/transfer/ShopFileReader.h"
#include "common/text/DateNumbers.h"

namespace velorin::central {

// The context, the reporter and the table set are kept as references and must outlive this object;
// only the formats are taken over by value.
CentralBridgeOperations::CentralBridgeOperations(const CentralContext& context, Reporter& reporter,
                                                 MoneyTableSet& moneyTables,
                                                 RegionalFormats formats)
    : context_(context),
      reporter_(reporter),
      moneyTables_(moneyTables),
      formats_(std::move(formats)),
      registry_(context.agendaFolder, reporter),
      mtSkladyFiltr_(StoreFilterLayout(), "mtSkladyFiltr") {}

Outcome CentralBridgeOperations::loadShopRegistry() {
    // The context is held by reference, so its agenda folder may differ by now from the one the
    // registry was constructed with.
    registry_.setAgendaFolder(context_.agendaFolder);
    return registry_.Load();
}

std::vector<ShopSummary> SummariseShops(const MemTable& mtProdejny) {
    std::vector<ShopSummary> shops;
    // Reads the records directly, which leaves the registry's current card where it is.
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
        shop.PoslIDExp = record.asInteger("PoslIDExp");
        shop.PoslIDImp = record.asInteger("PoslIDImp");
        shop.EmailAdr = record.asString("EmailAdr");
        shop.NazevSoub = record.asString("NazevSoub");
        shops.push_back(std::move(shop));
    }
    return shops;
}

std::vector<ShopSummary> CentralBridgeOperations::shops() const {
    return SummariseShops(registry_.mtProdejny());
}

std::vector<ShopStatusRow> CentralBridgeOperations::shopStatuses() const {
    // The path is joined by plain concatenation, so tempFolder has to end with a separator for
    // this to be a folder inside it.
    const std::string scratch = context_.tempFolder + "Stav";
    std::vector<ShopStatusRow> rows =
        ShopStatuses(registry_.mtProdejny(), DateNumbers::now(), kDefaultQuietDays,
                     context_.centralGuid, scratch, nullptr);
    // With an error code the removal does not throw on a file system error: a scratch folder that
    // cannot be deleted does not cost the caller the rows.
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    return rows;
}

Outcome CentralBridgeOperations::selectShop(int shopId) {
    if (registry_.SelectShop(shopId)) {
        return Outcome::Done;
    }
    reporter_.ReportError("Prodejna s ID " + std::to_string(shopId) + " neexistuje.",
                          MessageBoxType::Error);
    return Outcome::Failed;
}

Outcome CentralBridgeOperations::beginRun() {
    // Once the lock is held, further calls end here and the registry is not loaded again, so an
    // import prepared after an export goes on with the cards in memory.
    if (runLock_) {
        return Outcome::Done;
    }
    runLock_ = LockAgendaForRun(context_.agendaFolder, kModuleName, reporter_);
    if (!runLock_) {
        return Outcome::Failed;
    }
    // Another run may have changed the cards since the welcome page.
    registry_.setAgendaFolder(context_.agendaFolder);
    return registry_.Load();
}

Outcome CentralBridgeOperations::prepareExport(int shopId) {
    // The order matters: beginRun may load the registry again, so the card has to be selected
    // after it.
    if (failed(beginRun()) || failed(selectShop(shopId))) {
        return Outcome::Failed;
    }
    const Record card = registry_.mtProdejny().current();
    // The filter stays in mtSkladyFiltr_ for runExport, which does not load it itself;
    // prepareExport must therefore have run for the same shop before.
    if (failed(LoadStoreFilter({context_, moneyTables_, reporter_}, card, mtSkladyFiltr_))) {
        return Outcome::Failed;
    }
    return CheckNumberSeries({context_, moneyTables_, reporter_}, registry_.mtProdejny().current());
}

Outcome CentralBridgeOperations::runExport(int shopId, const ExportOptions& options) {
    results_ = ResultTexts{};
    if (failed(selectShop(shopId))) {
        return Outcome::Failed;
    }
    UserInterface& ui = reporter_.ui();
    ui.setProgress("[prosím čekejte]", 0, 0);
    CentralTransferWriter::DeleteRunFiles(context_);
    // A missing price level is a warning only: the export goes on.
    static_cast<void>(
        CheckPriceLevel({context_, moneyTables_, reporter_}, registry_.mtProdejny().current()));

    // The tables are a member, so they are replaced before filling; otherwise a second export
    // would add to the records of the first.
    tables_ = CentralToShopTables{};
    tables_.stream = true;
    StockExport stockExport;
    if (failed(stockExport.FillTables(context_, registry_.mtProdejny().current(), mtSkladyFiltr_,
                                      options, tables_, moneyTables_, reporter_))) {
        return Outcome::Failed;
    }

    ui.setProgress("Dokončení přenosu... [prosím čekejte]", 0, 0);
    // The registry may have moved while the tables were filled; the shop was
    // found above and nothing deletes cards during a run.
    if (failed(selectShop(shopId))) {
        return Outcome::Failed;
    }
    CentralTransferWriter writer;
    // Zero until Write has succeeded: after a failed Write there is no date that deliverExport
    // could store on the card.
    undeliveredExportDate_ = 0;
    if (failed(writer.Write(context_, registry_, options.sendMessage, options.message, tables_,
                            moneyTables_, reporter_, formats_))) {
        return Outcome::Failed;
    }
    undeliveredExportDate_ = writer.exportDate();
    // deliverExport gets only the shop ID, so the kind of export is remembered here for its
    // delivery target.
    changesOnlyExport_ = options.changesOnly;
    ui.setProgress("[prosím čekejte]", 0, 0);
    results_.text1 = StockExportResultText(tables_.recordCount(tables_.mtExpZas));
    return Outcome::Done;
}

Outcome CentralBridgeOperations::deliverExport(int shopId) {
    if (failed(selectShop(shopId))) {
        return Outcome::Failed;
    }
    DeliveryTarget target = DeliveryTarget::FromCard(registry_.mtProdejny());
    target.changesOnly = changesOnlyExport_;
    const Outcome delivered = DeliverExport(context_, target, services_, reporter_, results_);
    // A delivery that did not end with Done leaves the date set, so a repeated deliverExport can
    // still store it. A date of zero means there is nothing to store, as when the same file is
    // delivered a second time.
    if (delivered != Outcome::Done || undeliveredExportDate_ == 0) {
        return delivered;
    }
    // Delivered: changes-only exports start from this file's date from now on.
    MemTable& card = registry_.mtProdejny();
    card.edit();
    card.field("PoslExpDat") = FieldValue(undeliveredExportDate_);
    card.post();
    undeliveredExportDate_ = 0;
    return registry_.Save();
}

FtpFetch CentralBridgeOperations::fetchImportFileFromFtp() {
    FtpFetch fetched;
    if (failed(FetchFromFtp(context_, services_.ftp, reporter_.ui(), fetched))) {
        // A new value is returned instead of fetched, which the failed call may have filled in
        // part.
        return {};
    }
    return fetched;
}

Outcome CentralBridgeOperations::fetchNamedImportFile(const std::string& remoteName,
                                                      FtpFetch& fetched) {
    fetched = FtpFetch{};
    return FetchNamedFile(ShopFileFetchRequest(context_), remoteName, services_.ftp, fetched);
}

Outcome CentralBridgeOperations::prepareImport(const std::string& transferFile) {
    // The state and the flag belong to one previewed file and are reset together, so the first run
    // of a new file is not taken for a repeated one.
    sales_ = SalesImportState{};
    importRan_ = false;
    if (failed(beginRun())) {
        return Outcome::Failed;
    }
    if (failed(UnpackTransferFile(transferFile, context_.tempFolder,
                                  TransferDirection::ShopToCentral, reporter_))) {
        return Outcome::Failed;
    }
    // Nobody could fill in a card dialog during an unattended run: the card
    // of a deleted shop is created again and waits for the user.
    const EditCardAction editCard = context_.automaticMode ? EditCardAction{} : editCard_;
    return BuildSalesPreview(money(), registry_, formats_, editCard, sales_);
}

int CentralBridgeOperations::previewDocumentCount() const {
    return static_cast<int>(sales_.tables.documents().size());
}

SalesPreviewPage CentralBridgeOperations::previewPage() const {
    // The page is only described here, so an exception is reported and answered with a default
    // page instead of passing into the caller.
    try {
        return DescribeSalesPreview(sales_, formats_);
    } catch (const std::exception& error) {
        reporter_.ReportError(error.what(), MessageBoxType::Error);
        return {};
    }
}

void CentralBridgeOperations::removePreviewDocument(int index) {
    RemovePreviewDocument(sales_, index);
}

Outcome CentralBridgeOperations::checkImport() {
    if (failed(selectShop(sales_.shopId))) {
        return Outcome::Failed;
    }
    const int lastImported = registry_.mtProdejny().current().asInteger("PoslIDImp");
    // A negative result refuses the file. kShopFileNumberPassed leads to the check against the
    // last imported number, and other results lead to the check for duplicate documents alone.
    const int sequence = CheckShopFileSequence(lastImported, sales_.descriptor, reporter_);
    if (sequence < 0) {
        return Outcome::Failed;
    }
    if (failed(sequence == kShopFileNumberPassed
                   ? CheckPassedShopFile(money(), sales_, lastImported)
                   : CheckDuplicateDocuments(money(), sales_))) {
        return Outcome::Failed;
    }
    // Nothing is returned from this check to the outcome: checkImport ends with Done whatever it
    // finds.
    CheckAccountingYear(context_, reporter_, formats_, sales_);
    return Outcome::Done;
}

Outcome CentralBridgeOperations::runImport(const ImportFileChoice& file) {
    results_ = ResultTexts{};
    protocol_ = ImportProtocol{};
    summary_ = ImportSummary{};
    // A repeated run (after a failure) finds what the failed one booked and
    // leaves it out like any number Money already holds.
    if (importRan_ && failed(CheckDuplicateDocuments(money(), sales_))) {
        return Outcome::Failed;
    }
    // Set before the run starts, so that a run failing halfway still makes the next attempt look
    // for duplicates first.
    importRan_ = true;
    summary_.documents = previewDocumentCount();
    // Duplicates are counted within the documents, not beside them: five documents with two
    // numbers in sales_.duplicates give documents 5 and duplicates 2.
    for (const ShopDocument& document : sales_.tables.documents()) {
        summary_.duplicates += sales_.duplicates.contains(document.doklad) ? 1 : 0;
    }
    SalesImportResult result;
    const Outcome run = RunSalesImport(money(), registry_, formats_, sales_, file, services_.ftp,
                                       result, bringToFront_);
    // Taken over before the outcome is looked at, so the texts and the protocol of a failed run
    // can be shown too.
    results_ = result.texts;
    protocol_ = result.protocol;
    if (succeeded(run)) {
        SalesImportCounts counts;
        if (failed(CountImportedDocuments(money(), sales_, counts))) {
            return Outcome::Failed;
        }
        // Replaces the second and third text of the run with the counts; the other texts stay as
        // RunSalesImport gave them.
        results_.text2 = ReceiptCountsText(counts);
        results_.text3 = CashCountsText(counts);
    }
    return run;
}

}  // namespace velorin::central
