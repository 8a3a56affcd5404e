/*
 * Lets the user confirm or pick the Money folder and closes as accepted only after the folder
 * passes the checks. The line edit holds the only copy of the path: the browse button writes to
 * it, OK normalises and tests it, and folder() reads it back. Warnings go through the injected
 * dialogs and browsing through chooseFolder, so both can be replaced. A failed check leaves the
 * dialog open for another try.
 */
#include "installer/forms/TfrmSlozkaMoney.h"

#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "common/forms/Dialogs.h"
#include "common/forms/WindowBehaviour.h"
#include "common/platform/FileNames.h"

namespace velorin::installer {

TfrmSlozkaMoney::TfrmSlozkaMoney(Dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      dialogs_(dialogs) {
    setObjectName(QStringLiteral("frmSlozkaMoney"));
    setWindowTitle(QStringLiteral("Instalace"));

    auto* panTop = new QFrame(this);
    // Without this a child widget shows its parent's background, and the white Window colour set
    // below would not appear.
    panTop->setAutoFillBackground(true);
    QPalette palette = panTop->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panTop->setPalette(palette);
    panTop->setFrameShape(QFrame::StyledPanel);
    auto* picture = new QLabel(panTop);
    picture->setPixmap(style()->standardIcon(QStyle::SP_DirIcon).pixmap(32, 32));
    auto* text = new QLabel(
        QStringLiteral("Aby mohl být doplněk integrován do Money, je nutné zadat umístění tohoto "
                       "ekonomického systému. Níže uvedená složka byla zjištěna z poslední insta- "
                       "lace, potvrďte ji tlačítkem [OK]."),
        panTop);
    text->setWordWrap(true);
    // Gives the wrapped text a line length to work with, as the dialog takes its size from the
    // layout's hint.
    text->setMinimumWidth(360);
    auto* top = new QHBoxLayout(panTop);
    top->setContentsMargins(12, 12, 12, 12);
    top->setSpacing(12);
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addWidget(text, 1);

    auto* group = new QGroupBox(QStringLiteral("Umístění programu Money S3"), this);
    edtSlozkaMoney = new QLineEdit(group);
    btnProchazet = new QToolButton(group);
    btnProchazet->setText(QStringLiteral("..."));
    btnProchazet->setToolTip(QStringLiteral("Vybrat složku"));
    auto* row = new QHBoxLayout(group);
    row->addWidget(edtSlozkaMoney, 1);
    row->addWidget(btnProchazet);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    // Enter in the line edit then acts as a click on OK.
    btnOK->setDefault(true);
    btnStorno = new QPushButton(QStringLiteral("Storno"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnStorno);

    auto* layout = new QVBoxLayout(this);
    // Holds the dialog at its size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(panTop);
    layout->addWidget(group);
    layout->addLayout(buttons);

    // btnProchazetClick calls this without a test, and an empty std::function would throw, so a
    // default is set here; a replacement must be callable too.
    chooseFolder = [](QWidget* owner, const QString& start) {
        return QFileDialog::getExistingDirectory(
            owner, QStringLiteral("Umístění programu Money S3"), start);
    };
    connect(btnOK, &QPushButton::clicked, this, &TfrmSlozkaMoney::btnOKClick);
    connect(btnStorno, &QPushButton::clicked, this, &TfrmSlozkaMoney::btnStornoClick);
    connect(btnProchazet, &QToolButton::clicked, this, &TfrmSlozkaMoney::btnProchazetClick);
    installWindowBehaviour(this);
}

// The focus moves from the line edit to OK each time the dialog is shown, so the proposed folder
// can be confirmed with one key.
void TfrmSlozkaMoney::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    btnOK->setFocus();
}

// Returns the field as it stands; the trailing separator is there only once btnOKClick has
// normalised it, so read this after acceptance.
QString TfrmSlozkaMoney::folder() const {
    return edtSlozkaMoney->text();
}

// An empty result means cancelled and keeps the typed path. Qt returns paths with forward slashes,
// which become backslashes on Windows and stay as they are elsewhere.
void TfrmSlozkaMoney::btnProchazetClick() {
    const QString chosen = chooseFolder(this, edtSlozkaMoney->text());
    if (!chosen.isEmpty()) {
        edtSlozkaMoney->setText(QDir::toNativeSeparators(chosen));
    }
}

void TfrmSlozkaMoney::btnOKClick() {
    const std::filesystem::path folder =
        FileNames::withTrailingSeparator(edtSlozkaMoney->text().toStdString());
    // Written back before the checks, so after a warning the user sees the very path that was
    // tested, for example "/opt/money/" for "/opt/money".
    edtSlozkaMoney->setText(QString::fromStdString(folder.string()));
    std::error_code ec;
    // With an error code the test returns false instead of throwing, so a folder that cannot be
    // examined gets the same warning as a missing one.
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) {
        dialogs_.showMessage(this,
                             QStringLiteral("Chyba: zadaný adresář neexistuje. Zadejte platné "
                                            "umístění programu Money S3."),
                             MessageBoxType::Warning);
        return;
    }
    // The lookup ignores letter case, so "mons3.INI" also counts on a case-sensitive file system.
    if (!FileNames::existsIgnoreCase(folder / "MonS3.ini")) {
        dialogs_.showMessage(this,
                             QStringLiteral("Chyba: v zadaném adresáři neexistuje soubor "
                                            "MonS3.ini - zadejte platné umístění programu Money "
                                            "S3."),
                             MessageBoxType::Warning);
        return;
    }
    accept();
}

void TfrmSlozkaMoney::btnStornoClick() {
    reject();
}

}  // namespace velorin::installer
