// The central bridge's main window: the shared wizard frame with the
// central's pages (welcome, choice, export options, import preview, run and
// result) and its dispatcher behind "Další >".
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bridge/AccessRights.h"
#include "bridge/forms/BridgeWizard.h"
#include "bridge/transport/FtpFetch.h"
#include "central/CentralContext.h"
#include "central/CentralOperations.h"
#include "central/forms/ShopCardActions.h"
#include "central/operations/ChainSummary.h"
#include "central/registry/ShopFileQueue.h"
#include "common/context/MoneyTableSet.h"
#include "common/text/RegionalFormats.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTableWidget;

namespace velorin::central {

class CentralChoicePage;
class CentralExportPage;
class CentralImportPage;

class TfrmMain : public BridgeWizard {
    Q_OBJECT

  public:
    TfrmMain(CentralContext& context, Reporter& reporter, CentralOperations& operations,
             MoneyTableSet& moneyTables, RegionalFormats formats, QWidget* parent = nullptr);

    // Called once start-up has succeeded: shows the context and the welcome page.
    void ShowContext() override;
    // Fills the preview page from the prepared import.
    void ShowImportPreview();
    // Asks for the text of the administration code (input box "Admin").
    std::function<std::string()> askAdminCode;
    // Fetches a shop's transfer file from the FTP server; the local file's
    // name is empty when nothing was fetched (reported).
    std::function<FtpFetch()> fetchImportFileFromFtp;
    // The unattended import's named file on the server (see
    // CentralBridgeOperations::fetchNamedImportFile).
    std::function<Outcome(const std::string& remoteName, FtpFetch& fetched)> fetchNamedImportFile;
    // "Tisk protokolu": prints the result protocol (print job 1).
    std::function<void(const std::string& text)> printProtocol;
    // "Detaily": opens a file with the desktop's program.
    std::function<void(const std::string& path)> openDocument;
    // Adding, editing and deleting shop cards (none: the buttons do nothing).
    ShopCardActions* shopCardActions = nullptr;
    // "/FTP" with an "/ISOUBOR" pattern: downloads every matching file of
    // the server into the temporary folder; Failed when the FTP operation
    // failed (reported).
    std::function<Outcome(const std::string& pattern, std::vector<FtpFetch>& fetched)>
        fetchMatchingImportFiles;
    // The exit status of an unattended run for several shops (0, 1 or 3);
    // none for every other run.
    std::optional<int> severalShopsExitStatus() const { return severalShopsExitStatus_; }

    // The pages' controls, named as the rest of the system refers to them.
    QTableWidget* grProdejny = nullptr;
    QPushButton* btnPridatProd = nullptr;
    QPushButton* btnOpravitProd = nullptr;
    QPushButton* btnOdstranitProd = nullptr;
    QLineEdit* edtImpSoubor = nullptr;
    QPushButton* btnProchImpSoubor = nullptr;
    QPushButton* btnZFTP = nullptr;
    QCheckBox* chckSmazatSoubor = nullptr;
    QLabel* lblExpNazevProdejny = nullptr;
    QCheckBox* chckExpZasOd = nullptr;
    QLineEdit* edtExpDatOd = nullptr;
    QCheckBox* chckZprava = nullptr;
    QPlainTextEdit* memTextZprava = nullptr;
    QLabel* lblIDPrenosu = nullptr;
    QLabel* lblDatumCasPrenosu = nullptr;
    QLabel* lblImpNazevProdejny = nullptr;
    QLabel* lblImpMetodaExportu = nullptr;
    QLabel* lblPocetImpDokladu = nullptr;
    QLabel* lblImpTextZpravaNadpis = nullptr;
    QPlainTextEdit* memImpTextZprava = nullptr;
    QTableWidget* grExpDokl = nullptr;

    // The result panel's errors-found mark (set by the import).
    bool errorsFound = false;

  public slots:
    void rbOperationClick();
    void ExportPageControls();
    void grExpDoklAdminRequest();
    void btnPridatProdClick();
    void btnOpravitProdClick();
    void btnOdstranitProdClick();
    void btnZFTPClick();
    void btnVyslProtTiskClick();
    void btnVyslReportClick();

  protected:
    bool DispatchWelcome() override;
    bool DispatchOptions() override;
    bool DispatchFinal() override;
    bool DispatchChoiceImport() override;
    bool DispatchChoiceExport() override;
    std::string OperationLogLine(bool import) const override;
    void SaveSettings() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void RunAutomatic() override;

  private:
    // Runs for several shops (CentralSeveralShops.cpp): the exports of the
    // shops "/IDPRODEJNY" names, or the import of every waiting shop file,
    // each exactly as an unattended run of its own, then the summary.
    void RunSeveralShops();
    void RunSeveralExports(ChainSummary& summary);
    void RunSeveralImports(ChainSummary& summary);
    // The files of the run in their order; Failed when the run cannot get them
    // or there is none (told in the summary).
    Outcome CollectWaitingFiles(ChainSummary& summary, std::vector<QueuedShopFile>& files);
    // The presses of one unattended run from the welcome page; true when it
    // ran and reported no error.
    bool RunAsOwnRun();
    // Why the last run failed: its last error entry since `errorsBefore_`,
    // first line.
    std::string FailureReason() const;
    ShopRef ShopOf(int id, const std::string& fallbackName) const;
    void FinishSeveralShops(const ChainSummary& summary);

    Outcome FetchAutomaticImportFile();
    Outcome Perform();
    Outcome PerformImport();
    void AfterRun();
    void ChoicePageControls();
    void FillShopGrid();
    const ShopSummary* SelectedShop();
    void SelectShopRow(int row);
    void connectControls();

    CentralContext& context_;
    CentralOperations& operations_;
    MoneyTableSet& moneyTables_;
    RegionalFormats formats_;
    CentralChoicePage* choicePage_ = nullptr;
    CentralExportPage* exportPage_ = nullptr;
    CentralImportPage* importPage_ = nullptr;
    TPristupVar rights_;
    std::vector<ShopSummary> shops_;
    int exportShopId_ = 0;
    bool registryLoaded_ = false;
    // The copy of the accounting system's import report kept with the run's
    // history ("Detaily"); empty until a run made one.
    std::string reportCopy_;
    bool performed_ = false;
    Outcome performResult_ = Outcome::Done;
    std::optional<int> severalShopsExitStatus_;
    std::size_t errorsBefore_ = 0;  // the reporter's error entries when a run began
};

}  // namespace velorin::central
