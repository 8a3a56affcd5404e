// The operations the shop wizard runs behind its pages, and the two places
// where the steps built elsewhere plug in.
//
//   prepareImport  "Další >" on the choice page: unpack, check and load the
//                  central's file, which the preview page then shows.
//   checkImport    "Další >" on the preview: re-import question, format version.
//   moneyClosed    "OK" of an import: Money must be closed on every station.
//   runImport      "OK" of an import: the stock import (StockImportStep).
//   runExport      "OK" of an export: the sales export (SalesExportStep) and
//                  its delivery.
//
// A step that is not plugged in reports that it is not available in this
// version and fails, so the run ends as failed and nothing is changed.
//
// The first of prepareImport and runExport takes the agenda's run lock
// (AgendaRunLock) and holds it until the operations end with the process:
// the checks before a run and the run itself see the agenda as no other run
// changes it. A busy agenda ends the step with its message.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "bridge/BridgeResult.h"
#include "common/platform/FileLock.h"
#include "shop/ShopSession.h"
#include "shop/transfer/CentralFileReader.h"

namespace velorin::shop {

// The export page's choices (its controls, read by the wizard).
struct ShopExportOptions {
    // Which receipts: exactly one of the three.
    bool notYetExported = true;        // rbExpPouzeNeexp
    bool byDate = false;               // rbExpPouzeDatum
    bool lastFileAgain = false;        // rbExpPosledni: no new export, send the last file
    std::optional<double> issuedFrom;  // edtDatumVystOd as a date number, when it reads
    std::optional<double> issuedTo;    // edtDatumVystDo
    // The two fields' texts as typed: the export method text names them so.
    std::string issuedFromText;
    std::string issuedToText;
    bool sendMessage = false;  // chckZprava, ticked and visible
    std::string message;       // the message for the central
    // Delivery: exactly one of the three.
    bool byEmail = true;          // rbPripojitKEmailu
    bool saveToFolder = false;    // rbUlozitDoSlozky
    bool uploadToFtp = false;     // rbNahratNaFTP
    std::string exportFolder;     // edtExpSlozka
    std::string emailAddress;     // edtEmailAdresa
    std::string fileNamePattern;  // edtNazevSouboru
};

// Where the imported file came from, for what happens to it after a
// successful import.
struct ImportSource {
    std::string localFile;           // edtImpSoubor (a temporary copy when fetched from FTP)
    bool fromFtp = false;            // the FTP mark
    bool deleteAfterImport = false;  // chckSmazatSoubor
    // Deletes the remote file on the FTP server; its outcome does not matter.
    std::function<void()> deleteRemoteFile;
};

// The stock import: takes the validated central file into the agenda's Money
// data, stores the shop's identity and counters in "VlrPSet.ini" and
// "Agenda.ini", and fills the result texts. Called once per "OK".
class StockImportStep {
  public:
    virtual ~StockImportStep() = default;
    virtual Outcome Run(ShopSession& session, CentralTransferFile& file, const ImportSource& source,
                        ResultTexts& results) = 0;
};

// The sales export and its delivery: builds "EXPFILE.S3P" from the agenda's
// receipts and delivers it as the options say, filling the result texts.
class SalesExportStep {
  public:
    virtual ~SalesExportStep() = default;
    virtual Outcome Run(ShopSession& session, const ShopExportOptions& options,
                        ResultTexts& results) = 0;
};

class ShopOperations {
  public:
    virtual ~ShopOperations() = default;

    virtual Outcome prepareImport(const std::string& transferFile) = 0;
    // The file prepareImport loaded (empty before).
    virtual const CentralTransferFile& importFile() const = 0;
    virtual Outcome checkImport() = 0;
    virtual Outcome moneyClosed() = 0;
    virtual Outcome runImport(const ImportSource& source) = 0;
    virtual Outcome runExport(const ShopExportOptions& options) = 0;

    // The result texts of the last run (cleared when a run starts).
    virtual ResultTexts resultTexts() const = 0;
};

// The shop's operations over a session, with the steps plugged in (each may
// stay null: not available in this version).
class ShopBridgeOperations : public ShopOperations {
  public:
    explicit ShopBridgeOperations(ShopSession session) : session_(std::move(session)) {}

    void setStockImport(StockImportStep* step) { stockImport_ = step; }
    void setSalesExport(SalesExportStep* step) { salesExport_ = step; }

    Outcome prepareImport(const std::string& transferFile) override;
    const CentralTransferFile& importFile() const override { return file_; }
    Outcome checkImport() override;
    Outcome moneyClosed() override;
    Outcome runImport(const ImportSource& source) override;
    Outcome runExport(const ShopExportOptions& options) override;
    ResultTexts resultTexts() const override { return results_; }

  private:
    Outcome notAvailable(const std::string& what);
    // Takes the agenda's run lock unless held already, puts back what an
    // import or export cut off meanwhile left, and reads the shop's identity
    // again: a run that ended while this one waited may have changed it.
    Outcome beginRun();

    ShopSession session_;
    std::unique_ptr<FileLock> runLock_;
    StockImportStep* stockImport_ = nullptr;
    SalesExportStep* salesExport_ = nullptr;
    CentralTransferFile file_;
    ResultTexts results_;
};

}  // namespace velorin::shop
