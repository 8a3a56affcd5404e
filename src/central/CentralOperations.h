// The operations the central wizard runs behind its pages: the shop registry,
// the checks before an export or an import, the export, the import and the
// deliveries. The main form holds one implementation for the whole run. Every
// step returns an Outcome: Failed means the user has been told why.
#pragma once

#include <string>
#include <vector>

#include "bridge/BridgeResult.h"
#include "central/registry/ShopStatus.h"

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
    int PoslIDExp = 0;      // the last transfer sent to the shop
    int PoslIDImp = 0;      // the last transfer imported from it
    std::string EmailAdr;
    std::string NazevSoub;
};

// What the import preview page shows.
struct SalesPreviewPage {
    std::string IDPrenosu;        // lblIDPrenosu
    std::string DatumCasPrenosu;  // lblDatumCasPrenosu
    std::string NazevProdejny;    // lblImpNazevProdejny
    std::string MetodaExportu;    // lblImpMetodaExportu
    std::string PocetDokladu;     // lblPocetImpDokladu
    bool showMessage = false;     // lblImpTextZpravaNadpis and memImpTextZprava
    std::string message;
    // grExpDokl: "Číslo dokladu", "Datum", "Celkem s DPH", "Vystavil".
    std::vector<std::vector<std::string>> rows;
};

// Where the imported file came from and whether to delete it afterwards.
struct ImportFileChoice {
    std::string importFile;       // edtImpSoubor
    bool deleteFile = false;      // chckSmazatSoubor
    bool fetchedFromFtp = false;  // the FTP mark
    std::string remoteName;
};

// `memVyslProtokol` after an import and its errors-found mark.
struct ImportProtocol {
    std::vector<std::string> lines;
    bool errorsFound = false;
};

// How an import went, document by document: what an unattended run's exit
// status is made of.
struct ImportSummary {
    int documents = 0;   // in the preview list when the run started
    int duplicates = 0;  // left out: Money held their numbers already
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
    // The state of every shop, in the order of shops() (as "vlrreg status").
    virtual std::vector<ShopStatusRow> shopStatuses() const { return {}; }

    // Takes the agenda's run lock for the rest of the process (the first
    // export or import takes it otherwise) and loads the registry under it:
    // a run for several shops holds it from its plan to its last shop.
    virtual Outcome beginRun() { return Outcome::Done; }

    // Export: loads the store filter of the shop and checks its number series.
    virtual Outcome prepareExport(int shopId) = 0;
    // Runs the export for the shop into a transfer file.
    virtual Outcome runExport(int shopId, const ExportOptions& options) = 0;
    // Delivers the last transfer file by the card's choice.
    virtual Outcome deliverExport(int shopId) = 0;

    // Import: unpacks the transfer file and builds its preview with checks.
    virtual Outcome prepareImport(const std::string& transferFile) = 0;
    virtual int previewDocumentCount() const = 0;
    // The preview page's labels and grid rows.
    virtual SalesPreviewPage previewPage() const { return {}; }
    // The administration mode of the preview grid is on: the imported file
    // is never deleted afterwards.
    virtual void startAdministrationMode() {}
    // Administration mode: drops a document from the list the import works on.
    virtual void removePreviewDocument(int index) = 0;
    // Identity and pre-import checks.
    virtual Outcome checkImport() = 0;
    // Runs the import of the previewed file.
    virtual Outcome runImport(const ImportFileChoice& file) = 0;
    // The verification protocol of the last import.
    virtual ImportProtocol importProtocol() const { return {}; }
    virtual ImportSummary importSummary() const { return {}; }

    // The result texts of the last run (cleared when a run starts).
    virtual ResultTexts resultTexts() const = 0;
};

}  // namespace velorin::central
