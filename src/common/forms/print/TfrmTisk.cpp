/*
 * Runs the print dialog: the user picks a printer and a template, and the report goes to paper,
 * into a PDF file or into the preview window. Printing, preview and editing start with
 * TemplateCheck, which copies the name in edtFormular to the shared sestava_.templateName, and go
 * on with LoadTemplateForUse, which loads the template of that name. Messages and file choices go
 * through services_, so a caller can replace them. Nothing here stores the two "default" boxes;
 * their state stays in the public controls for the caller to read.
 */
#include "common/forms/print/TfrmTisk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>
#include <memory>

#include "common/forms/Dialogs.h"
#include "common/forms/WindowBehaviour.h"
#include "common/forms/print/ReportOutput.h"
#include "common/forms/print/TfrmEditorSestav.h"
#include "common/ini/IniFile.h"
#include "common/print/PrintChoices.h"

namespace velorin {

namespace {

const char* const kHelpText =
    "[Formulář]\rNázev souboru s formulářem, který se použije k tisku. Pokud budete vybraný "
    "formulář používat nejčastěji, zaškrtněte volbu \"nastavit jako výchozí\"\r\r[Výběr]\r"
    "Umožní vybrat jiný formulář z disku (upozornění: zobrazí se všechny tiskové formuláře - "
    "při výběru dbejte na to, aby byl vybraný formulář kompatibilní s tiskovou sestavou)\r\r"
    "[Standardní]\rNastaví původní (originální) formulář\r\r[Editovat]\rSpustí interní editor "
    "pro úpravu formulářů (pouze pro pokročilé)";

std::string s(const QString& text) {
    return text.toStdString();
}

}  // namespace

// Holds sestava by reference, so the report must outlive the dialog. The template field starts
// empty, and TemplateCheck refuses an empty name, so the caller normally fills edtFormular before
// showing the dialog.
TfrmTisk::TfrmTisk(int job, Report& sestava, PrintDialogServices services, QWidget* parent)
    : QDialog(parent), job_(job), sestava_(sestava), services_(std::move(services)) {
    setObjectName(QStringLiteral("frmTisk"));
    setWindowTitle(QStringLiteral("Tisk"));

    cbxTiskarna = new QComboBox(this);
    // An empty printers function would throw when called; it is taken as "no printers", and the
    // PDF entry is then the only choice.
    cbxTiskarna->addItems(services_.printers ? services_.printers() : QStringList());
    // This entry has to stay the last one, because pdfSelected recognises it by its position.
    cbxTiskarna->addItem(PdfPrinterEntry());
    edtFormular = new QLineEdit(this);
    edtFormular->setEnabled(false);
    chckVychoziTiskarna =
        new QCheckBox(QStringLiteral("pro tuto tiskovou funkci nastavit tiskárnu jako výchozí"));
    chckVychoziFormular = new QCheckBox(QStringLiteral("nastavit jako výchozí"));
    chckVychoziFormular->setEnabled(false);

    btnVyber = new QPushButton(QStringLiteral("Výběr"));
    btnStandardni = new QPushButton(QStringLiteral("Standardní"));
    btnEditovat = new QPushButton(QStringLiteral("Editovat"));
    btnNapoveda = new QPushButton(QStringLiteral("?"));
    btnNapoveda->setFixedWidth(28);
    // Hidden explicitly, so that showing the dialog does not bring them up; btnNastaveniClick
    // does.
    for (QPushButton* hidden : {btnVyber, btnStandardni, btnEditovat, btnNapoveda}) {
        hidden->setAutoDefault(false);
        hidden->setVisible(false);
    }

    btnTisk = new QPushButton(QStringLiteral("Tisk"));
    btnTisk->setDefault(true);
    btnNahled = new QPushButton(QStringLiteral("Náhled"));
    btnZpet = new QPushButton(QStringLiteral("Zpět"));
    btnNastaveni = new QPushButton(QStringLiteral("Nastavení"));
    // Without this Qt would make one of these the default button when it gets the focus; that role
    // stays with Tisk.
    for (QPushButton* button : {btnNahled, btnZpet, btnNastaveni}) {
        button->setAutoDefault(false);
    }

    auto* printerBox = new QGroupBox(QStringLiteral("Tiskárna"));
    auto* printerLayout = new QVBoxLayout(printerBox);
    printerLayout->addWidget(cbxTiskarna);
    printerLayout->addWidget(chckVychoziTiskarna);

    auto* templateBox = new QGroupBox(QStringLiteral("Formulář"));
    auto* templateLayout = new QGridLayout(templateBox);
    templateLayout->addWidget(edtFormular, 0, 0, 1, 4);
    templateLayout->addWidget(chckVychoziFormular, 1, 0, 1, 4);
    templateLayout->addWidget(btnVyber, 2, 0);
    templateLayout->addWidget(btnStandardni, 2, 1);
    templateLayout->addWidget(btnEditovat, 2, 2);
    templateLayout->addWidget(btnNapoveda, 2, 3);

    auto* left = new QVBoxLayout;
    left->addWidget(printerBox);
    left->addWidget(templateBox);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(btnTisk);
    right->addWidget(btnNahled);
    right->addWidget(btnZpet);
    right->addStretch(1);
    right->addWidget(btnNastaveni);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);

    connect(btnTisk, &QPushButton::clicked, this, &TfrmTisk::btnTiskClick);
    connect(btnNahled, &QPushButton::clicked, this, &TfrmTisk::btnNahledClick);
    connect(btnZpet, &QPushButton::clicked, this, &TfrmTisk::btnZpetClick);
    connect(btnNastaveni, &QPushButton::clicked, this, &TfrmTisk::btnNastaveniClick);
    connect(btnVyber, &QPushButton::clicked, this, &TfrmTisk::btnVyberClick);
    connect(btnStandardni, &QPushButton::clicked, this, &TfrmTisk::btnStandardniClick);
    connect(btnNapoveda, &QPushButton::clicked, this, &TfrmTisk::btnNapovedaClick);
    connect(btnEditovat, &QPushButton::clicked, this, &TfrmTisk::btnEditovatClick);

    resize(460, 230);
    installWindowBehaviour(this);
}

// Compares positions, not texts, so a system printer that happens to have the same name is not
// taken for the PDF entry. With two printers the list has 3 entries and only index 2 means PDF.
bool TfrmTisk::pdfSelected() const {
    return cbxTiskarna->currentIndex() == cbxTiskarna->count() - 1;
}

void TfrmTisk::warn(const std::string& text) {
    services_.dialogsOrDefault().showMessage(this, displayText(text), MessageBoxType::Warning);
}

// Has to run before anything that loads or saves the template. On failure the user has been told
// why, and sestava_.templateName still holds the previous name.
bool TfrmTisk::TemplateCheck() {
    const std::string name = s(edtFormular->text().trimmed());
    if (name.empty()) {
        warn("Nejprve vyberte formulář.");
        return false;
    }
    if (!TemplateExists(sestava_.reportFolder, name)) {
        warn("Nebyl nalezen formulářový soubor " +
             TemplateFile(sestava_.reportFolder, name).string());
        return false;
    }
    sestava_.templateName = name;
    return true;
}

// Loads by sestava_.templateName, so TemplateCheck must have succeeded first. A warning does not
// stop the work: the caller still gets a template to go on with.
ReportTemplate TfrmTisk::LoadTemplateForUse() {
    LoadedTemplate loaded = sestava_.LoadTemplate();
    if (!loaded.warning.empty()) {
        warn(loaded.warning);
    }
    return loaded.report;
}

void TfrmTisk::btnNahledClick() {
    if (!TemplateCheck()) {
        return;
    }
    ProtocolReport report = sestava_.MakeReport(LoadTemplateForUse());
    // Declared after report and so destroyed before it, as the preview draws from that object. The
    // unique_ptr deletes the window here; its parent would otherwise keep it until the print
    // dialog itself goes.
    std::unique_ptr<QDialog> preview(
        CreatePreviewDialog(report, cbxTiskarna->currentText(), pdfSelected(), this));
    services_.dialogsOrDefault().runModal(*preview);
    // Closing the preview also closes the print dialog as accepted, whatever the preview itself
    // returned.
    accept();
}

// Leaves the dialog open whenever nothing was printed: after a failed template check, a cancelled
// file choice or an output error, so the user can choose again.
void TfrmTisk::btnTiskClick() {
    if (!TemplateCheck()) {
        return;
    }
    ProtocolReport report = sestava_.MakeReport(LoadTemplateForUse());
    Dialogs& dialogs = services_.dialogsOrDefault();
    // The same text names the printer's job and serves as the title of the PDF document.
    const QString title = QString::fromStdString(sestava_.detailDescription);
    if (pdfSelected()) {
        const QString file = dialogs.getSaveFileName(
            this, {QStringLiteral("Uložit do souboru PDF"),
                   QStringLiteral("Dokumenty PDF (*.pdf);;Všechny soubory (*.*)"),
                   QStringLiteral("pdf")});
        if (file.isEmpty()) {
            return;
        }
        if (!PrintToPdf(report, file, title)) {
            dialogs.showMessage(this, QStringLiteral("Soubor %1 nelze zapsat.").arg(file),
                                MessageBoxType::Error);
            return;
        }
    } else if (!PrintOnPrinter(report, cbxTiskarna->currentText(), title)) {
        dialogs.showMessage(
            this,
            QStringLiteral("Tisk na tiskárně %1 se nezdařil.").arg(cbxTiskarna->currentText()),
            MessageBoxType::Error);
        return;
    }
    // Reached only when the output succeeded, on paper or as PDF.
    accept();
}

void TfrmTisk::btnZpetClick() {
    reject();
}

// Works one way: the tools stay visible and the template field editable until the dialog closes,
// so the button has no further use and is disabled.
void TfrmTisk::btnNastaveniClick() {
    for (QPushButton* button : {btnVyber, btnStandardni, btnEditovat, btnNapoveda}) {
        button->setVisible(true);
    }
    edtFormular->setEnabled(true);
    chckVychoziFormular->setEnabled(true);
    btnNastaveni->setEnabled(false);
}

void TfrmTisk::btnVyberClick() {
    const QString file = services_.openFile(
        this, {QStringLiteral("Vyberte formulář"), QString::fromStdString(sestava_.reportFolder),
               QStringLiteral("Formuláře (*.pts);;Všechny soubory (*.*)"), QStringLiteral("PTS")});
    if (!file.isEmpty()) {
        // Folder and last extension are dropped and the rest is upper-cased: "moje.v2.pts" gives
        // "MOJE.V2". TemplateCheck later looks for that name in sestava_.reportFolder. A cancelled
        // choice keeps the old name.
        edtFormular->setText(QFileInfo(file).completeBaseName().toUpper());
    }
}

// Changes the field only; sestava_.templateName follows at the next TemplateCheck.
void TfrmTisk::btnStandardniClick() {
    edtFormular->setText(QString::fromStdString(StandardTemplateName(job_)));
}

void TfrmTisk::btnNapovedaClick() {
    services_.dialogsOrDefault().showMessage(this, displayText(kHelpText),
                                             MessageBoxType::Information);
}

// A shipped template is not opened for editing: the user is offered a copy, and the designer then
// works on that copy. Any other template is edited directly.
void TfrmTisk::btnEditovatClick() {
    if (!TemplateCheck()) {
        return;
    }
    Dialogs& dialogs = services_.dialogsOrDefault();
    bool copied = false;
    const std::string name = sestava_.templateName;
    if (IsShippedTemplate(name)) {
        if (!dialogs.askYesNo(this,
                              displayText("Tento formulář je součástí programu a nelze ho "
                                          "editovat přímo.\rChcete vytvořit kopii?"),
                              MessageBoxType::Question)) {
            return;
        }
        const std::string copyName = TemplateCopyName(sestava_.reportFolder, name);
        const auto source = TemplateFile(sestava_.reportFolder, name);
        const auto target = std::filesystem::path(sestava_.reportFolder) / (copyName + ".PTS");
        std::error_code ec;
        // Without an overwrite option copy_file refuses an existing target, so no template is
        // replaced here. Errors arrive in ec instead of as exceptions and end in the message
        // below.
        if (!std::filesystem::copy_file(source, target, ec) || ec) {
            dialogs.showMessage(
                this,
                QString::fromStdString("Při kopírování z " + source.string() + " na " +
                                       target.string() + " došlo k chybě."),
                MessageBoxType::Error);
            return;
        }
        copied = true;
        // The second check moves sestava_.templateName to the copy; without it the designer would
        // open the shipped template after all.
        edtFormular->setText(QString::fromStdString(copyName));
        if (!TemplateCheck()) {
            return;
        }
    }
    // Failing to write the designer's settings is reported but does not keep the designer from
    // opening.
    try {
        WriteDesignerSettings(sestava_.settingsFile);
    } catch (const IniWriteError& e) {
        dialogs.showMessage(this, QString::fromStdString(e.what()), MessageBoxType::Error);
    }
    TfrmEditorSestav designer(sestava_, LoadTemplateForUse(), dialogs, this);
    // The designer and this dialog share sestava_, so a name set by SaveTemplateAs is also the one
    // the designer's caption shows.
    designer.saveAs = [this](const ReportTemplate& report) { return SaveTemplateAs(report); };
    dialogs.runModal(designer);
    // The designer may have saved under a new name. Without this line the next TemplateCheck would
    // read the old name from the field and switch back to it.
    edtFormular->setText(QString::fromStdString(sestava_.templateName));
    if (copied) {
        dialogs.showMessage(this,
                            displayText("Tip: pokud chcete upravený formulář používat k tisku "
                                        "jako výchozí, zaškrtněte přepínač \"nastavit jako "
                                        "výchozí\"."),
                            MessageBoxType::Information);
    }
}

bool TfrmTisk::SaveTemplateAs(const ReportTemplate& report) {
    Dialogs& dialogs = services_.dialogsOrDefault();
    const QString file = dialogs.getSaveFileName(
        this, {QStringLiteral("Uložit do souboru"), QStringLiteral("Předloha (*.pts)"),
               QStringLiteral("PTS"), QString::fromStdString(sestava_.reportFolder)});
    if (file.isEmpty()) {
        return false;
    }
    const QFileInfo chosen(file);
    // Looks at the file name alone, so an underscore at the start of a folder name does no harm.
    // "_moje.pts" is refused before the current template name is touched.
    if (chosen.fileName().startsWith(QLatin1Char('_'))) {
        warn("Název souboru nesmí začínat znakem _ (podtržítko).");
        return false;
    }
    // SaveTemplate takes no name, so the new one has to be in place before the call. Only the last
    // extension is cut off: "moje.v2.pts" gives "moje.v2".
    sestava_.templateName = s(chosen.completeBaseName());
    const OutcomeText saved = sestava_.SaveTemplate(report);
    if (failed(saved)) {
        dialogs.showMessage(this, QString::fromStdString(saved.error), MessageBoxType::Error);
        return false;
    }
    return true;
}

}  // namespace velorin
