/*
 * Runs the shop's import and export as separate steps that share the session, the agenda lock and
 * the loaded transfer file. prepareImport unpacks and loads the central's file into `file_`, which
 * checkImport and runImport then read, so it has to come first. Steps that work on the agenda's
 * data go through beginRun, and failures come back as an Outcome.
 */
#include "shop/ShopOperations.h"

#include "accounting/MoneyRunning.h"
#include "bridge/run/AgendaRunLock.h"
#include "shop/ShopStartup.h"
#include "shop/export/SalesExport.h"
#include "shop/import/StockImport.h"

namespace velorin::shop {

Outcome ShopBridgeOperations::notAvailable(const std::string& what) {
    session_.reporter.ReportError(what + " není v této verzi programu k dispozici.",
                                  MessageBoxType::Error);
    return Outcome::Failed;
}

// The lock is kept in a member and outlives the call, so each step can call this and the lock is
// taken once. It comes before the recovery, which must not run beside another run on the same
// agenda.
Outcome ShopBridgeOperations::beginRun() {
    if (runLock_) {
        return Outcome::Done;
    }
    runLock_ = LockAgendaForRun(session_.context.agendaFolder, kModuleName, session_.reporter);
    if (!runLock_) {
        return Outcome::Failed;
    }
    // A negative result means the recovery failed. The export is not looked at once the import's
    // recovery has failed.
    if (RecoverInterruptedImport(session_.context.agendaFolder, session_.reporter) < 0 ||
        RecoverInterruptedExport(session_.context.agendaFolder, session_.reporter) < 0) {
        return Outcome::Failed;
    }
    ReadShopIdentity(session_.context);
    return Outcome::Done;
}

Outcome ShopBridgeOperations::prepareImport(const std::string& transferFile) {
    // Emptied first, so that a failure to begin or to unpack does not leave the previous file's
    // data for the later steps.
    file_ = CentralTransferFile{};
    if (failed(beginRun())) {
        return Outcome::Failed;
    }
    if (failed(UnpackCentralFile(session_.context, transferFile, session_.reporter))) {
        return Outcome::Failed;
    }
    return LoadCentralFile(session_.context, session_.reporter, session_.formats, file_);
}

Outcome ShopBridgeOperations::checkImport() {
    return CheckBeforeImport(session_.context, file_.descriptor, session_.reporter);
}

// An open program is reported as a warning, yet the outcome is Failed, so the caller must not go
// on to the import.
Outcome ShopBridgeOperations::moneyClosed() {
    if (money::deleteNetAccIfFree(session_.context.dataRoot)) {
        return Outcome::Done;
    }
    session_.reporter.ReportError(
        "Před spuštěním importu je nutné ukončit na všech stanicích (včetně tohoto počítače) "
        "program Money S3 nebo Money S3 KASA.",
        MessageBoxType::Warning);
    return Outcome::Failed;
}

Outcome ShopBridgeOperations::runImport(const ImportSource& source) {
    // Cleared before the checks, so a refused run does not show the texts of an earlier one.
    results_ = ResultTexts{};
    if (stockImport_ == nullptr) {
        return notAvailable("Import zásob ze skladové centrály");
    }
    if (failed(beginRun())) {
        return Outcome::Failed;
    }
    return stockImport_->Run(session_, file_, source, results_);
}

Outcome ShopBridgeOperations::runExport(const ShopExportOptions& options) {
    results_ = ResultTexts{};
    if (salesExport_ == nullptr) {
        return notAvailable("Export prodejek na skladovou centrálu");
    }
    if (failed(beginRun())) {
        return Outcome::Failed;
    }
    return salesExport_->Run(session_, options, results_);
}

}  // namespace velorin::shop
