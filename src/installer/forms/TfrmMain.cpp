#include "installer/forms/TfrmMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>

#include "common/forms/Dialogs.h"
#include "common/forms/HelpPages.h"
#include "common/forms/LinkLabel.h"
#include "common/forms/WindowBehaviour.h"
#include "common/ini/IniFile.h"
#include "installer/InstallerIni.h"
#include "installer/MoneySetupSearch.h"
#include "installer/forms/InstallerBanner.h"
#include "installer/forms/TfrmSlozkaMoney.h"

namespace velorin::installer {

namespace {

// The label has no parent yet; the layout it is added to hands it to the window, which then
// deletes it.
QLabel* wrappedText(const QString& text) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

}  // namespace

// When the key is missing the empty default is used and the caption ends after "Build ".
QString InstallerCaption(const std::filesystem::path& installerFolder) {
    const std::string build = IniFile(installerFolder / "build").ReadString("MAIN", "BUILD", "");
    return QStringLiteral("Instalace - Build ") + QString::fromStdString(build);
}

TfrmMain::TfrmMain(InstallerEnvironment environment, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      environment_(std::move(environment)) {
    setObjectName(QStringLiteral("frmMain"));
    // Read from the member, since the constructor's parameter was moved from in the initializer
    // list.
    setWindowTitle(InstallerCaption(environment_.installerFolder));

    imgBanner = new QLabel;
    // 480 equals the window's fixed width and the outer margins are zero, so the banner reaches
    // both edges; change the two widths together.
    imgBanner->setPixmap(InstallerBanner(480, 90));
    lblUvod = wrappedText(QStringLiteral(
        "Pomocí této instalační sady můžete nainstalovat Velorin. Pokud instalujete program "
        "poprvé, přečtěte si prosím nejprve obecné informace."));
    lblInformace =
        new LinkLabel(QStringLiteral("• obecné informace k programu Velorin (čtěte nejdříve)"));
    lblInsCentrala = new LinkLabel(QStringLiteral("• instalace modulu [Skladová centrála]"));
    lblInsProdejna = new LinkLabel(QStringLiteral("• instalace modulu [Prodejna]"));
    lblPodminky = wrappedText(QStringLiteral(
        "Jsou-li splněny všechny podmínky, vyberte zda chcete instalovat modul [Skladová "
        "centrála] nebo [Prodejna]. Je možné, že k instalaci budete potřebovat částečná práva "
        "administrátora."));
    btnUkoncit = new QPushButton(QStringLiteral("Ukončit"));

    auto* content = new QVBoxLayout;
    content->setContentsMargins(16, 12, 16, 12);
    content->setSpacing(8);
    content->addWidget(lblUvod);
    content->addSpacing(4);
    content->addWidget(lblInformace);
    content->addWidget(lblInsCentrala);
    content->addWidget(lblInsProdejna);
    content->addSpacing(4);
    content->addWidget(lblPodminky);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnUkoncit);
    // Takes up spare height, which keeps the button row at the bottom.
    content->addStretch(1);
    content->addLayout(buttons);
    // Only this layout is set on the window. Adding the banner and the nested layouts to it
    // reparents their widgets, so none of them needs an explicit parent.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(imgBanner);
    layout->addLayout(content, 1);
    setFixedWidth(480);

    connect(lblInformace, &LinkLabel::clicked, this, &TfrmMain::lblInformaceClick);
    connect(lblInsCentrala, &LinkLabel::clicked, this, &TfrmMain::lblInsCentralaClick);
    connect(lblInsProdejna, &LinkLabel::clicked, this, &TfrmMain::lblInsProdejnaClick);
    connect(btnUkoncit, &QPushButton::clicked, this, &TfrmMain::btnUkoncitClick);
    installWindowBehaviour(this);
}

Dialogs& TfrmMain::dialogs() const {
    return environment_.dialogs != nullptr ? *environment_.dialogs : defaultDialogs();
}

std::filesystem::path TfrmMain::helpTopic() const {
    return environment_.installerFolder / "napoveda" / "insvlr" / "pgMain.htm";
}

void TfrmMain::lblInformaceClick() {
    static_cast<void>(OpenHelpPage(dialogs(), this, helpTopic()));
}

void TfrmMain::lblInsCentralaClick() {
    InstallModule(Module::Central);
}

void TfrmMain::lblInsProdejnaClick() {
    InstallModule(Module::Shop);
}

// An unset endProgram is allowed, and the click then does nothing.
void TfrmMain::btnUkoncitClick() {
    if (environment_.endProgram) {
        environment_.endProgram();
    }
}

// The dialog checks the folder before it accepts, so a non-empty result from a click on OK named
// an existing folder with "MonS3.ini" at that moment.
std::string TfrmMain::AskMoneyFolder() {
    TfrmSlozkaMoney dialog(dialogs(), this);
    dialog.edtSlozkaMoney->setText(
        QString::fromStdString(LastMoneyInstallation(environment_.searchRoots)));
    // Runs after the field is filled, so the hook sees the proposed folder and can replace it.
    if (environment_.prepareFolderDialog) {
        environment_.prepareFolderDialog(dialog);
    }
    if (dialogs().runModal(dialog) != QDialog::Accepted) {
        return {};
    }
    return dialog.folder().toStdString();
}

Outcome TfrmMain::WriteInstallerIni(const std::string& moneyFolder) {
    const OutcomeText written =
        installer::WriteInstallerIni(environment_.installerFolder, moneyFolder);
    if (failed(written)) {
        dialogs().showMessage(this, QString::fromStdString(written.error), MessageBoxType::Error);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

void TfrmMain::InstallModule(Module module) {
    const std::string folder = AskMoneyFolder();
    if (folder.empty() || failed(WriteInstallerIni(folder))) {
        return;
    }
    hide();
    const std::string program = (environment_.installerFolder / SetupProgramName(module)).string();
    if (!environment_.runAndWait || !environment_.runAndWait(program)) {
        // The user is not told (the installer ends as after a run); the log is.
        std::fprintf(stderr, "insvlr: instalační program %s nelze spustit\n", program.c_str());
    }
    show();
    if (environment_.endProgram) {
        environment_.endProgram();
    }
}

}  // namespace velorin::installer
