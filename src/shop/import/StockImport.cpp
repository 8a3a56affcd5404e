/*
 * Runs a whole import as one unit. It first settles what an interrupted run left behind, then
 * refuses a file with missing keys or unfit number series, then writes the tables in a fixed
 * order, and finally drops the snapshot or restores it. The writing steps share one ImportSession,
 * built on the Money tables, the reporter and the snapshot. A failure in a step arrives in
 * StockImport::Run as an exception, which closes the tables, restores the agenda and yields
 * Outcome::Failed.
 */
#include "shop/import/StockImport.h"

#include <exception>
#include <filesystem>
#include <utility>

#include "accounting/FileSnapshot.h"
#include "common/ini/IniFile.h"
#include "common/platform/FileNames.h"
#include "common/text/DateNumbers.h"
#include "shop/import/CentralFileTables.h"
#include "shop/import/ImportConstants.h"
#include "shop/import/ImportSession.h"
#include "shop/import/ReconciliationDocuments.h"
#include "shop/import/ReferenceDataImport.h"
#include "shop/import/StockTablesImport.h"
#include "shop/snapshot/AgendaSnapshot.h"

namespace velorin::shop {

namespace fs = std::filesystem;

namespace {

const SnapshotTexts& importSnapshotTexts() {
    static const SnapshotTexts texts{
        "Data agendy se nepodařilo vrátit do stavu před zahájením importu: ", kRestoredAfterFailure,
        kRestoredAfterCrash};
    return texts;
}

void writeShopSettings(const StockImportOptions& options, ImportSession& session) {
    // Has to precede the first write, so that a later failure brings back the old settings
    // together with the tables.
    session.protect(options.settingsFile);
    try {
        IniFile settings(options.settingsFile, options.formats);
        settings.WriteInteger("MAIN", "IDProdejny", options.file.shopId);
        settings.WriteInteger("MAIN", "IDPoslImpPrenosu", options.file.transferNumber);
        settings.WriteDate("MAIN", "DatPoslImpPrenosu", DateNumbers::today());
        settings.WriteTime("MAIN", "CasPoslImpPrenosu", DateNumbers::now());
        settings.WriteString("MAIN", "NazevProdejny", options.file.shopName);
        settings.WriteBool("MAIN", "Kontrola", options.file.controlList);
    } catch (const std::exception& error) {
        session.fail("Nastala chyba při zápisu do souboru " + options.settingsFile.string() + "\r" +
                     error.what());
    }
}

void deleteImportedFile(const StockImportOptions& options) {
    std::error_code ignored;
    // The user's choice covers the original: the remote file for FTP, otherwise the import file
    // itself. The local copy of an FTP file is removed below whatever the choice was.
    if (options.deleteFileAfterImport) {
        if (options.fromFtp) {
            if (options.deleteRemoteFile)
                options.deleteRemoteFile();
        } else {
            FileNames::removeIgnoreCase(options.importFile);
        }
    }
    if (options.fromFtp && !options.importFile.empty() && fs::exists(options.importFile, ignored))
        fs::remove(options.importFile, ignored);
}

}  // namespace

std::string ImportCountsText(const ImportCounts& counts) {
    return "Počet aktualizovaných zásob: " + std::to_string(counts.items);
}

std::string ImportDocumentsText(const ImportCounts& counts) {
    return "Přenosové doklady: příjemek " + std::to_string(counts.receipts) + ", výdejek " +
           std::to_string(counts.issues) + ", řádků celkem " + std::to_string(counts.lines);
}

int RecoverInterruptedImport(const std::string& agendaFolder, Reporter& reporter) {
    // Run opens its snapshot under the same folder name, which is how a cut-off run is found here.
    return RecoverAgendaSnapshot(agendaFolder, kSnapshotFolderName, importSnapshotTexts(),
                                 reporter);
}

Outcome StockImport::Run(const StockImportOptions& options, transfer::CentralToShopTables& tables,
                         MoneyTableSet& moneyTables, Reporter& reporter) {
    // Reset before anything can fail, so a failed run never shows the text or counts of an earlier
    // one.
    resultText_.clear();
    counts_ = ImportCounts{};
    centralGuid_ = options.storedCentralGuid;
    moneyTables.closeAll();
    // Must come before OpenFileSnapshot, which uses the same folder, and after the tables are
    // closed, since it may put their files back.
    if (RecoverInterruptedImport(options.agendaFolder, reporter) < 0)
        return Outcome::Failed;
    // The counter is still 0 in the first run, which uses the tables as the caller loaded them. A
    // run that ended at the recovery above is not counted.
    if (runs_++ > 0) {
        if (const OutcomeText loaded = LoadCentralFileTables(options.tempFolder, tables);
            failed(loaded)) {
            reporter.ReportError(loaded.error);
            return Outcome::Failed;
        }
    }

    // Refusals that need nothing written first.
    OutcomeText problem;
    try {
        // An unreadable file becomes an ordinary refusal here: nothing has been written, so there
        // is nothing to restore.
        problem = MissingTransferKeys(options.tempFolder, tables);
    } catch (const CentralFileUnreadable& error) {
        problem = OutcomeText::failure(error.what());
    }
    // A list of series that does not fit is the refusal, before a missing key.
    std::vector<ImportedSeries> series;
    if (OutcomeText parsed = ParseNumberSeries(options.file, series); failed(parsed))
        problem = std::move(parsed);
    if (failed(problem)) {
        reporter.ReportError(problem.error);
        return Outcome::Failed;
    }

    auto snapshot =
        money::OpenFileSnapshot(AgendaSnapshotFolder(options.agendaFolder, kSnapshotFolderName));
    ImportSession session(moneyTables, reporter, *snapshot);
    try {
        session.status(kStatusConstants);
        session.processEvents();
        const int slave = ImportConstants(options, session);
        ImportNumberSeries(options, series, session);

        ImportPaymentMeans(options, tables, session);
        ImportPriceLevels(options, tables, slave, session);
        ImportAddressBook(options, tables, session);
        ApplyAddressGroupSettings(options, session);

        session.closeAll();
        ImportStores(options, tables, slave, session);
        session.closeAll();
        // ImportStockItems fills this and WriteReconciliationDocuments reads it, so it has to
        // outlive the steps between them.
        QuantityChanges changes(session);
        ImportStockItems(options, changes, session);
        session.closeAll();
        ImportStockGroups(options, tables, session);
        session.closeAll();
        WriteReconciliationDocuments(options, changes, session);

        session.closeAll();
        // Comes last so that the transfer number is recorded only after all tables are written,
        // yet before the drop, so that a failure here still undoes everything.
        writeShopSettings(options, session);
        // From here on there is no way back to the old data, so every step that must be undone on
        // failure belongs above.
        snapshot->drop();
        counts_ = session.counts();
    } catch (const ImportFailed&) {
        // Tables are closed before their files are put back. Unlike the branches below, this one
        // adds no message of its own.
        moneyTables.closeAll();
        static_cast<void>(RestoreAgendaSnapshot(*snapshot, importSnapshotTexts(), reporter));
        return Outcome::Failed;
    } catch (const CentralFileUnreadable& error) {
        // The unpacked file changed under the run after it was read through.
        moneyTables.closeAll();
        reporter.ReportError(error.what());
        static_cast<void>(RestoreAgendaSnapshot(*snapshot, importSnapshotTexts(), reporter));
        return Outcome::Failed;
    } catch (const std::exception& error) {
        // The engine refused a call the import makes (a field missing from a
        // table, a value that does not convert).
        moneyTables.closeAll();
        reporter.ReportError(std::string("Nastala chyba při zápisu do databáze Money: ") +
                             error.what());
        static_cast<void>(RestoreAgendaSnapshot(*snapshot, importSnapshotTexts(), reporter));
        return Outcome::Failed;
    }
    // The first import adopts the file's GUID; later ones keep the stored GUID set at the start of
    // the run.
    if (options.storedCentralGuid.empty())
        centralGuid_ = options.file.centralGuid;
    session.status(kStatusWait);
    resultText_ = kImportDoneText;
    deleteImportedFile(options);
    return Outcome::Done;
}

}  // namespace velorin::shop
