/*
 * Drives the central's wizard: each Dispatch method checks one page, prepares the next and returns
 * false to stay where it is. The path leads from the welcome page, which loads rights and
 * registry, over the choice of export or import and its options to the final page, where Perform
 * does the work. The import and export radio buttons decide the branch at each step, so they are
 * shared state along with shops_, exportShopId_ and the FTP mark. Unattended runs take the same
 * path, with context_ supplying what a user would choose. Work outside the form goes through
 * operations_ and the callbacks, several of which may be unset.
 */
#include "central/forms/TfrmMain.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

#include <filesystem>

#include "bridge/AccountingYears.h"
#include "bridge/forms/FinalPage.h"
#include "bridge/forms/WelcomePage.h"
#include "central/CentralWizardChecks.h"
#include "central/forms/pages/CentralChoicePage.h"
#include "central/forms/pages/CentralExportPage.h"
#include "central/forms/pages/CentralImportPage.h"
#include "central/salesimport/ImportConfigurationStep.h"
#include "common/mail/SmtpSettings.h"
#include "common/text/DateNumbers.h"
#include "common/text/DateTimeFormat.h"
#include "common/text/TextCase.h"
#include "common/ui/RunHistory.h"
#include "common/version/Version.h"

namespace velorin::central {

namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}
std::string s(const QString& text) {
    return text.toStdString();
}

}  // namespace

TfrmMain::TfrmMain(CentralContext& context, Reporter& reporter, CentralOperations& operations,
                   MoneyTableSet& moneyTables, RegionalFormats formats, QWidget* parent)
    : BridgeWizard(context, reporter, parent),
      context_(context),
      operations_(operations),
      moneyTables_(moneyTables),
      formats_(std::move(formats)) {
    choicePage_ = new CentralChoicePage;
    exportPage_ = new CentralExportPage;
    importPage_ = new CentralImportPage;
    installPages(new WelcomePage("[Skladová centrála]", QString(), true), choicePage_, exportPage_,
                 importPage_, new FinalPage(true), choicePage_->edtImpSoubor);

    // These members are shortcuts to controls that belong to the pages; they let the rest of the
    // class work without knowing on which page a control lies.
    rbExport = choicePage_->rbExport;
    rbImport = choicePage_->rbImport;
    grProdejny = choicePage_->grProdejny;
    btnPridatProd = choicePage_->btnPridatProd;
    btnOpravitProd = choicePage_->btnOpravitProd;
    btnOdstranitProd = choicePage_->btnOdstranitProd;
    edtImpSoubor = choicePage_->edtImpSoubor;
    btnProchImpSoubor = choicePage_->btnProchImpSoubor;
    btnZFTP = choicePage_->btnZFTP;
    chckSmazatSoubor = choicePage_->chckSmazatSoubor;
    lblExpNazevProdejny = exportPage_->lblExpNazevProdejny;
    chckExpZasOd = exportPage_->chckExpZasOd;
    edtExpDatOd = exportPage_->edtExpDatOd;
    chckZprava = exportPage_->chckZprava;
    memTextZprava = exportPage_->memTextZprava;
    lblIDPrenosu = importPage_->lblIDPrenosu;
    lblDatumCasPrenosu = importPage_->lblDatumCasPrenosu;
    lblImpNazevProdejny = importPage_->lblImpNazevProdejny;
    lblImpMetodaExportu = importPage_->lblImpMetodaExportu;
    lblPocetImpDokladu = importPage_->lblPocetImpDokladu;
    lblImpTextZpravaNadpis = importPage_->lblImpTextZpravaNadpis;
    memImpTextZprava = importPage_->memImpTextZprava;
    grExpDokl = importPage_->grExpDokl;
    // Must come after the shortcuts above are set, because it connects signals through them.
    connectControls();
}

void TfrmMain::connectControls() {
    connect(rbExport, &QRadioButton::clicked, this, &TfrmMain::rbOperationClick);
    connect(rbImport, &QRadioButton::clicked, this, &TfrmMain::rbOperationClick);
    connect(btnProchImpSoubor, &QPushButton::clicked, this,
            [this] { BrowseImportFile(context_.lastImportFolder); });
    connect(btnZFTP, &QPushButton::clicked, this, &TfrmMain::btnZFTPClick);
    connect(btnPridatProd, &QPushButton::clicked, this, &TfrmMain::btnPridatProdClick);
    connect(btnOpravitProd, &QPushButton::clicked, this, &TfrmMain::btnOpravitProdClick);
    connect(btnOdstranitProd, &QPushButton::clicked, this, &TfrmMain::btnOdstranitProdClick);
    // Neither control offers a signal for the keys needed here, so eventFilter catches Space in
    // the date field and Ctrl+Delete in the document grid.
    edtExpDatOd->installEventFilter(this);
    grExpDokl->installEventFilter(this);
    // Qt sends this signal only while the grid's context menu policy is Qt::CustomContextMenu.
    connect(grExpDokl, &QWidget::customContextMenuRequested, this,
            [this] { grExpDoklAdminRequest(); });
    connect(btnVyslProtTisk, &QPushButton::clicked, this, &TfrmMain::btnVyslProtTiskClick);
    connect(btnVyslReport, &QPushButton::clicked, this, &TfrmMain::btnVyslReportClick);
}

void TfrmMain::ShowContext() {
    welcomePage()->showContext(kCentralModuleVersion, q(context_.agendaName), q(context_.yearName));
    chckSmazatSoubor->setChecked(context_.deleteFileAfterImport);
    if (context_.automaticMode) {
        // Without a named file and without several shop files the automatic run is an export. For
        // several files the field is left with the empty name here, and RunSeveralImports fills it
        // file by file.
        if (context_.automaticImportFile.empty() && !context_.severalShopFiles()) {
            rbExport->setChecked(true);
            chckExpZasOd->setChecked(context_.changesOnly);
        } else {
            rbImport->setChecked(true);
            edtImpSoubor->setText(q(context_.automaticImportFile));
        }
    }
    ShowWelcome();
}

// Rights come first, so a refused user never gets as far as loading the registry. RunSeveralShops
// recognises success by the page shown at the end.
bool TfrmMain::DispatchWelcome() {
    if (failed(CheckAccessRights(context_.dataRoot, context_.userPassword, moneyTables_, reporter_,
                                 rights_))) {
        return false;
    }
    if (failed(operations_.loadShopRegistry())) {
        return false;
    }
    // Set before the controls are updated, because ChoicePageControls does nothing until the
    // registry is loaded.
    registryLoaded_ = true;
    FillShopGrid();
    ChoicePageControls();
    ShowPage(tsVyberOperace);
    return true;
}

std::string TfrmMain::OperationLogLine(bool import) const {
    return import ? "IMPORT prodejek z prodejny na skladovou centrálu"
                  : "EXPORT zásob ze skladové centrály na prodejnu";
}

// Goes from the chosen file to its preview: right, fetch if needed, check of the path, then
// reading by prepareImport. A failure at any of these steps leaves the wizard on the choice page.
bool TfrmMain::DispatchChoiceImport() {
    if (failed(RequireImportRight(rights_, reporter_))) {
        return false;
    }
    // Fetches once at most: after a successful fetch, or when RunSeveralImports has marked the
    // file, importFileFromFtp_ keeps this from going to the server again.
    if (context_.automaticMode && context_.automaticImportFromFtp && !importFileFromFtp_ &&
        failed(FetchAutomaticImportFile())) {
        return false;
    }
    // Read after the fetch, because until then the field may hold a name on the server and not a
    // local path.
    const std::string file = trim(s(edtImpSoubor->text()));
    // The automatic check is for a local file named for the run. A fetched file gets the same
    // check as one picked by hand, even in automatic mode.
    const bool automaticFile = context_.automaticMode && !importFileFromFtp_;
    if (failed(automaticFile ? CheckAutomaticImportFile(file, reporter_)
                             : CheckImportFile(file, reporter_))) {
        return false;
    }
    UserInterface& ui = reporter_.ui();
    ui.showWorking(true, "Načtení přenosového souboru\rčekejte prosím...", false);
    // A file fetched from FTP lies in the temporary folder, which is no folder
    // to offer the user next time.
    if (!importFileFromFtp_) {
        context_.lastImportFolder = FolderOfFile(file);
    }
    const Outcome prepared = operations_.prepareImport(file);
    // Closed before the result is looked at, so the waiting window disappears after a failure too.
    ui.showWorking(false, "", false);
    if (failed(prepared)) {
        // The preview creates the card of a shop the user deleted again.
        FillShopGrid();
        ChoicePageControls();
        return false;
    }
    ShowImportPreview();
    ShowPage(tsImport);
    return true;
}

void TfrmMain::ShowImportPreview() {
    // Each new preview locks the deleting of rows again; the administration mode has to be asked
    // for anew.
    grExpDokl->setProperty("adminMode", false);
    importPage_->showPreview(operations_.previewPage());
}

// "/FTP": the import file field names a file on the server, fetched now
// into the temporary folder like a file picked with "z FTP".
Outcome TfrmMain::FetchAutomaticImportFile() {
    const std::string remote = trim(s(edtImpSoubor->text()));
    FtpFetch fetched;
    // A missing callback counts as a failed fetch. The error flag is raised here so that the run
    // ends as failed whether or not the callback reported anything.
    if (!fetchNamedImportFile || failed(fetchNamedImportFile(remote, fetched))) {
        reporter_.setErrorFlag(true);
        return Outcome::Failed;
    }
    // A fetch can succeed without finding a file; the empty name tells this case apart, and it
    // gets its own message.
    if (fetched.remoteName.empty()) {
        ReportNoShopFileOnFtp(remote, reporter_);
        return Outcome::Failed;
    }
    SetFtpMark(fetched.remoteName, fetched.localFile);
    return Outcome::Done;
}

// Relies on grid rows and shops_ having the same order, which FillShopGrid provides by filling
// both together. Returns null when no row is current (Qt gives -1) or the row lies outside the
// list. The pointer leads into shops_ and is invalid after the next FillShopGrid.
const ShopSummary* TfrmMain::SelectedShop() {
    const int row = grProdejny->currentRow();
    if (row < 0 || row >= static_cast<int>(shops_.size())) {
        return nullptr;
    }
    return &shops_[static_cast<std::size_t>(row)];
}

// Both calls matter: selectRow shows the selection, while setCurrentCell moves the current row,
// which is what SelectedShop reads.
void TfrmMain::SelectShopRow(int row) {
    grProdejny->selectRow(row);
    grProdejny->setCurrentCell(row, 0);
}

bool TfrmMain::DispatchChoiceExport() {
    if (failed(RequireExportRight(rights_, reporter_))) {
        return false;
    }
    if (shops_.empty()) {
        reporter_.ReportError("Nejprve musíte založit prodejnu - použijte tlačítko [Přidat].",
                              MessageBoxType::Information);
        return false;
    }
    // An unattended run must name its shop through requestedShop and stops when none fits; a user
    // who selected nothing gets the first row.
    if (context_.automaticMode) {
        const int row = AutomaticExportShop(shops_, context_.requestedShop, reporter_,
                                            SmtpConfigured(context_.settingsFile()));
        if (row < 0) {
            return false;
        }
        SelectShopRow(row);
    } else if (SelectedShop() == nullptr) {
        SelectShopRow(0);
    }
    const ShopSummary shop = *SelectedShop();
    // The folder check comes first, and prepareExport is not called when it fails.
    if (failed(CheckExportFolder(shop, reporter_)) || failed(operations_.prepareExport(shop.ID))) {
        return false;
    }
    // Perform exports this shop, so the run does not depend on the grid's selection, which can
    // change when the grid is filled again.
    exportShopId_ = shop.ID;
    lblExpNazevProdejny->setText(q(shop.Nazev));
    // Zero stands for no earlier export and leaves the field empty instead of showing a
    // meaningless date.
    edtExpDatOd->setText(shop.PoslExpDat == 0 ? QString()
                                              : q(DateToStr(shop.PoslExpDat, formats_)));
    ExportPageControls();
    ShowPage(tsExport);
    return true;
}

// Checks the options of the chosen operation and sets the text of the final page. No data is
// imported or exported yet; that starts in DispatchFinal.
bool TfrmMain::DispatchOptions() {
    HideResultPanel();
    // Cleared here so that errors found by an earlier import do not colour the result of the
    // coming run.
    errorsFound = false;
    if (rbImport->isChecked()) {
        if (operations_.previewDocumentCount() < 1) {
            reporter_.ReportError("V seznamu pro import nejsou žádné doklady.",
                                  MessageBoxType::Warning);
            return false;
        }
        if (failed(operations_.checkImport())) {
            return false;
        }
        lblFinalInfoText->setText(
            "Stisknutím tlačítka [OK] zahájíte import dat, stisknutím tlačítka [Zavřít] celou "
            "operaci stornujete.");
    } else {
        if (chckExpZasOd->isChecked() && !StrToDate(s(edtExpDatOd->text()), formats_).has_value()) {
            const std::string message =
                "Zadejte platné datum nebo zrušte zaškrtnutí přepínače \"exportovat jen nové a "
                "změněné zásoby od\".";
            // A wrong date stops a user but not an unattended run: there the message is logged,
            // the tick is removed and the shop gets a full export. That is why the text goes to
            // the log directly and not through ReportError.
            reporter_.WriteLog(message);
            if (!context_.automaticMode) {
                reporter_.ui().showMessage(message, MessageBoxType::Warning);
                return false;
            }
            chckExpZasOd->setChecked(false);
        }
        // Tests for an entirely empty text; a message of blanks passes.
        if (chckZprava->isChecked() && memTextZprava->toPlainText().isEmpty()) {
            reporter_.ReportError(
                "Zpráva (vzkaz) pro prodejnu je prázdná. Napište zprávu, nebo zrušte "
                "zaškrtnutí přepínače \"poslat prodejně zprávu (vzkaz)\".",
                MessageBoxType::Warning);
            return false;
        }
        lblFinalInfoText->setText(
            "Stisknutím tlačítka [OK] zahájíte export dat, stisknutím tlačítka [Zavřít] celou "
            "operaci stornujete.");
    }
    ShowPage(tsFinal);
    return true;
}

// Hands the run to the base class as a set of callbacks, so that it decides when to work, when to
// fetch the texts and when to clean up. The details are offered for an import, as PerformImport is
// what produces a report and a protocol.
bool TfrmMain::DispatchFinal() {
    RunStep step;
    step.perform = [this] {
        performResult_ = Perform();
        // Set after a failed Perform as well: it records that the work was reached, while
        // performResult_ records how it ended. RunAsOwnRun needs both.
        performed_ = true;
        return performResult_;
    };
    step.texts = [this] { return operations_.resultTexts(); };
    step.afterRun = [this] { AfterRun(); };
    step.errorsFound = [this] { return errorsFound; };
    step.showDetails = rbImport->isChecked();
    return DispatchRun(step);
}

Outcome TfrmMain::Perform() {
    std::vector<AccountingYear> mtYear;
    if (failed(ListAccountingYears(context_.agendaFolder, reporter_, mtYear))) {
        return Outcome::Failed;
    }
    if (rbImport->isChecked()) {
        return PerformImport();
    }
    ExportOptions options;
    options.changesOnly = chckExpZasOd->isChecked();
    if (options.changesOnly) {
        // DispatchOptions has already refused or unticked an invalid date, so the 0 is just a
        // fallback.
        options.changedSince = StrToDate(s(edtExpDatOd->text()), formats_).value_or(0);
    }
    options.sendMessage = chckZprava->isChecked();
    options.message = s(memTextZprava->toPlainText());
    // Delivery is tried only after a successful export. If the delivery then fails, the whole run
    // counts as failed although the export itself has been done.
    if (failed(operations_.runExport(exportShopId_, options))) {
        return Outcome::Failed;
    }
    return operations_.deliverExport(exportShopId_);
}

Outcome TfrmMain::PerformImport() {
    ImportFileChoice file;
    file.importFile = trim(s(edtImpSoubor->text()));
    file.deleteFile = chckSmazatSoubor->isChecked();
    // The mark and the server name travel together, so that the import can tell a fetched copy
    // from a file the user picked.
    file.fetchedFromFtp = importFileFromFtp_;
    file.remoteName = remoteImportName_;
    const Outcome run = operations_.runImport(file);
    // The report in "Temp" is the next run's; "Detaily" opens this run's copy.
    // A failed run may have stopped before Money's import wrote a report.
    reportCopy_.clear();
    if (succeeded(run)) {
        reportCopy_ =
            KeepRunFile(reporter_.logFile(), reporter_.runStart(),
                        std::filesystem::path(context_.tempFolder) / kImportReportFileName)
                .string();
    }
    const ImportProtocol protocol = operations_.importProtocol();
    // Errors in documents are kept apart from a failed run: errorsFound means that the import went
    // through but its protocol has something to show. A failed run leaves it false, and the
    // protocol field is emptied below.
    errorsFound = succeeded(run) && protocol.errorsFound;
    QStringList lines;
    for (const std::string& line : protocol.lines) {
        lines << q(line);
    }
    memVyslProtokol->setPlainText(errorsFound ? lines.join('\n') : QString());
    // With nobody there to read the protocol, an unattended import has its numbers checked here.
    // The returned outcome stays that of the import itself; findings can reach the run through the
    // reporter.
    if (succeeded(run) && context_.automaticMode) {
        CheckAutomaticImportResult(operations_.importSummary(), protocol, reporter_);
    }
    return run;
}

void TfrmMain::AfterRun() {
    // The Money tables are shared with the rights check and the operations, so they are closed
    // after each run, before the next one uses them.
    moneyTables_.closeAll();
    // A run changes the cards' last export and import, also when its delivery
    // failed: the grid and the export page's date come from the registry again.
    if (registryLoaded_) {
        FillShopGrid();
    }
}

void TfrmMain::rbOperationClick() {
    ChoicePageControls();
}

void TfrmMain::ChoicePageControls() {
    // Guards against early calls: until the registry is loaded, an empty shops_ would look like a
    // registry without shops.
    if (registryLoaded_) {
        choicePage_->updateControls(!shops_.empty());
    }
}

void TfrmMain::ExportPageControls() {
    exportPage_->updateControls();
}

// The one place that replaces shops_. List and grid must change together, because SelectedShop
// turns a row number straight into an index. Pointers obtained from SelectedShop before this call
// must not be used after it.
void TfrmMain::FillShopGrid() {
    shops_ = operations_.shops();
    choicePage_->showShops(shops_, operations_.shopStatuses());
}

void TfrmMain::btnPridatProdClick() {
    if (shopCardActions != nullptr && shopCardActions->AddShop(this)) {
        FillShopGrid();
        // A new card may be the first one, and the controls depend on whether there is any shop at
        // all.
        ChoicePageControls();
    }
}

void TfrmMain::btnOpravitProdClick() {
    const ShopSummary* shop = SelectedShop();
    if (shopCardActions != nullptr && shop != nullptr &&
        shopCardActions->EditShop(this, shop->ID)) {
        // Editing leaves the number of shops as it was, so unlike adding and deleting it needs no
        // update of the controls.
        FillShopGrid();
    }
}

void TfrmMain::btnOdstranitProdClick() {
    const ShopSummary* shop = SelectedShop();
    if (shopCardActions != nullptr && shop != nullptr &&
        shopCardActions->DeleteShop(this, shop->ID)) {
        FillShopGrid();
        ChoicePageControls();
    }
}

void TfrmMain::btnZFTPClick() {
    if (!fetchImportFileFromFtp) {
        return;
    }
    const FtpFetch fetched = fetchImportFileFromFtp();
    // An empty path means that no file was brought back, and the page stays as it was.
    if (fetched.localFile.empty()) {
        return;
    }
    SetFtpMark(fetched.remoteName, fetched.localFile);
    // Goes on as if the user had pressed the next button, so a fetched file passes through the
    // same checks in DispatchChoiceImport.
    btnDalsiClick();
}

// Opens the deleting of rows in the import preview after a code is entered; upper and lower case
// do not matter. The mode is kept as a property on the grid, where eventFilter looks for it and
// ShowImportPreview resets it, and the operations are told as well.
void TfrmMain::grExpDoklAdminRequest() {
    if (!askAdminCode) {
        return;
    }
    if (upperCase(askAdminCode()) != "KVORAM") {
        return;
    }
    grExpDokl->setProperty("adminMode", true);
    operations_.startAdministrationMode();
    reporter_.ui().showMessage(
        "Administrační mód: nyní můžete mazat řádky v mřížce klávesou Ctlr+Delete.",
        MessageBoxType::Information);
    grExpDokl->setFocus();
}

void TfrmMain::btnVyslProtTiskClick() {
    if (printProtocol) {
        printProtocol(s(memVyslProtokol->toPlainText()));
    }
}

void TfrmMain::btnVyslReportClick() {
    if (openDocument) {
        // The kept copy is preferred because a later run overwrites the report in the temporary
        // folder. The path there is the fallback when no import has left a copy.
        openDocument(reportCopy_.empty() ? context_.tempFolder + kImportReportFileName
                                         : reportCopy_);
    }
}

// Returning true swallows the key, so the control itself never sees it. Events not handled here go
// on to the base class.
bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == edtExpDatOd && key->key() == Qt::Key_Space) {
            // Space is a shortcut for today's date; since the key is swallowed, no blank gets into
            // the field.
            edtExpDatOd->setText(q(DateToStr(DateNumbers::today(), formats_)));
            return true;
        }
        if (watched == grExpDokl && key->key() == Qt::Key_Delete &&
            (key->modifiers() & Qt::ControlModifier) && grExpDokl->property("adminMode").toBool()) {
            const int row = grExpDokl->currentRow();
            if (row >= 0) {
                grExpDokl->removeRow(row);
                // Takes the same index as the grid row just removed, which keeps the list of
                // documents to import in step with what is shown. Removing from one side alone
                // would make the next deletion hit a different document.
                operations_.removePreviewDocument(row);
            }
            // Swallowed even when no row is current, so in administration mode Ctrl+Delete never
            // reaches the grid's own handling.
            return true;
        }
    }
    return BridgeWizard::eventFilter(watched, event);
}

void TfrmMain::SaveSettings() {
    // Takes the delete choice from the box as it stands now, since the user may have changed it
    // after ShowContext set it from the context.
    SaveCentralSettings(context_, importFileFromFtp_, chckSmazatSoubor->isChecked(), reporter_);
}

}  // namespace velorin::central
