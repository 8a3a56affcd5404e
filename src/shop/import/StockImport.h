// The shop's stock import: makes the agenda match the central's file, all or
// nothing. Before a Money table or settings file is first written, a copy of
// it goes into a snapshot in the agenda folder; any failure, "Přerušit", or a
// crash (found at the next start) puts every copy back.
#pragma once

#include <string>

#include "common/context/MoneyTableSet.h"
#include "common/transfer/CentralToShopTables.h"
#include "common/ui/Outcome.h"
#include "common/ui/Reporter.h"
#include "shop/import/CentralFileTables.h"
#include "shop/import/ImportSession.h"
#include "shop/import/StockImportOptions.h"

namespace velorin::shop {

inline constexpr const char* kStatusConstants = "Import konstant... [prosím čekejte]";
inline constexpr const char* kStatusWait = "[prosím čekejte]";
inline constexpr const char* kImportDoneText =
    "Byla provedena aktualizace zásob podle přenosového souboru ze skladové centrály.";
// Protocol lines of the all-or-nothing import.
inline constexpr const char* kRestoredAfterFailure =
    "Import nebyl dokončen - data agendy byla vrácena do stavu před zahájením importu.";
inline constexpr const char* kRestoredAfterCrash =
    "Předchozí import ze skladové centrály nebyl dokončen (program byl neočekávaně ukončen) - "
    "data agendy byla vrácena do stavu před zahájením importu.";
// The snapshot's folder in the agenda folder; its list marks an import under way.
inline constexpr const char* kSnapshotFolderName = "VlrPImport";

class StockImport {
  public:
    // Runs the import on `tables` (loaded from options.tempFolder by
    // LoadCentralFileTables); the stock items, sets, fees and firms are read
    // from their files there as they are written. A second run on the same
    // object (after a failure) reloads the tables from the unpacked files first. Uses the four
    // objects of `moneyTables` and closes them all before it returns. Failed after the
    // failure was reported and the agenda returned to its state before the run.
    Outcome Run(const StockImportOptions& options, transfer::CentralToShopTables& tables,
                MoneyTableSet& moneyTables, Reporter& reporter);

    // `lblVysledekText1` after a successful run.
    const std::string& resultText() const { return resultText_; }
    // What the last successful run wrote.
    const ImportCounts& counts() const { return counts_; }
    // The central GUID the shop holds after the run.
    const std::string& centralGuid() const { return centralGuid_; }

  private:
    int runs_ = 0;
    std::string resultText_;
    std::string centralGuid_;
    ImportCounts counts_;
};

// The numbers of a run for the result page (`lblVysledekText2`, `lblVysledekText3`).
std::string ImportCountsText(const ImportCounts& counts);
std::string ImportDocumentsText(const ImportCounts& counts);

// At start-up (and before every import): when an import of the agenda was cut
// off, puts its snapshot back and tells the user in the protocol. 1 when the
// agenda was restored, 0 when there was nothing to do, -1 when the restore
// failed (reported; the snapshot stays for the next attempt).
int RecoverInterruptedImport(const std::string& agendaFolder, Reporter& reporter);

using transfer::LoadCentralToShopTables;

}  // namespace velorin::shop
