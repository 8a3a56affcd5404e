/*
 * Builds the template designer's window and keeps its picture in step with the controls. A change
 * in any input calls UpdatePreview, which collects the inputs with currentTemplate, makes a report
 * from them and renders its first page; both save buttons use the same currentTemplate. The Report
 * in sestava_ is shared with the caller, and its templateName decides the caption and whether
 * saving in place is possible. Saving under a new name is left to the saveAs function, which may
 * change that name.
 */
#include "common/forms/print/TfrmEditorSestav.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/forms/Dialogs.h"
#include "common/forms/WindowBehaviour.h"
#include "common/forms/print/ReportOutput.h"
#include "common/print/PrintChoices.h"

namespace velorin {

namespace {

constexpr int kPreviewDotsPerInch = 96;
constexpr int kPreviewBox = 440;  // the picture fits a square of this many pixels

// The range comes before the value because the spin box clamps and rounds what it is given: a
// stored margin of 120 shows as 100.0 and 12.34 as 12.3, and currentTemplate then returns the
// shown number.
QDoubleSpinBox* marginBox(double value) {
    auto* box = new QDoubleSpinBox;
    box->setRange(0, 100);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" mm"));
    box->setValue(value);
    return box;
}

QLineEdit* textEdit(const std::string& text) {
    return new QLineEdit(QString::fromStdString(text));
}

ReportFont fontOf(const TfrmEditorSestav::FontControls& controls) {
    return {controls.family->currentFont().family().toStdString(), controls.size->value(),
            controls.bold->isChecked()};
}

}  // namespace

TfrmEditorSestav::FontControls TfrmEditorSestav::makeFontControls(const ReportFont& font) {
    FontControls controls{new QFontComboBox, new QDoubleSpinBox, new QCheckBox("tučné")};
    controls.family->setCurrentFont(QFont(QString::fromStdString(font.family)));
    // Stored sizes outside the range are clamped as well: 3 becomes 4.0 and 80 becomes 72.0.
    controls.size->setRange(4, 72);
    controls.size->setDecimals(1);
    controls.size->setSuffix(QStringLiteral(" b"));
    controls.size->setValue(font.pointSize);
    controls.bold->setChecked(font.bold);
    // Connected only after the values are set. UpdatePreview reads every control of the window,
    // and while the first font rows are being made the later ones and the picture label do not
    // exist yet.
    connect(controls.family, &QFontComboBox::currentFontChanged, this,
            &TfrmEditorSestav::UpdatePreview);
    connect(controls.size, &QDoubleSpinBox::valueChanged, this, &TfrmEditorSestav::UpdatePreview);
    connect(controls.bold, &QCheckBox::toggled, this, &TfrmEditorSestav::UpdatePreview);
    return controls;
}

// Keeps references to the report and the dialogs, so both must outlive the window; the template is
// taken over as the window's own base_.
TfrmEditorSestav::TfrmEditorSestav(Report& sestava, ReportTemplate report, Dialogs& dialogs,
                                   QWidget* parent)
    : QDialog(parent), sestava_(sestava), dialogs_(dialogs), base_(std::move(report)) {
    setObjectName(QStringLiteral("frmEditorSestav"));

    cbxVelikost = new QComboBox;
    for (const std::string& size : ReportPageSizes()) {
        cbxVelikost->addItem(QString::fromStdString(size));
    }
    // The box is not editable, so a page size that its list lacks leaves the first entry selected,
    // and saving then writes that entry.
    cbxVelikost->setCurrentText(QString::fromStdString(base_.pageSize));
    chckNaSirku = new QCheckBox(QStringLiteral("na šířku"));
    chckNaSirku->setChecked(base_.landscape);
    edtOkrajVlevo = marginBox(base_.marginLeft);
    edtOkrajNahore = marginBox(base_.marginTop);
    edtOkrajVpravo = marginBox(base_.marginRight);
    edtOkrajDole = marginBox(base_.marginBottom);
    edtHlavickaVlevo = textEdit(base_.headerLeft);
    edtNadpis = textEdit(base_.title);
    edtHlavickaVpravo = textEdit(base_.headerRight);
    edtPaticka = textEdit(base_.footer);
    fntHlavicka = makeFontControls(base_.headerFont);
    fntNadpis = makeFontControls(base_.titleFont);
    fntText = makeFontControls(base_.bodyFont);
    fntPaticka = makeFontControls(base_.footerFont);

    auto* page = new QGroupBox(QStringLiteral("Stránka"));
    auto* pageForm = new QFormLayout(page);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(cbxVelikost);
    sizeRow->addWidget(chckNaSirku);
    pageForm->addRow(QStringLiteral("Velikost:"), sizeRow);
    auto* marginsRow = new QHBoxLayout;
    for (auto* box : {edtOkrajVlevo, edtOkrajNahore, edtOkrajVpravo, edtOkrajDole}) {
        marginsRow->addWidget(box);
    }
    pageForm->addRow(QStringLiteral("Okraje (vlevo, nahoře, vpravo, dole):"), marginsRow);

    auto* texts = new QGroupBox(QStringLiteral("Hlavička a patička"));
    auto* textForm = new QFormLayout(texts);
    textForm->addRow(QStringLiteral("Hlavička vlevo:"), edtHlavickaVlevo);
    textForm->addRow(QStringLiteral("Nadpis:"), edtNadpis);
    textForm->addRow(QStringLiteral("Hlavička vpravo:"), edtHlavickaVpravo);
    textForm->addRow(QStringLiteral("Patička:"), edtPaticka);
    auto* hint = new QLabel(QStringLiteral(
        "{AGENDA} název agendy, {DATUM} datum tisku, {STRANA} číslo stránky, {STRAN} počet "
        "stránek"));
    hint->setWordWrap(true);
    textForm->addRow(hint);

    auto* fonts = new QGroupBox(QStringLiteral("Písma"));
    auto* fontForm = new QFormLayout(fonts);
    const std::pair<const char*, FontControls*> rows[] = {{"Hlavička:", &fntHlavicka},
                                                          {"Nadpis:", &fntNadpis},
                                                          {"Text:", &fntText},
                                                          {"Patička:", &fntPaticka}};
    for (const auto& [label, controls] : rows) {
        auto* row = new QHBoxLayout;
        row->addWidget(controls->family, 1);
        row->addWidget(controls->size);
        row->addWidget(controls->bold);
        fontForm->addRow(QString::fromUtf8(label), row);
    }

    imgNahled = new QLabel;
    imgNahled->setObjectName(QStringLiteral("imgNahled"));
    imgNahled->setAlignment(Qt::AlignCenter);
    imgNahled->setFixedSize(kPreviewBox, kPreviewBox);

    btnUlozit = new QPushButton(QStringLiteral("Uložit"));
    btnUlozit->setEnabled(!IsShippedTemplate(sestava_.templateName));
    btnUlozitJako = new QPushButton(QStringLiteral("Uložit jako..."));
    btnZavrit = new QPushButton(QStringLiteral("Zavřít"));
    // Qt makes push buttons in a dialog auto-default, and Enter in a text field could then press
    // one of them.
    for (QPushButton* button : {btnUlozit, btnUlozitJako, btnZavrit}) {
        button->setAutoDefault(false);
    }

    auto* controls = new QVBoxLayout;
    controls->addWidget(page);
    controls->addWidget(texts);
    controls->addWidget(fonts);
    controls->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnUlozit);
    buttons->addWidget(btnUlozitJako);
    buttons->addStretch(1);
    buttons->addWidget(btnZavrit);
    controls->addLayout(buttons);
    // Setting this layout on the window makes the window the owner of the group boxes, buttons and
    // picture, which were all created without a parent.
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(controls, 1);
    layout->addWidget(imgNahled);

    // The inputs already hold the template's values here, so filling them started no rendering;
    // the first picture comes from the UpdatePreview call below.
    connect(cbxVelikost, &QComboBox::currentTextChanged, this, &TfrmEditorSestav::UpdatePreview);
    connect(chckNaSirku, &QCheckBox::toggled, this, &TfrmEditorSestav::UpdatePreview);
    for (auto* box : {edtOkrajVlevo, edtOkrajNahore, edtOkrajVpravo, edtOkrajDole}) {
        connect(box, &QDoubleSpinBox::valueChanged, this, &TfrmEditorSestav::UpdatePreview);
    }
    for (auto* edit : {edtHlavickaVlevo, edtNadpis, edtHlavickaVpravo, edtPaticka}) {
        connect(edit, &QLineEdit::textChanged, this, &TfrmEditorSestav::UpdatePreview);
    }
    connect(btnUlozit, &QPushButton::clicked, this, &TfrmEditorSestav::btnUlozitClick);
    connect(btnUlozitJako, &QPushButton::clicked, this, &TfrmEditorSestav::btnUlozitJakoClick);
    connect(btnZavrit, &QPushButton::clicked, this, &QDialog::reject);

    // These two calls need the finished controls: the caption update also switches btnUlozit, and
    // the preview reads all inputs and writes to imgNahled.
    updateCaption();
    UpdatePreview();
    installWindowBehaviour(this);
}

// Starts from a copy of base_ so that whatever the template holds beyond these controls is carried
// over unchanged. base_ itself stays as it was when the window opened, also after a save.
ReportTemplate TfrmEditorSestav::currentTemplate() const {
    ReportTemplate report = base_;
    report.pageSize = cbxVelikost->currentText().toStdString();
    report.landscape = chckNaSirku->isChecked();
    report.marginLeft = edtOkrajVlevo->value();
    report.marginTop = edtOkrajNahore->value();
    report.marginRight = edtOkrajVpravo->value();
    report.marginBottom = edtOkrajDole->value();
    report.headerLeft = edtHlavickaVlevo->text().toStdString();
    report.title = edtNadpis->text().toStdString();
    report.headerRight = edtHlavickaVpravo->text().toStdString();
    report.footer = edtPaticka->text().toStdString();
    report.headerFont = fontOf(fntHlavicka);
    report.titleFont = fontOf(fntNadpis);
    report.bodyFont = fontOf(fntText);
    report.footerFont = fontOf(fntPaticka);
    return report;
}

// Gives the page at its full rendered size, not the reduced copy that the label shows.
QImage TfrmEditorSestav::previewPicture() const {
    return picture_;
}

// Runs inside the signal of each change, so every typed character renders the page anew. An
// upright A4 page, for example, is about 794 by 1123 pixels at 96 dots per inch and is shown as
// 311 by 440, its longer side filling the box.
void TfrmEditorSestav::UpdatePreview() {
    ProtocolReport report = sestava_.MakeReport(currentTemplate());
    picture_ = RenderPagePicture(report, 0, kPreviewDotsPerInch);
    imgNahled->setPixmap(QPixmap::fromImage(
        picture_.scaled(kPreviewBox, kPreviewBox, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Called again after a save under a new name, because sestava_.templateName can differ by then:
// the title follows it, and saving in place becomes possible once the name is not a shipped one.
void TfrmEditorSestav::updateCaption() {
    setWindowTitle(
        QStringLiteral("Editor formuláře - %1").arg(QString::fromStdString(sestava_.templateName)));
    btnUlozit->setEnabled(!IsShippedTemplate(sestava_.templateName));
}

void TfrmEditorSestav::btnUlozitClick() {
    // The slot is public and can be called without the button, so the disabled button alone does
    // not protect the shipped templates.
    if (IsShippedTemplate(sestava_.templateName)) {
        return;
    }
    // After a failure the window stays open with the edits still in the controls, so the user can
    // try again. Success gives no message.
    const OutcomeText saved = sestava_.SaveTemplate(currentTemplate());
    if (failed(saved)) {
        dialogs_.showMessage(this, QString::fromStdString(saved.error), MessageBoxType::Error);
    }
}

void TfrmEditorSestav::btnUlozitJakoClick() {
    // Calling an empty std::function would throw, so a window without saveAs ignores the click.
    // The function shows its own messages; false means cancelled or failed, and the caption is
    // then left alone.
    if (saveAs && saveAs(currentTemplate())) {
        updateCaption();
    }
}

}  // namespace velorin
