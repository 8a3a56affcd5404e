// The FTP window, offscreen, clicking its real controls, against a real
// pyftpdlib server on loopback.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>
#include <iterator>

#include "FakeCredentialStore.h"
#include "common/forms/ftp/TfrmFtpModul.h"
#include "common/forms/ftp/TfrmSmtp.h"
#include "common/ini/IniFile.h"
#include "common/ui/Reporter.h"
#include "support/ScriptedUserInterface.h"
#include "support/TestServers.h"

namespace velorin {
namespace {

// Drives the FTP window and the SMTP settings window through their real controls and checks the
// widgets, the saved settings, the files on both sides and the recorded messages. The FTP fixture
// writes its settings to an ini file, then run() calls RunFtpModule while a timer hands the open
// window to the test's driver. Because the driver works inside that call, results are checked
// partly in the driver and partly after run() returns. One fake credential store serves saving,
// the module and loading back, so secrets kept out of the ini file can still be compared. The SMTP
// test builds its window directly and needs no timer.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// RunFtpModule does not hand out its window, so it is looked up among the application's top-level
// widgets. Hidden windows are skipped, and null means that none is showing at the moment, which
// the callers treat as nothing to do yet.
TfrmFtpModul* openFtpWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* frm = qobject_cast<TfrmFtpModul*>(w); frm != nullptr && frm->isVisible()) {
            return frm;
        }
    }
    return nullptr;
}

// Members are built in declaration order and destroyed in reverse. The reporter's initialiser uses
// both `folder` and `ui`, so it must stay below them.
class FtpWindowTest : public ::testing::Test {
  protected:
    // The options are a constructor argument because the server starts with the fixture. A derived
    // fixture that needs another kind of server passes them here.
    explicit FtpWindowTest(test::FtpTestServerOptions options = {}) : server(std::move(options)) {}

    static void SetUpTestSuite() {
        if (QApplication::instance() == nullptr) {
            // QApplication keeps references to argc and argv for its whole life, so they are
            // static and not locals. The application itself stays for the rest of the process, and
            // later suites find it through instance().
            static int argc = 1;
            static char name[] = "ftp_window_test";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }

    // Fills in the loopback server's address and login and saves them before each test body. A
    // test that needs other values changes `settings` afterwards and writes them again.
    void SetUp() override {
        ASSERT_TRUE(server.running()) << server.error();
        settings.server = "127.0.0.1";
        settings.port = server.port();
        settings.user = server.user();
        settings.password = server.password();
        writeSettings();
        // The window's transfers let the windows work through this hook.
        ui.onProcessEvents = [] { QCoreApplication::processEvents(); };
    }

    // The module is given the path of the file, not this struct. A change to `settings` therefore
    // has no effect on run() until this is called again.
    void writeSettings() {
        IniFile ini(settingsFile());
        ASSERT_EQ(saveFtpSettings(ini, settings, &store).outcome, Outcome::Done);
    }

    std::filesystem::path settingsFile() const { return folder.path() / "VlrPSet.ini"; }
    std::filesystem::path localFile() const { return folder.path() / "local.S3C"; }

    // Runs the window through RunFtpModule. `driver` is called once when the
    // window shows `page` (settings or list); a guard closes it after 60 s.
    Outcome run(int mode, std::string& remote, bool allowCancel = false,
                std::function<QWidget*(TfrmFtpModul&)> page = {},
                std::function<void(TfrmFtpModul&)> driver = {}) {
        // Both timers are locals and fire only while RunFtpModule lets events through. The
        // references their lambdas capture stay valid because the timers are gone once this method
        // returns.
        QTimer poll;
        bool driven = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            TfrmFtpModul* frm = openFtpWindow();
            // Without a page or a driver the poll does nothing, which is how the modes that need
            // no clicks are run.
            if (driven || frm == nullptr || !page || !driver) {
                return;
            }
            if (frm->pcStranky->currentWidget() == page(*frm)) {
                // Set before the driver is called, not after. A click in the driver can process
                // events, the poll would then fire again, and the driver would be entered a second
                // time.
                driven = true;
                driver(*frm);
            }
        });
        poll.start(20);
        QTimer guard;
        guard.setSingleShot(true);
        // Turns a window that stays open into a test failure: closing it lets RunFtpModule return,
        // so the rest of the test program still runs.
        QObject::connect(&guard, &QTimer::timeout, [] {
            if (TfrmFtpModul* frm = openFtpWindow()) {
                ADD_FAILURE() << "the FTP window did not close";
                frm->done(QDialog::Rejected);
            }
        });
        guard.start(60000);
        return RunFtpModule(mode, localFile(), allowCancel, remote, settingsFile(), reporter,
                            &store);
    }

    test::FtpTestServer server;
    testing::TempFolder folder;
    test::ScriptedUserInterface ui;
    Reporter reporter{folder.path() / "VlrPLog.txt", ui};
    // Shared by writeSettings(), run() and the tests' own loadFtpSettings calls. With separate
    // stores a password saved by the window could not be read back.
    test::FakeCredentialStore store;
    FtpSettings settings;
};

// Handed to run() as a function because the window, and so its page, does not exist yet when run()
// is called.
QWidget* settingsPage(TfrmFtpModul& frm) {
    return frm.tsNastaveni;
}
QWidget* listPage(TfrmFtpModul& frm) {
    return frm.tsSeznam;
}

// Mode 1 opens the settings page and leaves `remote` as it was. The first run edits and saves, the
// second edits and cancels.
TEST_F(FtpWindowTest, SettingsAreShownTestedAndSavedThroughTheWindow) {
    std::string remote = "unchanged";
    int widthBefore = 0;
    int widthAfter = 0;
    const Outcome result = run(1, remote, false, settingsPage, [&](TfrmFtpModul& frm) {
        EXPECT_EQ(frm.windowTitle(), "FTP");
        EXPECT_EQ(frm.edtFTPServer->text(), "127.0.0.1");
        EXPECT_EQ(frm.edtHeslo->text().toStdString(), server.password());
        EXPECT_EQ(frm.edtHeslo->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(frm.chckPasivniRezim->isChecked());
        EXPECT_FALSE(frm.edtAdresar->isEnabled());
        EXPECT_EQ(frm.lblPoznamka->text(),
                  "* pokud není přepínač aktivní, použije se kořenový adresář /");
        EXPECT_FALSE(frm.panProxy->isVisible());

        // The width is taken on both sides of the click because showing the proxy panel has to
        // widen the window. The comparison follows after run().
        widthBefore = frm.width();
        QTest::mouseClick(frm.btnProxy, Qt::LeftButton);
        EXPECT_TRUE(frm.panProxy->isVisible());
        EXPECT_EQ(frm.panProxy->title(), "Firewall-proxy network configuration");
        widthAfter = frm.width();

        // The next two checks rely on the connection test being finished when the click returns:
        // OK is usable again and the progress label is gone. The success message is checked after
        // the window has closed.
        QTest::mouseClick(frm.btnTest, Qt::LeftButton);
        EXPECT_TRUE(frm.btnOK->isEnabled());
        EXPECT_FALSE(frm.lblTest->isVisible());

        // The values are changed only after the connection test. That test therefore ran directly
        // against the loopback server, and the proxy entered below is saved but not contacted.
        frm.chckPasivniRezim->setChecked(false);
        frm.chckAdresar->setChecked(true);
        EXPECT_TRUE(frm.edtAdresar->isEnabled());
        frm.edtAdresar->setText("/prenos");
        // The combo boxes are set by index, so the order of their entries matters: index 2 must
        // come back as Socks4A, and index 1 of the authentication box as true.
        frm.cbxVersion->setCurrentIndex(2);
        frm.edtHost->setText("proxy.firma.cz");
        frm.edtProxyPort->setText("1080");
        frm.cbxAuthentication->setCurrentIndex(1);
        frm.edtUserID->setText("uzivatel");
        frm.edtPassword->setText("proxy-heslo");
        QTest::mouseClick(frm.btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(result, Outcome::Done);
    EXPECT_EQ(remote, "unchanged");
    EXPECT_GT(widthAfter, widthBefore);
    ASSERT_EQ(ui.messageTexts(),
              std::vector<std::string>{"Test spojení s FTP serverem proběhl úspěšně."});
    EXPECT_EQ(ui.messages[0].type, MessageBoxType::Information);

    // A new IniFile reads from disk what the window wrote, so the checks do not depend on anything
    // the window still held in memory.
    IniFile ini(settingsFile());
    const FtpSettings saved = loadFtpSettings(ini, &store).settings;
    EXPECT_FALSE(saved.passive);
    EXPECT_EQ(saved.workingDirectory(), "/prenos");
    EXPECT_EQ(saved.proxyVersion, SocksVersion::Socks4A);
    EXPECT_EQ(saved.proxyHost, "proxy.firma.cz");
    EXPECT_EQ(saved.proxyPort, 1080);
    EXPECT_TRUE(saved.proxyAuthentication);
    EXPECT_EQ(saved.proxyUserId, "uzivatel");
    EXPECT_EQ(saved.proxyPassword, "proxy-heslo");
    // The proxy password must come back through the credential store and must not stand in the ini
    // file as plain text.
    EXPECT_EQ(readFile(settingsFile()).find("proxy-heslo"), std::string::npos);

    // "Storno" leaves the file alone.
    const std::string before = readFile(settingsFile());
    // The server name is edited first so that cancelling has something to throw away. An unedited
    // window would leave the file equal in either case.
    EXPECT_EQ(run(1, remote, false, settingsPage,
                  [](TfrmFtpModul& frm) {
                      frm.edtFTPServer->setText("jinam");
                      QTest::mouseClick(frm.btnStorno, Qt::LeftButton);
                  }),
              Outcome::Failed);
    EXPECT_EQ(readFile(settingsFile()), before);
}

// In mode 2 `remote` goes in as an extension and comes out as the chosen file name. The extension
// is matched without regard to case: ".S3C" gives a.S3C and B.s3c but not c.S3P, hence two rows.
TEST_F(FtpWindowTest, TheListOffersTheExtensionDeletesAndDownloadsTheChoice) {
    for (const char* name : {"a.S3C", "B.s3c", "c.S3P"}) {
        // Each file contains its own name, so the downloaded content shows which file was fetched.
        server.putFile(name, name);
    }
    std::string remote = ".S3C";
    // Answers the question asked before the deletion. It has to be queued before run(), because
    // the question comes up while the driver is clicking.
    ui.queueAnswer(true);
    const Outcome result = run(2, remote, false, listPage, [&](TfrmFtpModul& frm) {
        EXPECT_EQ(frm.grList->horizontalHeaderItem(0)->text(), "Název souboru");
        EXPECT_EQ(frm.lblVyber->text(), "Vyberte soubor, který chcete stáhnout z FTP serveru...");
        // A failed ASSERT leaves only the driver, not the test. The window then stays open until
        // the guard in run() closes it.
        ASSERT_EQ(frm.grList->rowCount(), 2);
        EXPECT_TRUE(frm.btnSeznamOK->isEnabled());
        EXPECT_TRUE(frm.btnSmazat->isEnabled());
        // The order of the rows is not part of the test, so the row of a.S3C is looked up before
        // it is selected.
        const int aRow = frm.grList->item(0, 0)->text() == "a.S3C" ? 0 : 1;
        frm.grList->setCurrentCell(aRow, 0);
        QTest::mouseClick(frm.btnSmazat, Qt::LeftButton);
        ASSERT_EQ(frm.grList->rowCount(), 1);
        EXPECT_EQ(frm.grList->item(0, 0)->text(), "B.s3c");
        frm.grList->setCurrentCell(0, 0);
        QTest::mouseClick(frm.btnSeznamOK, Qt::LeftButton);
    });
    EXPECT_EQ(result, Outcome::Done);
    EXPECT_EQ(remote, "B.s3c");
    EXPECT_EQ(readFile(localFile()), "B.s3c");
    EXPECT_FALSE(std::filesystem::exists(server.root() / "a.S3C"));
    EXPECT_EQ(ui.questions.size(), 1u);
    EXPECT_TRUE(ui.messages.empty());
}

// The server has no files here. The list page still opens, but with nothing to choose, and leaving
// it by "Storno" is reported as Failed.
TEST_F(FtpWindowTest, AnEmptyListLeavesOnlyStornoToPress) {
    std::string remote = ".S3P";
    const Outcome result = run(2, remote, false, listPage, [](TfrmFtpModul& frm) {
        EXPECT_EQ(frm.grList->rowCount(), 0);
        EXPECT_FALSE(frm.btnSeznamOK->isEnabled());
        EXPECT_FALSE(frm.btnSmazat->isEnabled());
        QTest::mouseClick(frm.btnSeznamStorno, Qt::LeftButton);
    });
    EXPECT_EQ(result, Outcome::Failed);
}

// No driver is passed, so each mode has to finish without a click. The steps build on each other:
// 6 finds the name, 5 downloads the file, 4 uploads that local copy under another name and 3
// deletes it again. Names are found in any case, and `remote` returns the server's spelling, as
// "EXPORT.s3c" becomes "Export.S3C".
TEST_F(FtpWindowTest, TheUnattendedModesCloseByThemselves) {
    server.putFile("Export.S3C", "data");
    std::string remote = "export.S3C";
    EXPECT_EQ(run(6, remote), Outcome::Done);
    EXPECT_EQ(remote, "Export.S3C");
    remote = "EXPORT.s3c";
    EXPECT_EQ(run(5, remote), Outcome::Done);
    EXPECT_EQ(remote, "Export.S3C");
    EXPECT_EQ(readFile(localFile()), "data");
    remote = "Prodej.S3P";
    EXPECT_EQ(run(4, remote), Outcome::Done);
    EXPECT_EQ(readFile(server.root() / "Prodej.S3P"), "data");
    remote = "prodej.s3p";
    EXPECT_EQ(run(3, remote), Outcome::Done);
    EXPECT_EQ(remote, "Prodej.S3P");
    EXPECT_FALSE(std::filesystem::exists(server.root() / "Prodej.S3P"));
    // A missing file is not a failure in mode 5: the outcome is still Done and the emptied name is
    // what tells the caller that nothing was found.
    remote = "nic.S3C";
    EXPECT_EQ(run(5, remote), Outcome::Done);
    EXPECT_EQ(remote, "");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(FtpWindowTest, AWrongServerAddressGivesTwoReportsAndMinusOne) {
    // The login stays correct and only the port changes, so the connection is what fails. One run
    // gives two reports, first for the connection and then for the change of folder.
    settings.port = 1;
    writeSettings();
    // Mode 4 uploads this file, so it must exist, or its absence could be the reason for the
    // failure.
    std::ofstream(localFile(), std::ios::binary) << "x";
    std::string remote = "a.S3P";
    EXPECT_EQ(run(4, remote), Outcome::Failed);
    ASSERT_EQ(ui.messages.size(), 2u);
    // rfind(text, 0) == 0 tests for a prefix. What follows the \r is left unchecked.
    EXPECT_EQ(ui.messages[0].text.rfind("Nelze navázat spojení s FTP serverem:\r", 0), 0u);
    EXPECT_EQ(ui.messages[1].text.rfind("FTP příkaz ChangeDir selhal:\r", 0), 0u);
}

// The download comes from a server that sends 64 KiB a second: the 4 MiB
// file would take a minute, so the cancel always meets a running transfer.
TEST_F(FtpWindowTest, ZrusitCancelsALargeDownloadSilently) {
    // A second server beside the fixture's own, which keeps running unused. The settings must be
    // pointed at this one and written again before run().
    test::FtpTestServer slow({.sendLimit = 64 * 1024});
    ASSERT_TRUE(slow.running()) << slow.error();
    settings.port = slow.port();
    writeSettings();
    slow.putFile("big.S3C", std::size_t{4} << 20);
    std::ofstream(localFile(), std::ios::binary) << "old";
    bool cancelVisible = false;
    // Replaces the hook set in SetUp(), so it has to process the events itself or the window would
    // not react. The click waits for progress above zero, which shows that data was already
    // arriving.
    ui.onProcessEvents = [&] {
        QCoreApplication::processEvents();
        TfrmFtpModul* frm = openFtpWindow();
        if (frm != nullptr && frm->btnZrusit->isVisible() && frm->pbPrubeh->value() > 0) {
            cancelVisible = true;
            QTest::mouseClick(frm->btnZrusit, Qt::LeftButton);
        }
    };
    std::string remote = "big.S3C";
    EXPECT_EQ(run(5, remote, true), Outcome::Failed);
    EXPECT_TRUE(cancelVisible);
    // Sizes, not contents: a failure must not print megabytes into the log.
    EXPECT_EQ(std::filesystem::file_size(localFile()), 3u);
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        EXPECT_NE(entry.path().extension(), ".part") << "partial download left behind";
    }
    EXPECT_TRUE(ui.messages.empty());
    // The user's own cancel returns Failed but counts as no error, so there is neither a message
    // nor an error flag.
    EXPECT_FALSE(reporter.errorFlag());
}

class TlsFtpWindowTest : public FtpWindowTest {
  protected:
    TlsFtpWindowTest() : FtpWindowTest(tls()) {}
    // Static because it is called for the base class's constructor argument, before any part of
    // the fixture exists.
    static test::FtpTestServerOptions tls() {
        test::FtpTestServerOptions o;
        o.tls = test::TestTls::Explicit;
        return o;
    }
};

// The first run tries the security kinds, accepts the certificate through the connection test and
// saves. The second run shows that the saved fingerprint is enough without a question.
TEST_F(TlsFtpWindowTest, ChoosingTlsAndTestingShowsTheFingerprintAndStoresTheTrust) {
    std::string remote;
    const Outcome result = run(1, remote, false, settingsPage, [&](TfrmFtpModul& frm) {
        EXPECT_EQ(frm.cbxZabezpeceni->currentText(), "bez šifrování");
        EXPECT_FALSE(frm.edtOtisk->isEnabled());
        EXPECT_FALSE(frm.edtSouborKlice->isEnabled());
        // The server's real port is kept so that it can be put back after the port rules have been
        // tried out.
        const QString port = frm.edtPort->text();
        // The usual ports follow the kind only while the port is a usual one.
        frm.edtPort->setText("21");
        // The port goes from 21 to 990 and then to 22, since each value is the usual one of the
        // kind before. The real port put back below is not a usual one and must survive the next
        // change of kind.
        frm.cbxZabezpeceni->setCurrentIndex(2);
        EXPECT_EQ(frm.edtPort->text(), "990");
        frm.cbxZabezpeceni->setCurrentIndex(3);
        EXPECT_EQ(frm.edtPort->text(), "22");
        EXPECT_TRUE(frm.edtSouborKlice->isEnabled());
        EXPECT_FALSE(frm.chckPasivniRezim->isEnabled());
        frm.edtPort->setText(port);
        frm.cbxZabezpeceni->setCurrentIndex(1);
        EXPECT_EQ(frm.edtPort->text(), port);
        EXPECT_TRUE(frm.edtOtisk->isEnabled());
        // Accepts the unknown certificate. The connection test then has to write its fingerprint
        // into the field, from where OK saves it.
        ui.queueAnswer(true);
        QTest::mouseClick(frm.btnTest, Qt::LeftButton);
        EXPECT_EQ(frm.edtOtisk->text().toStdString(), server.certificate().fingerprint());
        QTest::mouseClick(frm.btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(result, Outcome::Done);
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_NE(ui.questions[0].text.find(server.certificate().fingerprint()), std::string::npos);
    EXPECT_EQ(ui.messageTexts(),
              std::vector<std::string>{"Test spojení s FTP serverem proběhl úspěšně."});
    IniFile ini(settingsFile());
    const FtpSettings saved = loadFtpSettings(ini, &store).settings;
    EXPECT_EQ(saved.security, FtpSecurity::ExplicitTls);
    EXPECT_EQ(saved.certificateFingerprint, server.certificate().fingerprint());

    // From now on an unattended download needs nobody.
    reporter.setAutomaticMode(true);
    // Drops the question recorded in the first run. Otherwise the last check could not tell
    // whether the second run asked one.
    ui.clearRecords();
    server.putFile("Export.S3C", "stock data");
    remote = "Export.S3C";
    EXPECT_EQ(run(5, remote), Outcome::Done);
    EXPECT_EQ(readFile(localFile()), "stock data");
    EXPECT_TRUE(ui.questions.empty());
}

TEST(SmtpWindowTest, TestSendsToTheSenderTrustsTheCertificateAndOkSaves) {
    // This test has no fixture, so it needs its own application when it is run alone. After the
    // FTP suites the existing one is used.
    if (QApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "ftp_window_test";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    test::SmtpTestServer server;
    ASSERT_TRUE(server.running()) << server.error();
    testing::TempFolder folder;
    test::ScriptedUserInterface ui;
    Reporter reporter{folder.path() / "VlrCLog.txt", ui};
    test::FakeCredentialStore store;
    const auto settingsFile = folder.path() / "VlrCSet.ini";
    TfrmSmtp frm(settingsFile, reporter, &store);
    EXPECT_EQ(frm.windowTitle(), "Nastavení SMTP");
    EXPECT_EQ(frm.cbxSMTPZabezpeceni->currentText(), "STARTTLS");
    EXPECT_EQ(frm.edtSMTPPort->text(), "587");
    // Index 1 moves the port from 587 to 465. The kind is set back before the server's own port is
    // typed in, so the port entered last is the one used.
    frm.cbxSMTPZabezpeceni->setCurrentIndex(1);
    EXPECT_EQ(frm.edtSMTPPort->text(), "465");
    frm.cbxSMTPZabezpeceni->setCurrentIndex(0);
    frm.edtSMTPServer->setText("127.0.0.1");
    frm.edtSMTPPort->setText(QString::number(server.port()));
    frm.edtSMTPJmeno->setText(QString::fromStdString(server.user()));
    frm.edtSMTPHeslo->setText(QString::fromStdString(server.password()));
    frm.edtOdesilatel->setText("centrala@example.cz");
    ui.queueAnswer(true);
    // Called directly and not by a click, because its return value tells whether the test message
    // went out.
    EXPECT_TRUE(frm.btnTestClick());
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_NE(ui.questions[0].text.find(server.certificate().fingerprint()), std::string::npos);
    EXPECT_EQ(ui.messageTexts(), std::vector<std::string>{"Zkušební zpráva byla odeslána na "
                                                          "adresu centrala@example.cz."});
    const auto got = server.parsedMessages();
    ASSERT_EQ(got.size(), 1u);
    // The test message goes to the sender's own address, so no other recipient has to be entered.
    EXPECT_EQ(got[0].to, "centrala@example.cz");
    EXPECT_EQ(got[0].subject, "Velorin - zkušební zpráva");
    QTest::mouseClick(frm.btnOK, Qt::LeftButton);
    // The window is never run as a modal dialog here. result() is set by the OK handler alone.
    EXPECT_EQ(frm.result(), QDialog::Accepted);
    IniFile ini(settingsFile);
    const SmtpSettings saved = loadSmtpSettings(ini, &store).settings;
    EXPECT_EQ(saved.server, "127.0.0.1");
    EXPECT_EQ(saved.password, server.password());
    EXPECT_EQ(saved.certificateFingerprint, server.certificate().fingerprint());
    EXPECT_EQ(readFile(settingsFile).find(server.password()), std::string::npos);
}

}  // namespace
}  // namespace velorin
