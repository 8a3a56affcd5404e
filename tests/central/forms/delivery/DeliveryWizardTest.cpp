// The central wizard's deliveries, offscreen: the real TfrmMain over the real
// bridge operations and a sample agenda, clicked through to "OK", handing the
// transfer file to a recording mail command or uploading it to a pyftpdlib
// server, and "z FTP" fetching a shop file from that server.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>

#include "central/CentralStartup.h"
#include "central/ShopRegistry.h"
#include "central/forms/TfrmMain.h"
#include "central/operations/CentralBridgeOperations.h"
#include "central/registry/ShopCard.h"
#include "common/archive/TransferArchive.h"
#include "common/forms/QtTestSupport.h"
#include "common/forms/ftp/TfrmFtpModul.h"
#include "common/ftp/FtpSettings.h"
#include "common/ini/IniFile.h"
#include "common/mail/CommandMailHandOver.h"
#include "common/mail/RecordingMailCommand.h"
#include "common/text/DateNumbers.h"
#include "support/SampleCentralLibrary.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempFolder.h"
#include "support/TestServers.h"

namespace velorin::central::test {
namespace {

namespace fs = std::filesystem;

// Runs the export wizard over a copied sample central and checks where the transfer file ends up,
// then fetches a shop file back from FTP. A test first writes a shop card to the registry file;
// startWizard then fills the context and builds the operations, the form and the mail command. The
// mail command must be in the settings before that call, while FTP settings are written after it,
// because they need context.settingsFile(). The FTP window runs inside the click that opens it, so
// a timer-based driver operates it. Results are read from labels, messages, the registry file and
// the server's folder.
constexpr const char* kShopName = "Prodejna Brno";
// This is the name a first card gets by default; addShop checks that, so a changed default fails
// there and not in a later comparison.
constexpr const char* kShopFile = "PRENOSP1.S3C";
constexpr const char* kSuccess = "Požadovaná operace proběhla úspěšně.";
constexpr const char* kFailure = "Požadovaná operace nebyla dokončena.";
constexpr int kGuardMs = 60000;

// Binary mode keeps the bytes untouched on platforms that translate line ends. A file that cannot
// be opened gives an empty string, so tests comparing two files first check that the delivered one
// exists.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The FTP window while it is open.
TfrmFtpModul* openFtpWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* frm = qobject_cast<TfrmFtpModul*>(widget); frm != nullptr && frm->isVisible()) {
            return frm;
        }
    }
    return nullptr;
}

// While it lives: runs `onListPage` once when the FTP window shows its file
// list, and closes a window that is still open after a minute (a failure).
class FtpWindowDriver {
  public:
    explicit FtpWindowDriver(std::function<void(TfrmFtpModul&)> onListPage = {})
        : onListPage_(std::move(onListPage)) {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            TfrmFtpModul* frm = openFtpWindow();
            if (frm == nullptr) {
                return;
            }
            if (!driven_ && onListPage_ && frm->pcStranky->currentWidget() == frm->tsSeznam) {
                // Set before the callback runs: a click in it can process events and let the poll
                // timer fire again, which would otherwise run the callback twice.
                driven_ = true;
                onListPage_(*frm);
            }
        });
        // Polls every 20 ms, as the list page appears only after the connection and the listing
        // are done.
        poll_.start(20);
        guard_.setSingleShot(true);
        QObject::connect(&guard_, &QTimer::timeout, [] {
            if (TfrmFtpModul* frm = openFtpWindow()) {
                ADD_FAILURE() << "the FTP window did not close";
                // Closing the window lets the blocked click return, so the test ends with a
                // recorded failure instead of hanging.
                frm->done(QDialog::Rejected);
            }
        });
        guard_.start(kGuardMs);
    }
    // Tells a test that the list page was really reached; without it, a window that closed early
    // could look like a successful cancel.
    bool driven() const { return driven_; }

  private:
    std::function<void(TfrmFtpModul&)> onListPage_;
    QTimer poll_;
    QTimer guard_;
    bool driven_ = false;
};

class DeliveryWizardTest : public ::testing::Test {
  protected:
    // Gives each test its own copy of the sample central. The user and password set here have to
    // match those startWizard passes on the command line.
    void SetUp() override {
        // The sample central with its user, made once per process.
        velorin::testing::SampleCentralOptions central;
        central.name = "Sklad Čechy s.r.o.";
        central.ico = "12345678";
        central.users = {{"Novák", "heslo"}};
        central.stores = 1;
        central.cards = 5;
        central.addresses = 2;
        fs::create_directories(root);
        velorin::testing::copySampleCentral(root, central);
        fs::create_directories(root / "Velorin");
        // The FTP window's transfers let the windows work through this hook.
        ui.onProcessEvents = [] { QCoreApplication::processEvents(); };
    }
    // A test may start over within itself: TearDown() and SetUp() again.
    void TearDown() override {
        // The form was built on the operations object, so it goes first; otherwise a repeated
        // startWizard would replace that object under a living form.
        form.reset();
        std::error_code ignored;
        // The error_code overload does not throw on file system errors, so trouble with the
        // clean-up cannot fail a test.
        fs::remove_all(root, ignored);
    }

    fs::path agendaFolder() const { return root / "Money S3" / "DATA" / "AGENDA.CEN"; }

    // A shop card of store 1 with the sample's number series.
    void addShop(Delivery delivery, const std::string& folder = "") {
        // Joining an empty name adds the trailing separator, so the registry gets its folder in
        // the form "…/AGENDA.CEN/".
        ShopRegistry registry((agendaFolder() / "").string(), reporter);
        ASSERT_EQ(registry.Load(), Outcome::Done);
        ShopCard card = NewShopCard(registry);
        ASSERT_EQ(card.NazevSoub, kShopFile);
        card.Nazev = kShopName;
        card.CisRady = "PA#YY#;";
        card.delivery = delivery;
        card.EmailAdr = "prodejna@example.cz";
        card.ExpSlozka = folder;
        card.stores = {{1, "Sklad 1"}};
        WriteShopCard(card, registry.mtProdejny(), true);
        ASSERT_EQ(registry.Save(), Outcome::Done);
    }

    // Reads the file itself, so it sees what was really saved and not what the wizard holds in
    // memory. The tests create one card, so record 0 is that card; with no card, at() throws.
    int lastTransferNumber() const {
        const MemTable registry = MemTable::fromFile(agendaFolder() / kRegistryFileName);
        return registry.records().at(0).asInteger("PoslIDExp");
    }

    // "PoslExpDat": where the next changes-only export starts.
    double changesOnlyDate() const {
        const MemTable registry = MemTable::fromFile(agendaFolder() / kRegistryFileName);
        return registry.records().at(0).asFloat("PoslExpDat");
    }
    // Needs a card saved by addShop. The change goes through edit and post on the first record,
    // and Save then writes it to the file.
    void setChangesOnlyDate(double date) {
        ShopRegistry registry((agendaFolder() / "").string(), reporter);
        ASSERT_EQ(registry.Load(), Outcome::Done);
        registry.mtProdejny().first();
        registry.mtProdejny().edit();
        registry.mtProdejny().field("PoslExpDat") = FieldValue(date);
        registry.mtProdejny().post();
        ASSERT_EQ(registry.Save(), Outcome::Done);
    }

    void writeFtpSettings(const velorin::test::FtpTestServer& server, const std::string& password,
                          const std::string& directory = "") {
        FtpSettings settings;
        settings.server = "127.0.0.1";
        settings.port = server.port();
        settings.user = server.user();
        settings.password = password;
        // An empty directory switches the folder option off, so the transfer uses the folder the
        // login starts in.
        settings.useDirectory = !directory.empty();
        settings.directory = directory;
        // The path comes from the context, so startWizard has to run before this helper.
        IniFile ini(context.settingsFile());
        // Without a credential store the password is kept scrambled.
        ASSERT_EQ(saveFtpSettings(ini, settings, nullptr).outcome, Outcome::Done);
    }

    // Starts the bridge as Money would and builds the wizard with the
    // program's own services: the FTP window and the configured mail command.
    void startWizard() {
        const fs::path money = root / "Money S3";
        // Each value stands between two marks of the same name, for example
        // "?AKTDATUMM=14.12.2026?AKTDATUMM". The year folder lies inside the agenda folder made by
        // SetUp.
        const std::string parameters =
            "?MAIN=" + money.string() + "?MAIN ?AKTROK=" + (agendaFolder() / "ROK.2026").string() +
            "?AKTROK ?MVERZE=17,100?MVERZE ?AKTDATUMM=14.12.2026?AKTDATUMM "
            "?AKTHESLO=heslo?AKTHESLO ?AKTJMENO=Novák?AKTJMENO ?AKTCFGNAME=Hlavní?AKTCFGNAME";
        StartupEnvironment environment;
        environment.programFolder = (root / "Velorin").string();
        environment.arguments = {parameters};
        environment.formats = RegionalFormats::czech();
        // Does nothing, so a test cannot open programs on the machine it runs on.
        environment.openInShell = [](const std::string&) {};
        environment.now = [] { return std::string("14.12.2026 10:00:00"); };
        // Fills the context, which everything built below reads, so it has to come first.
        ASSERT_EQ(CentralStartup(reporter).Initialise(environment, context), Outcome::Done)
            << ui.messageTexts().size();

        operations = std::make_unique<CentralBridgeOperations>(context, reporter, tables,
                                                               RegionalFormats::czech());
        form = std::make_unique<TfrmMain>(context, reporter, *operations, tables,
                                          RegionalFormats::czech());
        // The command is read from the settings once, at this point; a test that wants a mail
        // command must have written it already.
        mail = std::make_unique<CommandMailHandOver>(
            CommandMailHandOver::commandFromSettings(context.settingsFile()));
        DeliveryServices services;
        // The settings path and the parent form are looked up when the window is opened, so FTP
        // settings written after startWizard still take effect.
        services.ftp = [this](int mode, const std::string& localPath, bool allowCancel,
                              std::string& remoteName) {
            return RunFtpModule(mode, localPath, allowCancel, remoteName, context.settingsFile(),
                                reporter, nullptr, form.get());
        };
        services.mail = mail.get();
        services.setFinalInfoText = [this](const std::string& text) {
            // The label is emptied again by the end of the run, so the texts are kept here for the
            // test to compare.
            finalInfoTexts.push_back(text);
            form->lblFinalInfoText->setText(QString::fromStdString(text));
            // The run occupies the thread, so events are processed here to let the new text
            // appear.
            QApplication::processEvents();
        };
        operations->setDeliveryServices(services);
        form->fetchImportFileFromFtp = [this] { return operations->fetchImportFileFromFtp(); };
        form->ShowContext();
        form->show();
    }

    void next() { QTest::mouseClick(form->btnDalsi, Qt::LeftButton); }
    int page() const { return form->currentPage(); }
    std::string text(const QLabel* label) const { return label->text().toStdString(); }
    std::string lastMessage() const { return ui.messages.empty() ? "" : ui.messages.back().text; }

    // Welcome → choice → export options → run page.
    void toRunPage() {
        next();
        ASSERT_EQ(page(), TfrmMain::tsVyberOperace) << lastMessage();
        form->rbExport->click();
        ASSERT_EQ(form->grProdejny->rowCount(), 1);
        // The export needs a chosen shop, and row 0 is the only card.
        form->grProdejny->setCurrentCell(0, 0);
        next();
        ASSERT_EQ(page(), TfrmMain::tsExport) << lastMessage();
        EXPECT_EQ(form->lblExpNazevProdejny->text().toStdString(), kShopName);
        next();
        ASSERT_EQ(page(), TfrmMain::tsFinal) << lastMessage();
        // On the run page the same button reads "OK", so the next call to next() starts the export
        // itself.
        ASSERT_EQ(form->btnDalsi->text(), "OK");
    }

    // Valid only after an export has run, because the folder is taken from what that run left in
    // the context.
    fs::path lastExportFile() const { return fs::path(context.lastExportFolder) / "EXPFILE.S3C"; }

    velorin::testing::TempFolder rootFolder{"vlr-delivery-"};
    // Initialised from rootFolder, so it must stay declared after it.
    fs::path root = rootFolder.path();
    velorin::test::ScriptedUserInterface ui;
    Reporter reporter{"", ui};
    CentralContext context;
    MoneyTableSet tables{3};
    std::unique_ptr<CentralBridgeOperations> operations;
    std::unique_ptr<CommandMailHandOver> mail;
    // Declared after the context, tables, operations and mail, and therefore destroyed before
    // them.
    std::unique_ptr<TfrmMain> form;
    std::vector<std::string> finalInfoTexts;
};

TEST_F(DeliveryWizardTest, EmailDeliveryHandsTheCopiedFileToTheMailCommand) {
    addShop(Delivery::Email);
    const fs::path scripts = root / "mail";
    fs::create_directories(scripts);
    const velorin::test::RecordingMailCommand recorder(scripts);
    {
        // Written straight into the agenda's settings file, because the context that knows its
        // path is not filled until startWizard.
        IniFile ini(agendaFolder() / "VlrCSet.ini");
        ini.WriteString(kMailSettingsSection, kMailCommandKey, recorder.command());
    }
    startWizard();
    toRunPage();
    next();

    EXPECT_EQ(page(), TfrmMain::tsFinal);
    ASSERT_EQ(text(form->lblVysledekNadpis), kSuccess) << lastMessage();
    EXPECT_EQ(text(form->lblVysledekText1).rfind("Celkový počet vyexportovaných zásob: ", 0), 0u);
    EXPECT_EQ(text(form->lblVysledekText2),
              "Byl vytvořen přenosový soubor a připojen jako příloha k e-mailu.");
    EXPECT_EQ(text(form->lblVysledekText3),
              "Upozornění: vlastní odeslání e-mailu je již v režii konkrétního poštovního "
              "programu, který používáte.");
    // Exactly one text was shown during the run, and the label is empty afterwards, so the hint
    // lasts only while the mail program is being started.
    EXPECT_EQ(finalInfoTexts, std::vector<std::string>{
                                  "Počkejte nyní na zobrazení okna e-mailového klienta a zprávu "
                                  "odešlete běžným způsobem..."});
    EXPECT_TRUE(form->lblFinalInfoText->text().isEmpty());
    // A finished run cannot be repeated or stepped back from; only closing is left.
    EXPECT_FALSE(form->btnDalsi->isEnabled());
    EXPECT_FALSE(form->btnZpet->isEnabled());
    EXPECT_TRUE(form->btnZavrit->isEnabled());
    EXPECT_TRUE(ui.messages.empty()) << lastMessage();
    EXPECT_EQ(lastTransferNumber(), 1);
    // Delivered: the next changes-only export starts from today.
    EXPECT_DOUBLE_EQ(changesOnlyDate(), DateNumbers::datePart(DateNumbers::now()));

    // The mail program runs detached; give it a bounded time to record.
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorder.ran(); }, 10000));
    // The attachment is a copy in the temporary folder under the card's file name, while the
    // export itself is called EXPFILE.S3C. The byte comparison below ties the two together.
    const fs::path attachment = fs::path(context.tempFolder) / kShopFile;
    EXPECT_EQ(
        recorder.arguments(),
        (std::vector<std::string>{"--subject", "Aktualizační soubor pro prodejnu \"Prodejna Brno\"",
                                  "--attach", attachment.string(), "prodejna@example.cz"}));
    ASSERT_TRUE(fs::is_regular_file(attachment));
    EXPECT_EQ(readBytes(attachment), readBytes(lastExportFile()));
    const TransferArchive archive(attachment);
    // Opening the copy as an archive and finding the direction "CEN>PROD" in its definition shows
    // that it is a real transfer file from the central to a shop.
    EXPECT_NE(archive.read("Prenos.def").find("CEN>PROD"), std::string::npos);
}

TEST_F(DeliveryWizardTest, FtpDeliveryUploadsTheTransferFileUnderTheCardsName) {
    velorin::test::FtpTestServer server;
    ASSERT_TRUE(server.running()) << server.error();
    addShop(Delivery::Ftp);
    startWizard();
    // The wizard is already running, yet the settings count, because they are read when the FTP
    // window opens.
    writeFtpSettings(server, server.password());
    toRunPage();
    {
        // Needs no callback: the upload runs without a click. The block ends the driver's timers
        // as soon as the run is over.
        FtpWindowDriver driver;
        next();
    }

    ASSERT_EQ(text(form->lblVysledekNadpis), kSuccess) << lastMessage();
    EXPECT_EQ(text(form->lblVysledekText2),
              "Byl vytvořen přenosový soubor s názvem " + std::string(kShopFile));
    EXPECT_EQ(text(form->lblVysledekText3), "Přenosový soubor byl umístěn na FTP server.");
    // On the server the file carries the card's name, not the local EXPFILE.S3C.
    const fs::path uploaded = server.root() / kShopFile;
    ASSERT_TRUE(fs::is_regular_file(uploaded));
    EXPECT_EQ(readBytes(uploaded), readBytes(lastExportFile()));
    EXPECT_FALSE(form->btnDalsi->isEnabled());
    EXPECT_TRUE(ui.messages.empty()) << lastMessage();
    EXPECT_EQ(lastTransferNumber(), 1);
}

// A refused login and a server folder the account may not enter both end
// the run as not completed, with the card already counting the transfer file.
TEST_F(DeliveryWizardTest, AFailedUploadLeavesTheRunRepeatableWithTheCardAdvanced) {
    struct Case {
        const char* name;
        bool wrongPassword;
        const char* directory;
    };
    for (const Case& c :
         {Case{"wrong password", true, ""}, Case{"denied folder", false, "/prenos"}}) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh central with the card's counter at its start. The old
        // messages are cleared too, so lastMessage can only come from this round.
        TearDown();
        ui.clearRecords();
        SetUp();
        velorin::test::FtpTestServerOptions options;
        options.deniedDirs = {"prenos"};
        velorin::test::FtpTestServer server(options);
        ASSERT_TRUE(server.running()) << server.error();
        // The folder has to exist on the server, so that the second case fails because entry is
        // denied and not because the folder is missing.
        server.putFile("prenos/jiny.S3C", "x");
        addShop(Delivery::Ftp);
        // The last file that reached the shop was made on 1 December.
        const double delivered = *DateNumbers::fromDate(2026, 12, 1);
        // Sets a date other than today's, so an untouched value can be told from one the run has
        // moved.
        setChangesOnlyDate(delivered);
        startWizard();
        writeFtpSettings(server, c.wrongPassword ? "jine-heslo" : server.password(), c.directory);
        toRunPage();
        {
            FtpWindowDriver driver;
            next();
        }

        EXPECT_EQ(page(), TfrmMain::tsFinal);
        EXPECT_EQ(text(form->lblVysledekNadpis), kFailure);
        EXPECT_TRUE(text(form->lblVysledekText1).empty());
        EXPECT_TRUE(text(form->lblVysledekText2).empty());
        EXPECT_TRUE(text(form->lblVysledekText3).empty());
        // Unlike after a success, OK and Back stay enabled, so the user can run the export again
        // or return to the options.
        EXPECT_TRUE(form->btnDalsi->isEnabled());
        EXPECT_EQ(form->btnDalsi->text(), "OK");
        EXPECT_TRUE(form->btnZpet->isEnabled());
        EXPECT_TRUE(form->btnZavrit->isEnabled());
        EXPECT_EQ(lastMessage(), "Při nahrávání souboru " + lastExportFile().string() +
                                     " na FTP server (soubor " + kShopFile + ") došlo k chybě.");
        // The number grows when the file is made and not when it arrives, so it is 1 even though
        // the upload failed.
        EXPECT_EQ(lastTransferNumber(), 1);
        // The file never reached the shop: the next changes-only export still
        // starts from the last delivered file, so it carries these changes too.
        EXPECT_DOUBLE_EQ(changesOnlyDate(), delivered);
        EXPECT_TRUE(fs::is_regular_file(lastExportFile()));
        EXPECT_FALSE(fs::exists(server.root() / kShopFile));
        EXPECT_FALSE(fs::exists(server.root() / "prenos" / kShopFile));
        // Destroys the form while this round's server still exists. The TearDown that follows
        // finds an empty pointer, and resetting it again does nothing.
        form.reset();
    }
}

TEST_F(DeliveryWizardTest, FetchWithoutFtpSettingsOnlyTellsHowToSetThemUp) {
    addShop(Delivery::Ftp);
    startWizard();
    next();
    ASSERT_EQ(page(), TfrmMain::tsVyberOperace);
    ASSERT_TRUE(form->rbImport->isChecked());
    // Only a marker text: it must still be there afterwards, which shows that the failed fetch
    // left the field alone.
    form->edtImpSoubor->setText("/data/prodejna.S3P");
    QTest::mouseClick(form->btnZFTP, Qt::LeftButton);

    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "Chcete-li s prodejnou komunikovat pomocí internetového FTP serveru, je nutné "
              "nejprve nastavit logovací jméno a heslo. Zvolte [Opravit] a na kartě prodejny "
              "klepněte na tlačítko [Nastavení FTP].");
    EXPECT_EQ(ui.messages[0].type, MessageBoxType::Information);
    EXPECT_EQ(form->edtImpSoubor->text(), "/data/prodejna.S3P");
    EXPECT_EQ(page(), TfrmMain::tsVyberOperace);
    // No temporary download was created, so the missing settings were noticed before any transfer
    // began.
    EXPECT_TRUE(fs::is_empty(context.tempFolder));
}

TEST_F(DeliveryWizardTest, FetchDownloadsTheChosenFileAndTriesToPreviewIt) {
    velorin::test::FtpTestServer server;
    ASSERT_TRUE(server.running()) << server.error();
    server.putFile("PRENOS1.S3P", "soubor z prodejny");
    // A file for the other direction. The window must not offer it, which the check of the offered
    // names relies on.
    server.putFile("JINY.S3C", "jiný směr");
    addShop(Delivery::Ftp);
    startWizard();
    writeFtpSettings(server, server.password());
    next();
    ASSERT_EQ(page(), TfrmMain::tsVyberOperace);
    form->edtImpSoubor->setText("/data/prodejna.S3P");

    // "Storno" in the list: nothing fetched, nothing pressed.
    {
        // The callback cancels on the list page, so connection and listing have already succeeded
        // and only the choice is missing.
        FtpWindowDriver driver(
            [](TfrmFtpModul& frm) { QTest::mouseClick(frm.btnSeznamStorno, Qt::LeftButton); });
        QTest::mouseClick(form->btnZFTP, Qt::LeftButton);
        EXPECT_TRUE(driver.driven());
    }
    EXPECT_EQ(form->edtImpSoubor->text(), "/data/prodejna.S3P");
    EXPECT_TRUE(ui.messages.empty()) << lastMessage();
    EXPECT_FALSE(fs::exists(fs::path(context.tempFolder) / "tmp1.s3p"));

    // Picking the shop's file downloads it and presses "Další >"; the field
    // shows the download while the preview reads it.
    std::vector<std::string> fieldAtMessage;
    // Records the field at the moment of each message, since its text is put back before the click
    // returns and could not be seen later.
    ui.onMessage = [&](const velorin::test::ScriptedUserInterface::Message&) {
        fieldAtMessage.push_back(form->edtImpSoubor->text().toStdString());
    };
    // The same file is fetched twice and the local names count up from tmp1 to tmp2, so the second
    // download does not overwrite the first.
    for (const char* local : {"tmp1.s3p", "tmp2.s3p"}) {
        SCOPED_TRACE(local);
        ui.clearRecords();
        fieldAtMessage.clear();
        std::vector<std::string> offered;
        {
            FtpWindowDriver driver([&](TfrmFtpModul& frm) {
                // Copies the names while the window is open, because the list is out of reach once
                // the click has returned.
                for (int row = 0; row < frm.grList->rowCount(); ++row) {
                    offered.push_back(frm.grList->item(row, 0)->text().toStdString());
                }
                frm.grList->setCurrentCell(0, 0);
                QTest::mouseClick(frm.btnSeznamOK, Qt::LeftButton);
            });
            QTest::mouseClick(form->btnZFTP, Qt::LeftButton);
            EXPECT_TRUE(driver.driven());
        }
        EXPECT_EQ(offered, std::vector<std::string>{"PRENOS1.S3P"});
        const fs::path downloaded = fs::path(context.tempFolder) / local;
        EXPECT_EQ(readBytes(downloaded), "soubor z prodejny");
        // The download is no transfer file, so its preview fails: the wizard
        // stays and the field gets its earlier text back.
        EXPECT_FALSE(lastMessage().empty());
        // The path seen at the last message is the download, while the field checked below holds
        // the earlier text: it was swapped in for the preview only.
        EXPECT_EQ(fieldAtMessage.back(), downloaded.string());
        EXPECT_EQ(page(), TfrmMain::tsVyberOperace);
        EXPECT_EQ(form->edtImpSoubor->text(), "/data/prodejna.S3P");
        EXPECT_TRUE(form->btnDalsi->isEnabled());
        // The log entry shows that the preview of the import was really started, so the failure
        // comes from the file's content and not from a skipped step.
        EXPECT_NE(reporter.logText().find("IMPORT prodejek z prodejny na skladovou centrálu"),
                  std::string::npos);
    }
    // The shop's file stays on the server until an import succeeds.
    EXPECT_TRUE(fs::exists(server.root() / "PRENOS1.S3P"));
}

}  // namespace
}  // namespace velorin::central::test
