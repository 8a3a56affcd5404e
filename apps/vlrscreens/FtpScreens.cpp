/*
 * Supplies the sample pictures of the FTP window on its settings, transfer and list pages, and of
 * the SMTP window. The FTP pictures start from ftpWindow, which returns a window that is already
 * shown but whose start timer is stopped; the page functions then fill the widgets and choose the
 * page. The windows share one reporter. ftpScreens only lists names with functions, so the windows
 * are built later, one for each call.
 */
#include "FtpScreens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>

#include "common/forms/WidgetUserInterface.h"
#include "common/forms/ftp/TfrmFtpModul.h"
#include "common/forms/ftp/TfrmSmtp.h"
#include "common/ui/Reporter.h"

using namespace velorin;

namespace {

// Both objects are created at the first call and kept until the program ends, so they outlive the
// windows that are given the reporter. `ui` comes first because `r` is built from it.
Reporter& reporter() {
    static WidgetUserInterface ui{nullptr, nullptr};
    static Reporter r{"", ui};
    return r;
}

// Showing the window starts its task: it is shown here and its start timer
// stopped, so no connection is tried and the page set afterwards stays.
std::unique_ptr<TfrmFtpModul> ftpWindow() {
    auto frm = std::make_unique<TfrmFtpModul>(reporter(), nullptr);
    frm->show();
    // A QTimer fires only while events are processed, so stopping it directly after show() is
    // early enough.
    frm->Timer1->stop();
    return frm;
}

std::unique_ptr<QWidget> settingsPage(bool withProxy) {
    auto frm = ftpWindow();
    frm->edtFTPServer->setText(QStringLiteral("ftp.velkoobchod-novak.cz"));
    frm->edtJmenoUzivatele->setText(QStringLiteral("prodejna1"));
    frm->edtHeslo->setText(QStringLiteral("heslo"));
    frm->chckPasivniRezim->setChecked(true);
    frm->edtPort->setText(QStringLiteral("21"));
    frm->chckAdresar->setChecked(true);
    frm->edtAdresar->setText(QStringLiteral("/prenos/brno"));
    frm->pcStranky->setCurrentWidget(frm->tsNastaveni);
    // The proxy fields are filled and their panel opened just for the second picture; the first
    // leaves them as the window sets them up.
    if (withProxy) {
        frm->cbxVersion->setCurrentIndex(3);
        frm->edtHost->setText(QStringLiteral("proxy.novak.cz"));
        frm->edtProxyPort->setText(QStringLiteral("1080"));
        frm->cbxAuthentication->setCurrentIndex(1);
        frm->edtUserID->setText(QStringLiteral("novak"));
        frm->edtPassword->setText(QStringLiteral("heslo"));
        frm->panProxy->show();
        frm->btnProxy->setEnabled(false);
    }
    // Comes last, so that the new size takes in the proxy panel if it was opened above.
    frm->adjustSize();
    return frm;
}

// FTP over TLS with a pinned certificate, and SFTP with key login.
std::unique_ptr<QWidget> securePage(bool sftp) {
    auto frm = ftpWindow();
    frm->edtFTPServer->setText(QStringLiteral("ftp.velkoobchod-novak.cz"));
    frm->edtJmenoUzivatele->setText(QStringLiteral("prodejna1"));
    frm->edtPort->setText(QStringLiteral("21"));
    // The numbers are positions in the combo box, 3 for SFTP and 1 for FTP over TLS, so they must
    // change if its entries are reordered.
    frm->cbxZabezpeceni->setCurrentIndex(sftp ? 3 : 1);
    // The two logins fill different fields: SFTP gets a key file with its passphrase, TLS a
    // password with the certificate's fingerprint.
    if (sftp) {
        frm->edtSouborKlice->setText(QStringLiteral("/home/prodejna/.ssh/id_ed25519"));
        frm->edtHesloKlice->setText(QStringLiteral("fraze"));
    } else {
        frm->edtHeslo->setText(QStringLiteral("heslo"));
        frm->edtOtisk->setText(QStringLiteral(
            "96:82:91:2A:64:10:B0:73:CD:84:0C:69:23:9F:C7:A1:12:74:0C:F2:7C:1D:0F:DB:25:D9:51:91:"
            "CF:BA:A6:E5"));
    }
    frm->pcStranky->setCurrentWidget(frm->tsNastaveni);
    frm->adjustSize();
    return frm;
}

// Builds TfrmSmtp directly, without ftpWindow, so here the window is returned without having been
// shown.
std::unique_ptr<QWidget> smtpWindow() {
    auto frm = std::make_unique<TfrmSmtp>("", reporter(), nullptr);
    frm->edtSMTPServer->setText(QStringLiteral("smtp.velkoobchod-novak.cz"));
    frm->edtSMTPJmeno->setText(QStringLiteral("centrala"));
    frm->edtSMTPHeslo->setText(QStringLiteral("heslo"));
    frm->edtOdesilatel->setText(QStringLiteral("centrala@velkoobchod-novak.cz"));
    frm->adjustSize();
    return frm;
}

// Chooses no page, so the picture has the one the window opened with; the progress bar stands at
// 42 of 100.
std::unique_ptr<QWidget> transferPage() {
    auto frm = ftpWindow();
    frm->lblInfo->setText(QStringLiteral("Odesílám soubor PRENOSP1.S3C, čekejte prosím..."));
    frm->pbPrubeh->show();
    frm->pbPrubeh->setRange(0, 100);
    frm->pbPrubeh->setValue(42);
    frm->btnZrusit->show();
    return frm;
}

std::unique_ptr<QWidget> listPage() {
    auto frm = ftpWindow();
    const QString names[] = {QStringLiteral("20261212-PROD1-0041.S3P"),
                             QStringLiteral("20261213-PROD1-0042.S3P"),
                             QStringLiteral("20261213-PROD2-0017.S3P")};
    // The rows must exist before items are set in them. Each item then belongs to the table.
    frm->grList->setRowCount(3);
    for (int row = 0; row < 3; ++row) {
        frm->grList->setItem(row, 0, new QTableWidgetItem(names[row]));
    }
    // Rows count from 0, so this selects the second file, the one ending in 0042.
    frm->grList->setCurrentCell(1, 0);
    frm->pcStranky->setCurrentWidget(frm->tsSeznam);
    return frm;
}

}  // namespace

// Functions without parameters are listed by name, while those with a bool are wrapped in a lambda
// that fixes its value.
std::vector<Screen> ftpScreens() {
    return {
        {"ftp-nastaveni", [] { return settingsPage(false); }},
        {"ftp-nastaveni-proxy", [] { return settingsPage(true); }},
        {"ftp-tls", [] { return securePage(false); }},
        {"ftp-sftp", [] { return securePage(true); }},
        {"smtp-nastaveni", smtpWindow},
        {"ftp-prenos", transferPage},
        {"ftp-seznam", listPage},
    };
}
