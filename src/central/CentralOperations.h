// The operations the central wizard runs behind its pages: the shop registry,
// the checks before an export or an import, the export, the import and the
// deliveries. The main form holds one implementation for the whole run. Every
// step returns an Outcome: Failed means the user has been told why.
#pragma once

#include <string>
#include <vector>

#include "bridge/BridgeResult.h"

namespace velorin::central {

// What the choice page's grid and the export checks need of a shop card.
struct ShopSummary {
    int ID = 0;
    std::string Nazev;
    std::string PoslExport;
    std::string PoslImport;
    bool UlozitDoSl = false;
    bool NahratNaFTP = false;
    std::string ExpSlozka;
    double PoslExpDat = 0;  // the programs' date number; 0 = none
};

// Options of the export page.
struct ExportOptions {
    bool changesOnly = false;  // chckExpZasOd
    double changedSince = 0;   // edtExpDatOd, date number
    bool sendMessage = false;  // chckZprava
    std::string message;       // memTextZprava
};

class CentralOperations {
  public:
    virtual ~CentralOperations() = default;

    // Loads the shop registry of the agenda.
    virtual Outcome loadShopRegistry() = 0;
    virtual std::vector<ShopSummary> shops() const = 0;

    // Export: loads the store filter of the shop and checks its number series.
    virtual Outcome prepareExport(int shopId) = 0;
    // Runs the export for the shop into a transfer file.
    virtual Outcome runExport(int shopId, const ExportOptions& options) = 0;
    // Delivers the last transfer file by the card's choice.
    virtual Outcome deliverExport(int shopId) = 0;

    // Import: unpacks the transfer file and builds its preview with checks.
    virtual Outcome prepareImport(const std::string& transferFile) = 0;
    virtual int previewDocumentCount() const = 0;
    // Administration mode: drops a document from the list the import works on.
    virtual void removePreviewDocument(int index) = 0;
    // Identity and pre-import checks.
    virtual Outcome checkImport() = 0;
    // Runs the import.
    virtual Outcome runImport() = 0;

    // The result texts of the last run (cleared when a run starts).
    virtual ResultTexts resultTexts() const = 0;
};

}  // namespace velorin::central
