/*
 * Runs a three-page dialog (progress, settings, server list) on top of an FtpModule, which does
 * the transfer work. Showing the window starts a short timer; its slot calls module_.start(), and
 * finish() turns the returned step into a page change or the end of the dialog. The settings page
 * copies its controls into the module's settings before testing or saving, and the list page hands
 * back the chosen file name. While the module works it reports through showInformation() and
 * showProgress(). busy_ is set around the calls that work with the server, so that closing the
 * window raises the abort flag instead.
 */
#include "common/forms/ftp/TfrmFtpModul.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <climits>

#include "common/forms/Dialogs.h"
#include "common/forms/WindowBehaviour.h"
#include "common/secrets/CredentialStore.h"
#include "common/ui/Reporter.h"

namespace velorin {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}
std::string ss(const QString& text) {
    return text.toStdString();
}

// Qt makes push buttons in a dialog auto-default, so Enter in a text field could click one of
// them. That is switched off here, and finish() makes btnOK the default once the settings page is
// shown.
QPushButton* makeButton(const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setAutoDefault(false);
    return button;
}

// The validator limits typing to 0-65535 but still lets the field be emptied; controlsToSettings()
// then reads the empty text as 0. The edit is the validator's parent and deletes it.
QLineEdit* makePortEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setValidator(new QIntValidator(0, 65535, edit));
    edit->setMaximumWidth(80);
    return edit;
}

}  // namespace

// module_ receives this window as its view before any control exists, so nothing may make it
// report until the body has finished. The constructor therefore only builds and connects; the work
// begins from Timer1 after the window is shown.
TfrmFtpModul::TfrmFtpModul(Reporter& reporter, CredentialStore* store, QWidget* parent)
    : QDialog(parent), reporter_(reporter), module_(reporter, store, this) {
    setWindowTitle(QStringLiteral("FTP"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    installWindowBehaviour(this);

    pcStranky = new QStackedWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcStranky);
    // Ties the dialog to its layout's size hint: the user cannot resize it, and it grows when the
    // proxy panel appears.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Information page.
    tsInfo = new QWidget(pcStranky);
    auto* infoLayout = new QVBoxLayout(tsInfo);
    lblInfo = new QLabel(tsInfo);
    lblInfo->setAlignment(Qt::AlignCenter);
    lblInfo->setWordWrap(true);
    pbPrubeh = new QProgressBar(tsInfo);
    pbPrubeh->setTextVisible(false);
    btnZrusit = makeButton(QStringLiteral("Zrušit"), tsInfo);
    infoLayout->addStretch();
    infoLayout->addWidget(lblInfo);
    infoLayout->addWidget(pbPrubeh);
    auto* cancelRow = new QHBoxLayout;
    cancelRow->addStretch();
    cancelRow->addWidget(btnZrusit);
    cancelRow->addStretch();
    infoLayout->addLayout(cancelRow);
    infoLayout->addStretch();
    pcStranky->addWidget(tsInfo);

    // Settings page: the settings panel, and the proxy panel beside it.
    tsNastaveni = new QWidget(pcStranky);
    auto* settingsLayout = new QHBoxLayout(tsNastaveni);
    auto* leftColumn = new QVBoxLayout;
    panNastaveni = new QGroupBox(tsNastaveni);
    auto* grid = new QGridLayout(panNastaveni);
    edtFTPServer = new QLineEdit(panNastaveni);
    edtFTPServer->setMinimumWidth(260);
    edtJmenoUzivatele = new QLineEdit(panNastaveni);
    edtHeslo = new QLineEdit(panNastaveni);
    edtHeslo->setEchoMode(QLineEdit::Password);
    chckPasivniRezim = new QCheckBox(QStringLiteral("použít pasivní režim přenosu"), panNastaveni);
    edtPort = makePortEdit(panNastaveni);
    chckAdresar = new QCheckBox(QStringLiteral("Adresář *"), panNastaveni);
    edtAdresar = new QLineEdit(panNastaveni);
    lblPoznamka =
        new QLabel(QStringLiteral("* pokud není přepínač aktivní, použije se kořenový adresář /"),
                   panNastaveni);
    cbxZabezpeceni = new QComboBox(panNastaveni);
    // The item order must match the numeric values of FtpSecurity, because the index is cast
    // straight to that type and back. A new or moved item needs the same change in the enum.
    cbxZabezpeceni->addItems({QStringLiteral("bez šifrování"),
                              QStringLiteral("FTP přes TLS (explicitní)"),
                              QStringLiteral("FTP přes TLS (implicitní)"), QStringLiteral("SFTP")});
    edtOtisk = new QLineEdit(panNastaveni);
    edtOtisk->setPlaceholderText(QStringLiteral("ověří systémové úložiště certifikátů"));
    edtSouborKlice = new QLineEdit(panNastaveni);
    edtSouborKlice->setPlaceholderText(QStringLiteral("přihlášení heslem"));
    edtHesloKlice = new QLineEdit(panNastaveni);
    edtHesloKlice->setEchoMode(QLineEdit::Password);
    // A caption uses row as it stands and its field then uses row++, so both land on one line: the
    // address caption and edtFTPServer take row 0, and the next pair takes row 1.
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("FTP adresa"), panNastaveni), row, 0);
    grid->addWidget(edtFTPServer, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Zabezpečení"), panNastaveni), row, 0);
    grid->addWidget(cbxZabezpeceni, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Otisk certifikátu (SHA-256)"), panNastaveni), row,
                    0);
    grid->addWidget(edtOtisk, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Soubor klíče SSH"), panNastaveni), row, 0);
    grid->addWidget(edtSouborKlice, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Heslo klíče"), panNastaveni), row, 0);
    grid->addWidget(edtHesloKlice, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Jméno uživatele"), panNastaveni), row, 0);
    grid->addWidget(edtJmenoUzivatele, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Heslo"), panNastaveni), row, 0);
    grid->addWidget(edtHeslo, row++, 1);
    grid->addWidget(chckPasivniRezim, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Port"), panNastaveni), row, 0);
    grid->addWidget(edtPort, row++, 1);
    // The check box stands in the caption column, so row is advanced only by the field beside it.
    grid->addWidget(chckAdresar, row, 0);
    grid->addWidget(edtAdresar, row++, 1);
    grid->addWidget(lblPoznamka, row++, 0, 1, 2);
    leftColumn->addWidget(panNastaveni);
    auto* buttonRow = new QHBoxLayout;
    btnProxy = makeButton(QStringLiteral("Nastavení proxy >>"), tsNastaveni);
    lblTest = new QLabel(QStringLiteral("[čekejte prosím]"), tsNastaveni);
    lblTest->hide();
    btnTest = makeButton(QStringLiteral("Test"), tsNastaveni);
    btnOK = makeButton(QStringLiteral("OK"), tsNastaveni);
    btnStorno = makeButton(QStringLiteral("Storno"), tsNastaveni);
    buttonRow->addWidget(btnProxy);
    buttonRow->addStretch();
    buttonRow->addWidget(lblTest);
    buttonRow->addWidget(btnTest);
    buttonRow->addWidget(btnOK);
    buttonRow->addWidget(btnStorno);
    leftColumn->addLayout(buttonRow);
    settingsLayout->addLayout(leftColumn);

    panProxy = new QGroupBox(QStringLiteral("Firewall-proxy network configuration"), tsNastaveni);
    auto* proxyGrid = new QGridLayout(panProxy);
    cbxVersion = new QComboBox(panProxy);
    // As with the security combo, the index is cast to SocksVersion, so the order of these items
    // is part of the stored meaning.
    cbxVersion->addItems({QStringLiteral("No Socks"), QStringLiteral("Socks 4"),
                          QStringLiteral("Socks 4A"), QStringLiteral("Socks 5")});
    edtHost = new QLineEdit(panProxy);
    edtProxyPort = makePortEdit(panProxy);
    cbxAuthentication = new QComboBox(panProxy);
    // Index 1 is what controlsToSettings() reads as proxyAuthentication being true; index 0 is
    // false.
    cbxAuthentication->addItems(
        {QStringLiteral("No Authentication"), QStringLiteral("Username Password")});
    edtUserID = new QLineEdit(panProxy);
    edtPassword = new QLineEdit(panProxy);
    edtPassword->setEchoMode(QLineEdit::Password);
    row = 0;
    proxyGrid->addWidget(cbxVersion, row++, 1);
    proxyGrid->addWidget(new QLabel(QStringLiteral("Host"), panProxy), row, 0);
    proxyGrid->addWidget(edtHost, row++, 1);
    proxyGrid->addWidget(new QLabel(QStringLiteral("Port"), panProxy), row, 0);
    proxyGrid->addWidget(edtProxyPort, row++, 1);
    proxyGrid->addWidget(cbxAuthentication, row++, 1);
    proxyGrid->addWidget(new QLabel(QStringLiteral("User ID"), panProxy), row, 0);
    proxyGrid->addWidget(edtUserID, row++, 1);
    proxyGrid->addWidget(new QLabel(QStringLiteral("Password"), panProxy), row, 0);
    proxyGrid->addWidget(edtPassword, row++, 1);
    // After the six rows above, row is 6; this empty row takes the spare height, so the fields
    // stay together at the top beside the taller settings panel.
    proxyGrid->setRowStretch(row, 1);
    // A hidden widget takes no room in the layout, so the window stays narrow until
    // btnProxyClick() shows the panel.
    panProxy->hide();
    settingsLayout->addWidget(panProxy);
    pcStranky->addWidget(tsNastaveni);

    // List page.
    tsSeznam = new QWidget(pcStranky);
    auto* listLayout = new QVBoxLayout(tsSeznam);
    lblVyber = new QLabel(qs(ftptext::kChoose), tsSeznam);
    grList = new QTableWidget(0, 1, tsSeznam);
    grList->setHorizontalHeaderLabels({QStringLiteral("Název souboru")});
    grList->horizontalHeader()->setStretchLastSection(true);
    grList->verticalHeader()->hide();
    // The cell text is the file name handed back to the module for download or deletion, so it
    // must not be editable.
    grList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grList->setSelectionBehavior(QAbstractItemView::SelectRows);
    grList->setSelectionMode(QAbstractItemView::SingleSelection);
    btnSeznamOK = makeButton(QStringLiteral("OK"), tsSeznam);
    btnSmazat = makeButton(QStringLiteral("Smazat"), tsSeznam);
    btnSeznamStorno = makeButton(QStringLiteral("Storno"), tsSeznam);
    listLayout->addWidget(lblVyber);
    listLayout->addWidget(grList);
    auto* listButtons = new QHBoxLayout;
    listButtons->addStretch();
    listButtons->addWidget(btnSeznamOK);
    listButtons->addWidget(btnSmazat);
    listButtons->addWidget(btnSeznamStorno);
    listLayout->addLayout(listButtons);
    pcStranky->addWidget(tsSeznam);

    // Single shot, so each start of the timer leads to one run of module_.start(). showEvent()
    // starts it.
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(100);

    connect(Timer1, &QTimer::timeout, this, &TfrmFtpModul::Timer1Timer);
    connect(btnZrusit, &QPushButton::clicked, this, &TfrmFtpModul::btnZrusitClick);
    connect(btnTest, &QPushButton::clicked, this, &TfrmFtpModul::btnTestClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmFtpModul::btnOKClick);
    // Calls the base version directly, so this button always closes the window and never turns
    // into an abort request; btnTestClick() disables it while a test runs.
    connect(btnStorno, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    connect(btnProxy, &QPushButton::clicked, this, &TfrmFtpModul::btnProxyClick);
    connect(chckAdresar, &QCheckBox::toggled, this, &TfrmFtpModul::chckAdresarClick);
    connect(cbxZabezpeceni, &QComboBox::currentIndexChanged, this,
            &TfrmFtpModul::cbxZabezpeceniChange);
    connect(btnSeznamOK, &QPushButton::clicked, this, &TfrmFtpModul::btnSeznamOKClick);
    // A double click obeys the same enabled state as the OK button, which fillList() clears for an
    // empty list.
    connect(grList, &QTableWidget::cellDoubleClicked, this, [this] {
        if (btnSeznamOK->isEnabled()) {
            btnSeznamOKClick();
        }
    });
    connect(btnSmazat, &QPushButton::clicked, this, &TfrmFtpModul::btnSmazatClick);
    connect(btnSeznamStorno, &QPushButton::clicked, this, [this] { QDialog::reject(); });
}

TfrmFtpModul::~TfrmFtpModul() = default;

void TfrmFtpModul::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Acting on them would throw the user back to the first page and start the module
    // again.
    if (event->spontaneous()) {
        return;
    }
    pcStranky->setCurrentWidget(tsInfo);
    lblInfo->setText(qs(ftptext::kWait));
    pbPrubeh->hide();
    btnZrusit->hide();
    chckAdresarClick();
    // The delay lets control return to the event loop, so the window can be painted before
    // module_.start() occupies the GUI thread.
    Timer1->start();
}

// QDialog sends both Escape and the title bar's close button here. Returning without hiding the
// window refuses the close, which keeps the window and module_ alive for the call still on the
// stack.
void TfrmFtpModul::reject() {
    // Closing the window while it works cancels the transfer instead; the
    // window then closes by itself.
    if (busy_) {
        reporter_.setAbortFlag(true);
        return;
    }
    QDialog::reject();
}

void TfrmFtpModul::Timer1Timer() {
    Timer1->stop();
    busy_ = true;
    const FtpModule::Step step = module_.start();
    busy_ = false;
    // Done after start() has returned and before finish(), so the settings page never appears with
    // controls that do not yet show the module's settings.
    settingsToControls();
    finish(step);
}

// Maps a module step to the window. accept() ends exec() with Accepted, which RunFtpModule()
// reports as Done; a cancel ends it as Failed. The two page steps leave the dialog running and
// wait for the next click.
void TfrmFtpModul::finish(FtpModule::Step step) {
    switch (step) {
        case FtpModule::Step::Ok:
            accept();
            break;
        case FtpModule::Step::Cancel:
            QDialog::reject();
            break;
        case FtpModule::Step::SettingsPage:
            pcStranky->setCurrentWidget(tsNastaveni);
            btnOK->setDefault(true);
            edtFTPServer->setFocus();
            fitToContent();
            break;
        case FtpModule::Step::ListPage:
            fillList();
            pcStranky->setCurrentWidget(tsSeznam);
            grList->setFocus();
            break;
    }
}

// The order matters: the port text and shownSecurity_ are set before the combo's index. Changing
// the index fires cbxZabezpeceniChange(), which would otherwise compare the stored port with the
// default of the kind shown earlier and could overwrite it.
void TfrmFtpModul::settingsToControls() {
    const FtpSettings& s = module_.settings();
    edtFTPServer->setText(qs(s.server));
    edtJmenoUzivatele->setText(qs(s.user));
    edtHeslo->setText(qs(s.password));
    chckPasivniRezim->setChecked(s.passive);
    edtPort->setText(QString::number(s.port));
    chckAdresar->setChecked(s.useDirectory);
    edtAdresar->setText(qs(s.directory));
    cbxAuthentication->setCurrentIndex(s.proxyAuthentication ? 1 : 0);
    edtHost->setText(qs(s.proxyHost));
    edtPassword->setText(qs(s.proxyPassword));
    edtProxyPort->setText(QString::number(s.proxyPort));
    edtUserID->setText(qs(s.proxyUserId));
    cbxVersion->setCurrentIndex(static_cast<int>(s.proxyVersion));
    shownSecurity_ = static_cast<int>(s.security);
    cbxZabezpeceni->setCurrentIndex(shownSecurity_);
    edtOtisk->setText(qs(s.certificateFingerprint));
    edtSouborKlice->setText(qs(s.keyFile));
    edtHesloKlice->setText(qs(s.keyPassphrase));
    chckAdresarClick();
    // setCurrentIndex() emits nothing when the index stays the same, so the handler is called here
    // too, to bring the enabled fields into line in that case.
    cbxZabezpeceniChange();
}

// Writes straight into the module's own settings, so the values stay there after a failed test,
// although only btnOKClick() asks for them to be saved. Server names, the fingerprint and the key
// path are trimmed; passwords and user names are taken exactly as typed, since a space may belong
// to them.
void TfrmFtpModul::controlsToSettings() {
    FtpSettings& s = module_.settings();
    s.server = ss(edtFTPServer->text().trimmed());
    s.user = ss(edtJmenoUzivatele->text());
    s.password = ss(edtHeslo->text());
    s.passive = chckPasivniRezim->isChecked();
    s.port = edtPort->text().toInt();
    s.useDirectory = chckAdresar->isChecked();
    s.directory = ss(edtAdresar->text());
    s.proxyAuthentication = cbxAuthentication->currentIndex() == 1;
    s.proxyHost = ss(edtHost->text().trimmed());
    s.proxyPassword = ss(edtPassword->text());
    s.proxyPort = edtProxyPort->text().toInt();
    s.proxyUserId = ss(edtUserID->text());
    // A combo without a selection reports -1; max() turns that into the first item, so no negative
    // value is cast to the enum.
    s.proxyVersion = static_cast<SocksVersion>(std::max(0, cbxVersion->currentIndex()));
    s.security = static_cast<FtpSecurity>(std::max(0, cbxZabezpeceni->currentIndex()));
    s.certificateFingerprint = ss(edtOtisk->text().trimmed());
    s.keyFile = ss(edtSouborKlice->text().trimmed());
    s.keyPassphrase = ss(edtHesloKlice->text());
}

// Rebuilds the table from the module's list, both on entering the page and after a deletion. The
// table owns the items given to it and deletes the old ones when cleared. The first row is
// selected so that OK works at once; an empty list disables both action buttons.
void TfrmFtpModul::fillList() {
    const auto& names = module_.list();
    grList->clearContents();
    grList->setRowCount(static_cast<int>(names.size()));
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        grList->setItem(i, 0, new QTableWidgetItem(qs(names[static_cast<std::size_t>(i)])));
    }
    if (!names.empty()) {
        grList->setCurrentCell(0, 0);
    }
    btnSeznamOK->setEnabled(!names.empty());
    btnSmazat->setEnabled(!names.empty());
}

void TfrmFtpModul::fitToContent() {
    adjustSize();
}

// Only raises the flag. The page changes when the running module call returns and its step reaches
// finish().
void TfrmFtpModul::btnZrusitClick() {
    reporter_.setAbortFlag(true);
}

// Tests the values as typed, without saving them. The buttons are disabled first because
// processEvents() can deliver clicks, and a second test or a save must not start inside this one.
void TfrmFtpModul::btnTestClick() {
    btnTest->setEnabled(false);
    btnOK->setEnabled(false);
    btnStorno->setEnabled(false);
    lblTest->show();
    // Paints the waiting label now; Connect() runs on this same thread, before control returns to
    // the event loop.
    reporter_.ui().processEvents();
    controlsToSettings();
    busy_ = true;
    const bool ok = succeeded(module_.Connect(true));
    busy_ = false;
    btnTest->setEnabled(true);
    btnOK->setEnabled(true);
    btnStorno->setEnabled(true);
    lblTest->hide();
    // A certificate trusted during the test shows in its field.
    edtOtisk->setText(qs(module_.settings().certificateFingerprint));
    if (ok) {
        reporter_.ui().showMessage(ftptext::kTestPassed, MessageBoxType::Information);
    }
}

void TfrmFtpModul::btnOKClick() {
    controlsToSettings();
    // On failure the dialog stays open with its entries intact, so the user can correct them and
    // try again.
    if (succeeded(module_.saveSettings())) {
        accept();
    }
}

// Works one way: the panel stays open and the button stays disabled for the rest of the window's
// life. The window gets wider, hence the new centring.
void TfrmFtpModul::btnProxyClick() {
    panProxy->show();
    btnProxy->setEnabled(false);
    fitToContent();
    centerOnScreen(this);
}

// Disabling the field keeps its text, so a directory typed earlier is still stored and returns
// when the box is ticked again.
void TfrmFtpModul::chckAdresarClick() {
    edtAdresar->setEnabled(chckAdresar->isChecked());
}

void TfrmFtpModul::cbxZabezpeceniChange() {
    const auto security = static_cast<FtpSecurity>(std::max(0, cbxZabezpeceni->currentIndex()));
    // A port left at the old kind's usual value follows the new kind.
    const auto previous = static_cast<FtpSecurity>(shownSecurity_);
    // A port typed by hand that differs from the old kind's default is kept. The empty text needs
    // its own test because toInt() gives 0 for it, which need not equal the default.
    if (edtPort->text().toInt() == defaultPort(previous) || edtPort->text().isEmpty()) {
        edtPort->setText(QString::number(defaultPort(security)));
    }
    shownSecurity_ = static_cast<int>(security);
    const bool tls = security == FtpSecurity::ExplicitTls || security == FtpSecurity::ImplicitTls;
    const bool sftp = security == FtpSecurity::Sftp;
    // Each kind enables only the fields it uses: the fingerprint for the two TLS kinds, the key
    // file and its passphrase for SFTP. Disabled fields keep their text and are still copied by
    // controlsToSettings().
    edtOtisk->setEnabled(tls);
    edtSouborKlice->setEnabled(sftp);
    edtHesloKlice->setEnabled(sftp);
    // Encrypted connections always transfer in passive mode.
    chckPasivniRezim->setEnabled(security == FtpSecurity::None);
}

void TfrmFtpModul::btnSeznamOKClick() {
    const int row = grList->currentRow();
    // currentRow() is -1 when nothing is selected, and a cell without an item gives null; both
    // mean there is no name to pass on.
    if (row < 0 || grList->item(row, 0) == nullptr) {
        return;
    }
    busy_ = true;
    const FtpModule::Step step = module_.downloadChosen(ss(grList->item(row, 0)->text()));
    busy_ = false;
    finish(step);
}

void TfrmFtpModul::btnSmazatClick() {
    const int row = grList->currentRow();
    if (row < 0 || grList->item(row, 0) == nullptr) {
        return;
    }
    busy_ = true;
    // The table is rebuilt from the module's list only after a successful deletion; otherwise the
    // rows and the selection stay as they were.
    if (module_.deleteChosen(ss(grList->item(row, 0)->text()))) {
        fillList();
    }
    busy_ = false;
}

// Called by the module in the middle of its work, so the event loop is not running.
// processEvents() paints the new text and also lets a click on btnZrusit or the close button
// through. The bar starts from zero for each new message.
void TfrmFtpModul::showInformation(const std::string& text, bool progressVisible,
                                   bool cancelVisible) {
    pcStranky->setCurrentWidget(tsInfo);
    lblInfo->setText(displayText(text));
    pbPrubeh->setVisible(progressVisible);
    pbPrubeh->setRange(0, 100);
    pbPrubeh->setValue(0);
    btnZrusit->setVisible(cancelVisible);
    reporter_.ui().processEvents();
}

void TfrmFtpModul::showProgress(std::int64_t position, std::int64_t maximum) {
    // Without a known size the bar stays empty. A range of 0 to 0 would make Qt show a moving busy
    // bar instead.
    if (maximum <= 0) {
        pbPrubeh->setRange(0, 100);
        pbPrubeh->setValue(0);
        return;
    }
    // The bar counts in int: large files are shown in coarser steps.
    int shift = 0;
    // Halves the scale until it is at most INT_MAX / 2 (1073741823). For 5000000000 bytes the
    // shift becomes 3 and the range ends at 625000000; position 2500000000 is then shown as
    // 312500000, still one half. Position and maximum must use the same shift.
    while ((maximum >> shift) > INT_MAX / 2) {
        ++shift;
    }
    pbPrubeh->setRange(0, static_cast<int>(maximum >> shift));
    pbPrubeh->setValue(static_cast<int>(std::min(position, maximum) >> shift));
}

Outcome RunFtpModule(int mode, const std::filesystem::path& localPath, bool allowCancel,
                     std::string& remoteName, const std::filesystem::path& settingsFile,
                     Reporter& reporter, CredentialStore* store, QWidget* parent) {
    // Declared before frm so that it is destroyed after it: the window and its module are given
    // only a plain pointer to the store.
    std::unique_ptr<CredentialStore> systemStore;
    if (store == nullptr) {
        systemStore = systemCredentialStore();
        store = systemStore.get();
    }
    TfrmFtpModul frm(reporter, store, parent);
    FtpModule& module = frm.module();
    // The module must be fully set up before exec(), because showing the window starts the timer
    // that calls module_.start().
    module.setMode(mode);
    module.setSettingsFile(settingsFile);
    module.setLocalPath(localPath);
    module.setRemoteName(remoteName);
    module.setAllowCancel(allowCancel);
    const int result = frm.exec();
    // Copied back whatever the result, so the caller's name can change even when Failed is
    // returned.
    remoteName = module.remoteName();
    module.disconnect();
    return result == QDialog::Accepted ? Outcome::Done : Outcome::Failed;
}

}  // namespace velorin
