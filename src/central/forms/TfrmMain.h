// The central bridge's main window: the five-page wizard (welcome, choice,
// export options, import preview, run and result), its dispatcher behind
// "Další >", and the automatic driver.
#pragma once

#include <QWidget>

#include <functional>
#include <vector>

#include "central/AccessRights.h"
#include "central/CentralContext.h"
#include "central/CentralOperations.h"
#include "central/forms/ShopCardActions.h"
#include "common/context/MoneyTableSet.h"
#include "common/text/RegionalFormats.h"
#include "common/ui/Reporter.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;
class QTimer;
class QFrame;

namespace velorin::central {

class TfrmMain : public QWidget {
    Q_OBJECT

  public:
    enum Page { tsVitejte = 0, tsVyberOperace = 1, tsExport = 2, tsImport = 3, tsFinal = 4 };

    TfrmMain(CentralContext& context, Reporter& reporter, CentralOperations& operations,
             MoneyTableSet& moneyTables, RegionalFormats formats, QWidget* parent = nullptr);

    // Called once start-up has succeeded: shows the context and the welcome page.
    void ShowContext();
    void ShowPage(int index);
    int currentPage() const;
    // Status text and progress bar of the run page (`lblPBStatus`, `pbMain`);
    // a maximum of 0 leaves the bar as it is.
    void ShowProgress(const std::string& status, int position, int maximum);
    // Asks for the text of the administration code (input box "Admin").
    std::function<std::string()> askAdminCode;
    // Opens a help topic of the help file.
    std::function<void(const std::string& topic)> openHelpTopic;
    // Opens the user's mail program with a message to the technical support.
    std::function<void(const std::string& address)> openSupportMail;
    // Lets the user pick the import file; returns "" when cancelled.
    std::function<std::string(const std::string& startFolder)> chooseImportFile;
    // Fetches a shop's transfer file from the FTP server; the local file's
    // name, or "" when nothing was fetched (reported).
    std::function<std::string()> fetchImportFileFromFtp;
    // Adding, editing and deleting shop cards (none: the buttons do nothing).
    ShopCardActions* shopCardActions = nullptr;

    // Controls, named as the rest of the system refers to them.
    QStackedWidget* pgcMain = nullptr;
    QLabel* lblVerze = nullptr;
    QLabel* lblAgendaName = nullptr;
    QLabel* lblYearName = nullptr;
    QLabel* lblInfo1 = nullptr;
    QLabel* lblNapoveda = nullptr;
    QRadioButton* rbExport = nullptr;
    QRadioButton* rbImport = nullptr;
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
    QLabel* lblImpCislo = nullptr;
    QLabel* lblImpDatum = nullptr;
    QLabel* lblImpProdejna = nullptr;
    QLabel* lblImpZpusob = nullptr;
    QLabel* lblImpPocet = nullptr;
    QPlainTextEdit* memImpZprava = nullptr;
    QTableWidget* grExpDokl = nullptr;
    QLabel* lblPBStatus = nullptr;
    QProgressBar* pbMain = nullptr;
    QLabel* lblFinalInfoText = nullptr;
    QFrame* panVysledek = nullptr;
    QLabel* lblVysledekNadpis = nullptr;
    QLabel* lblVysledekText1 = nullptr;
    QLabel* lblVysledekText2 = nullptr;
    QLabel* lblVysledekText3 = nullptr;
    QPlainTextEdit* memVyslProtokol = nullptr;
    QPushButton* btnVyslProtTisk = nullptr;
    QPushButton* btnVyslReport = nullptr;
    QPushButton* btnZpet = nullptr;
    QPushButton* btnDalsi = nullptr;
    QPushButton* btnZavrit = nullptr;
    QPushButton* btnPrerusit = nullptr;
    QTimer* Timer1 = nullptr;

    // The result panel's errors-found mark (set by the import).
    bool errorsFound = false;

  public slots:
    void btnDalsiClick();
    void btnZpetClick();
    void btnZavritClick();
    void btnPrerusitClick();
    void Timer1Timer();
    void lblNapovedaClick();
    void rbOperationClick();
    void ExportPageControls();
    void grExpDoklAdminRequest();
    void btnPridatProdClick();
    void btnOpravitProdClick();
    void btnOdstranitProdClick();
    void btnZFTPClick();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* buildWelcomePage();
    QWidget* buildChoicePage();
    QWidget* buildExportPage();
    QWidget* buildImportPage();
    QWidget* buildFinalPage();
    QWidget* buildButtonBar();

    bool Dispatch();
    bool DispatchWelcome();
    bool DispatchChoice();
    bool DispatchChoiceExport();
    bool DispatchChoiceImport();
    bool DispatchOptions();
    bool DispatchRun();
    int Perform();
    void ShowResultPanel(bool show, int result);
    void ChoicePageControls();
    void FillShopGrid();
    const ShopSummary* SelectedShop();
    void RestoreFtpImportFile();
    void SaveSettings();
    void bringToFront();

    CentralContext& context_;
    Reporter& reporter_;
    CentralOperations& operations_;
    MoneyTableSet& moneyTables_;
    RegionalFormats formats_;
    TPristupVar rights_;
    std::vector<ShopSummary> shops_;
    int exportShopId_ = 0;
    bool registryLoaded_ = false;
    bool timerStarted_ = false;
    bool closing_ = false;

    // The import file field's FTP mark and the text it held before.
    bool importFileFromFtp_ = false;
    std::string importFileBeforeFtp_;
};

}  // namespace velorin::central
