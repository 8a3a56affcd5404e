/*
 * Leads the user from the welcome page through the choice of import or export to the final run.
 * Each page's Dispatch method makes its checks and shows the next page only when they pass,
 * returning false otherwise. The radio buttons hold the chosen direction and are read again at the
 * options step and in the run. Access rights, the FTP mark and the message text are carried
 * between the pages, while the import and export themselves are left to the operations object.
 */
#include "shop/forms/TfrmMain.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <filesystem>

#include "bridge/AccountingYears.h"
#include "bridge/forms/FinalPage.h"
#include "bridge/forms/WelcomePage.h"
#include "common/ftp/FtpModule.h"
#include "common/text/DateNumbers.h"
#include "common/text/DateTimeFormat.h"
#include "common/text/TextCase.h"
#include "common/version/Version.h"
#include "shop/ShopWizardChecks.h"
#include "shop/forms/pages/ShopChoicePage.h"
#include "shop/forms/pages/ShopExportPage.h"
#include "shop/forms/pages/ShopImportPage.h"

namespace velorin::shop {

namespace {

// Both helpers convert as UTF-8, so Czech text survives the way into a widget and back.
QString q(const std::string& text) {
    return QString::fromStdString(text);
}
std::string s(const QString& text) {
    return text.toStdString();
}

constexpr const char* kIntroduction =
    "Pomocí tohoto externího modulu Money můžete exportovat nebo importovat data ze vzdálené "
    "skladové centrály. Komunikace probíhá off-line - pomocí tzv. přenosových souborů, které "
    "lze jednoduše zasílat např. pomocí internetu.";

}  // namespace

TfrmMain::TfrmMain(ShopContext& context, Reporter& reporter, ShopOperations& operations,
                   MoneyTableSet& moneyTables, RegionalFormats formats, QWidget* parent)
    : BridgeWizard(context, reporter, parent),
      context_(context),
      operations_(operations),
      moneyTables_(moneyTables),
      formats_(std::move(formats)) {
    choicePage_ = new ShopChoicePage;
    exportPage = new ShopExportPage;
    importPage = new ShopImportPage;
    installPages(new WelcomePage("[Prodejna]", kIntroduction, true), choicePage_, exportPage,
                 importPage, new FinalPage(false), choicePage_->edtImpSoubor);
    lblFinalInfoText->setText("Stiskněte tlačítko OK k dokončení.");

    // These are shortcuts to the choice page's own widgets, not further controls. They must be set
    // before connectControls, which connects the buttons through them.
    rbImport = choicePage_->rbImport;
    rbExport = choicePage_->rbExport;
    edtImpSoubor = choicePage_->edtImpSoubor;
    btnProchImpSoubor = choicePage_->btnProchImpSoubor;
    btnZFTP = choicePage_->btnZFTP;
    lblNastavFTP = choicePage_->lblNastavFTP;
    chckSmazatSoubor = choicePage_->chckSmazatSoubor;
    connectControls();
}

void TfrmMain::connectControls() {
    connect(btnProchImpSoubor, &QPushButton::clicked, this, &TfrmMain::btnProchImpSouborClick);
    connect(btnZFTP, &QPushButton::clicked, this, &TfrmMain::btnZFTPClick);
    connect(choicePage_, &ShopChoicePage::ftpSettingsClicked, this, &TfrmMain::btnNastavFTPClick);
    connect(exportPage, &ShopExportPage::ftpSettingsClicked, this, &TfrmMain::btnNastavFTPClick);
    // The hooks are tested at the click, not here: the program assigns them after construction, so
    // they are still empty while the signals are being connected.
    connect(exportPage, &ShopExportPage::smtpSettingsClicked, this, [this] {
        if (editSmtpSettings) {
            editSmtpSettings();
        }
    });
    connect(exportPage->btnZprava, &QPushButton::clicked, this, [this] {
        if (editMessageText) {
            editMessageText(messageText_);
        }
    });
    // The edit works on a copy, and the field changes only when the hook returns true, so a
    // cancelled dialog keeps the old name.
    connect(exportPage->btnNazevSouboru, &QPushButton::clicked, this, [this] {
        std::string name = s(exportPage->edtNazevSouboru->text());
        if (editFileName && editFileName(name)) {
            exportPage->edtNazevSouboru->setText(q(name));
        }
    });
    // Lets eventFilter see the Space key before the date fields do.
    exportPage->edtDatumVystOd->installEventFilter(this);
    exportPage->edtDatumVystDo->installEventFilter(this);
}

void TfrmMain::ShowContext() {
    welcomePage()->showContext(kShopModuleVersion, q(context_.agendaName), q(context_.yearName));
    const ShopWizardSettings& settings = context_.wizard;
    edtImpSoubor->setText(q(settings.ImpSoubor));
    chckSmazatSoubor->setChecked(settings.SmazatSoubor);
    exportPage->showSettings(settings);
    // Only an automatic run takes its direction and FTP mark from the saved settings; an
    // interactive user makes these choices on the page.
    if (context_.automaticMode) {
        (settings.exportSelected ? rbExport : rbImport)->setChecked(true);
        if (settings.importFileOnFtp) {
            // The field names a file on the server until it is fetched.
            SetFtpMark(settings.ImpSoubor, settings.ImpSoubor);
        }
    }
    // Neither the message nor the dates are saved by SaveSettings, so they start afresh: an empty
    // text and a range of one day, today to today.
    messageText_.clear();
    const QString today = q(DateToStr(DateNumbers::today(), formats_));
    exportPage->edtDatumVystOd->setText(today);
    exportPage->edtDatumVystDo->setText(today);
    ShowWelcome();
}

bool TfrmMain::DispatchWelcome() {
    // Fills rights_, which both choice steps check later, so this has to succeed before the choice
    // page appears.
    if (failed(CheckAccessRights(context_.dataRoot, context_.userPassword, moneyTables_, reporter_,
                                 rights_))) {
        return false;
    }
    choicePage_->updateControls();
    ShowPage(tsVyberOperace);
    return true;
}

std::string TfrmMain::OperationLogLine(bool import) const {
    return import ? "IMPORT zásob ze skladové centrály do prodejny"
                  : "EXPORT prodejek z prodejny na skladovou centrálu";
}

bool TfrmMain::DispatchChoiceExport() {
    if (failed(RequireExportRight(rights_, reporter_)) ||
        failed(CheckShopKnown(context_, reporter_))) {
        return false;
    }
    // Only an empty field gets the default, so a saved or edited name is kept.
    if (exportPage->edtNazevSouboru->text().isEmpty()) {
        exportPage->edtNazevSouboru->setText(q(DefaultExportFileName(context_.shopId)));
    }
    exportPage->updateControls();
    ShowPage(tsExport);
    return true;
}

bool TfrmMain::DispatchChoiceImport() {
    if (failed(RequireImportRight(rights_, reporter_))) {
        return false;
    }
    std::string file = trim(s(edtImpSoubor->text()));
    if (failed(CheckImportFileNamed(file, reporter_))) {
        return false;
    }
    // In an automatic run the field still names a file on the server, which must be fetched before
    // the existence check below can find it. Interactively, btnZFTPClick has already fetched the
    // file.
    if (importFileFromFtp_ && context_.automaticMode) {
        FtpFetch fetched;
        if (failed(FetchExpectedFile(context_, file, ftp, reporter_, fetched))) {
            return false;
        }
        // Records the server's name together with the local copy; from here on the checks and the
        // import work with the local path.
        SetFtpMark(fetched.remoteName, fetched.localFile);
        file = fetched.localFile;
    }
    if (failed(CheckImportFileExists(file, reporter_))) {
        return false;
    }
    UserInterface& ui = reporter_.ui();
    ui.showWorking(true, "Načtení přenosového souboru\rčekejte prosím...", false);
    const Outcome prepared = operations_.prepareImport(file);
    // Hidden before the result is looked at, so the working window also goes away when the file
    // could not be prepared.
    ui.showWorking(false, "", false);
    if (failed(prepared)) {
        return false;
    }
    importPage->showPreview(operations_.importFile(), formats_);
    ShowPage(tsImport);
    return true;
}

// The message lives in this form rather than on the export page, so it is added here. The options
// are built anew for the check and again for the run, each time from the current widgets.
ShopExportOptions TfrmMain::ExportOptions() const {
    ShopExportOptions options = exportPage->options(formats_);
    options.message = messageText_;
    return options;
}

bool TfrmMain::DispatchOptions() {
    HideResultPanel();
    // Just the chosen direction is checked; incomplete export options do not stop an import.
    if (rbImport->isChecked() && failed(operations_.checkImport())) {
        return false;
    }
    if (rbExport->isChecked() && failed(CheckExportOptions(context_, ExportOptions(), reporter_))) {
        return false;
    }
    lblFinalInfoText->setText("Stiskněte tlačítko [OK] pro dokončení.");
    ShowPage(tsFinal);
    return true;
}

bool TfrmMain::DispatchFinal() {
    // Asked for an import only, and before the run begins, so a refusal leaves nothing half done.
    if (rbImport->isChecked() && failed(operations_.moneyClosed())) {
        return false;
    }
    RunStep step;
    step.perform = [this] { return Perform(); };
    step.texts = [this] { return operations_.resultTexts(); };
    // Needed for the import and for early failures, since Perform closes the tables itself only
    // after an export.
    step.afterRun = [this] { moneyTables_.closeAll(); };
    return DispatchRun(step);
}

Outcome TfrmMain::Perform() {
    std::vector<AccountingYear> mtYear;
    // Acts as a gate: when the accounting years cannot be listed, neither import nor export
    // starts.
    if (failed(ListAccountingYears(context_.agendaFolder, reporter_, mtYear))) {
        return Outcome::Failed;
    }
    if (rbImport->isChecked()) {
        ImportSource source;
        source.localFile = s(edtImpSoubor->text());
        source.fromFtp = importFileFromFtp_;
        source.deleteAfterImport = chckSmazatSoubor->isChecked();
        // Handed over as a callback so that the import decides when the server's file goes. The
        // hook takes the name by reference, hence the copy, which keeps remoteImportName_
        // unchanged. A failed deletion is not passed back to the import.
        source.deleteRemoteFile = [this] {
            if (ftp) {
                std::string remote = remoteImportName_;
                static_cast<void>(ftp(static_cast<int>(FtpMode::Delete), "", false, remote));
            }
        };
        return operations_.runImport(source);
    }
    const Outcome exported = operations_.runExport(ExportOptions());
    moneyTables_.closeAll();
    return exported;
}

// After a successful fetch the mark is set first, because the step that btnDalsiClick starts reads
// the file name from the field. A failed fetch leaves field and mark as they were.
void TfrmMain::btnZFTPClick() {
    FtpFetch fetched;
    if (failed(FetchChosenFile(ShopFtpRequest(context_), ftp, reporter_.ui(), fetched))) {
        return;
    }
    SetFtpMark(fetched.remoteName, fetched.localFile);
    btnDalsiClick();
}

void TfrmMain::btnNastavFTPClick() {
    if (ftp) {
        std::string remote;
        // The settings window's own result tells nothing here.
        static_cast<void>(ftp(static_cast<int>(FtpMode::EditSettings), "", true, remote));
    }
}

// The dialog starts beside the named file: "/data/in/a.S3C" gives "/data/in", while a bare "a.S3C"
// or an empty field gives an empty folder.
void TfrmMain::btnProchImpSouborClick() {
    BrowseImportFile(std::filesystem::path(s(edtImpSoubor->text())).parent_path().string());
}

// Space in either date field enters today's date. The event type is tested first because the cast
// is valid only for key events, and returning true swallows the key so that no blank is typed.
// Everything else goes to the base class.
bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space &&
        (watched == exportPage->edtDatumVystOd || watched == exportPage->edtDatumVystDo)) {
        static_cast<QLineEdit*>(watched)->setText(q(DateToStr(DateNumbers::today(), formats_)));
        return true;
    }
    return BridgeWizard::eventFilter(watched, event);
}

// Collects the settings from the widgets as they stand now. With both route flags false the saved
// route is e-mail. Whether the import file came from FTP is passed separately, as no widget holds
// it.
void TfrmMain::SaveSettings() {
    ShopWizardSettings settings;
    settings.ExpSlozka = s(exportPage->edtExpSlozka->text());
    settings.EmailAdresa = s(exportPage->edtEmailAdresa->text());
    settings.NazevSouboru = s(exportPage->edtNazevSouboru->text());
    settings.UlozitDoSlozky = exportPage->rbUlozitDoSlozky->isChecked();
    settings.NahratNaFTP = exportPage->rbNahratNaFTP->isChecked();
    settings.ImpSoubor = s(edtImpSoubor->text());
    settings.SmazatSoubor = chckSmazatSoubor->isChecked();
    SaveShopSettings(context_, settings, importFileFromFtp_, reporter_);
}

}  // namespace velorin::shop
