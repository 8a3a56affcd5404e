// The shop's sales export: the receipts and cash documents the page selects,
// with their items, stores, partners, payments, payment means and rates, go
// into a shop-to-central transfer file, stored as "EXPFILE.S3P" in the
// last-export folder for the delivery.
//
// The export marks in `XMLENTEX` and the new "IDPoslExpPrenosu" count only
// together with a stored "EXPFILE.S3P": both files are copied into a
// snapshot before they are first written, and any failure or "Přerušit"
// after that (or a crash, found by the next run or the next start) puts
// them back, so the same documents go into the next export.
#pragma once

#include <string>

#include "common/context/MoneyTableSet.h"
#include "common/transfer/ShopToCentralTables.h"
#include "common/ui/Outcome.h"
#include "common/ui/Reporter.h"
#include "shop/export/SalesExportOptions.h"

namespace velorin::shop {

inline constexpr const char* kStatusExport = "Export dat... [prosím čekejte]";
inline constexpr const char* kStatusFinishing = "Dokončení přenosu... [prosím čekejte]";
inline constexpr const char* kStatusExportWait = "[prosím čekejte]";
inline constexpr const char* kNothingToExport =
    "Nastaveným podmínkám pro export nyní nevyhovuje žádný doklad - přenosový soubor proto "
    "nebude vytvořen.";
inline constexpr const char* kExportRolledBack =
    "Export nebyl dokončen - značky exportu dokladů a číslo přenosu byly vráceny, doklady budou "
    "zahrnuty do příštího exportu.";
inline constexpr const char* kExportRolledBackAfterCrash =
    "Předchozí export prodejek nebyl dokončen (program byl neočekávaně ukončen) - značky exportu "
    "dokladů a číslo přenosu byly vráceny, doklady budou zahrnuty do příštího exportu.";
// The snapshot's folder in the agenda folder; its list marks an export under way.
inline constexpr const char* kExportSnapshotFolderName = "VlrPExport";

class SalesExport {
  public:
    // Runs the export into `tables` (emptied first) with the four objects of
    // `moneyTables`, all closed when it returns. Done: "EXPFILE.S3P" holds
    // the new file and fileName() its delivery name. Failed after the failure
    // was reported (after "Přerušit" without a message); foundNothing() tells
    // the case where no document was left to export.
    Outcome Run(const SalesExportOptions& options, transfer::ShopToCentralTables& tables,
                MoneyTableSet& moneyTables, Reporter& reporter);

    // The resolved file name of the last successful run.
    const std::string& fileName() const { return fileName_; }
    // The transfer number of the last successful run.
    int transferNumber() const { return transferNumber_; }
    // Receipts and cash documents in the file.
    int exportedCount() const { return exportedCount_; }
    // `lblVysledekText1` after a successful run.
    const std::string& resultText() const { return resultText_; }
    bool foundNothing() const { return foundNothing_; }

  private:
    std::string fileName_;
    std::string resultText_;
    int transferNumber_ = 0;
    int exportedCount_ = 0;
    bool foundNothing_ = false;
};

// At start-up (and before every export): when an export of the agenda was
// cut off after it had marked documents, takes the marks and the transfer
// number back and tells the user in the protocol. 1 when restored, 0 when
// there was nothing to do, -1 when the restore failed (reported).
int RecoverInterruptedExport(const std::string& agendaFolder, Reporter& reporter);

// "EXPFILE.S3P" of the last-export folder (an existing file in any letter case).
std::string LastShopExportFile(const std::string& lastExportFolder);

}  // namespace velorin::shop
