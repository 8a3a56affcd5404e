// The installation set made by `cmake --install`, a Money installation made
// by money-admin and Money's setup file under an injected root list: the
// installer's window finds the folder, records it and runs the real setup
// programs, which install both modules; the installed central bridge then
// runs an export in that installation, a second setup run upgrades in place,
// and the installed launchers run a shop's transfers as a scheduler would.
#include <gtest/gtest.h>

#include <QDate>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <signal.h>
#include <sys/types.h>

#include "common/forms/LinkLabel.h"
#include "common/forms/QtTestSupport.h"
#include "installer/MoneySetupSearch.h"
#include "installer/RunAndWait.h"
#include "installer/forms/TfrmMain.h"
#include "installer/forms/TfrmSlozkaMoney.h"
#include "launcher/forms/LauncherProgram.h"
#include "launcher/forms/TfrmHeslo.h"
#include "launcher/forms/TfrmMain.h"
#include "support/BridgeRun.h"
#include "support/ScriptedDialogs.h"
#include "support/StandInMoney.h"
#include "support/TempFolder.h"
#include "support/ToolRun.h"

namespace velorin::installer {
namespace {

namespace fs = std::filesystem;
using velorin::testing::moneyAdmin;
using velorin::testing::readBytes;
using velorin::testing::readLog;
using velorin::testing::TempFolder;
using velorin::testing::writeBytes;

using ProcessRun = velorin::testing::ToolRun;

ProcessRun run(const QString& program, const QStringList& arguments,
               QProcessEnvironment environment = QProcessEnvironment::systemEnvironment()) {
    return velorin::testing::runTool(program, arguments,
                                     {.environment = environment, .timeoutMs = 180000});
}

QString q(const fs::path& path) {
    return QString::fromStdString(path.string());
}

class InstallerEndToEnd : public ::testing::Test {
  protected:
    // One installation set for all the tests, as `cmake --install` makes it.
    static void SetUpTestSuite() {
        setFolder = new TempFolder;
        const ProcessRun install = run(VELORIN_CMAKE_COMMAND, {"--install", VELORIN_BUILD_ROOT,
                                                               "--prefix", q(setFolder->path())});
        installOutput = new std::string(install.finished && install.exitCode == 0
                                            ? std::string()
                                            : "cmake --install failed: " + install.output);
    }
    static void TearDownTestSuite() {
        delete setFolder;
        delete installOutput;
    }

    void SetUp() override {
        ASSERT_EQ(*installOutput, "");
        fs::remove(set / "insvlr.ini");
        velorin::testing::makeSampleCentral(folder.path(), emptyCentral());
        // Money's setup file on the second root only.
        const fs::path setupIni =
            folder / "disk2" / "Program Files" / "CIGLER SOFTWARE" / "Common Files" / "setup.ini";
        fs::create_directories(setupIni.parent_path());
        writeBytes(setupIni, "[InstParams]\r\nLocalPath=" + money.string() + "/\r\n");
        fs::create_directories(folder / "disk1");
    }

    // The central agenda with its user, without sample data.
    velorin::testing::SampleCentralOptions emptyCentral() const {
        velorin::testing::SampleCentralOptions central;
        central.programFolder = money.filename().string();
        central.year = year;
        central.users = {{"Novák", "heslo"}};
        central.sample = false;
        return central;
    }

    // The central's sample stock and the card of the shop "Prodejna", whose
    // transfer files (with the address book) go to shopFolder.
    void prepareCentralWithAShop() {
        velorin::testing::SampleCentralOptions central = emptyCentral();
        central.stores = 1;
        central.cards = 20;
        central.addresses = 3;
        central.seed = 3;
        velorin::testing::addSampleCentralData(
            velorin::testing::sampleCentralIn(folder.path(), central), central);
        velorin::testing::addShopCard(agenda, agenda / ("ROK." + year), "heslo",
                                      {"Prodejna", "1", shopFolder, true});
    }

    // Clicks the module's link in the installer's window and confirms the
    // folder it offers; the setup program runs for real, without windows.
    QString installThroughTheWindow(Module module) {
        qputenv(kSearchRootsVariable, QByteArray::fromStdString((folder / "disk1").string() + ":" +
                                                                (folder / "disk2").string()));
        qputenv("VELORIN_SETUP_UNATTENDED", "1");
        ScriptedDialogs dialogs;
        QString offered;
        InstallerEnvironment environment;
        environment.installerFolder = set;
        environment.searchRoots = SearchRootsFromEnvironment();
        environment.dialogs = &dialogs;
        environment.runAndWait = [](const std::string& program) {
            return RunAndWait(program, {}, [] { QApplication::processEvents(); });
        };
        environment.endProgram = [] {};
        environment.prepareFolderDialog = [&](TfrmSlozkaMoney&) {
            dialogs.modalActions.push_back([&](QDialog& shown) {
                auto& frm = dynamic_cast<TfrmSlozkaMoney&>(shown);
                offered = frm.edtSlozkaMoney->text();
                QTest::mouseClick(frm.btnOK, Qt::LeftButton);
            });
        };
        TfrmMain frm(environment);
        frm.show();
        frm.InstallModule(module);
        qunsetenv("VELORIN_SETUP_UNATTENDED");
        qunsetenv(kSearchRootsVariable);
        EXPECT_TRUE(dialogs.texts(ScriptedDialogs::Kind::Message).empty());
        return offered;
    }

    static inline TempFolder* setFolder = nullptr;
    static inline std::string* installOutput = nullptr;
    TempFolder folder;
    fs::path set = setFolder->path();
    fs::path money = folder / "Money";
    std::string year = std::to_string(QDate::currentDate().year());
    fs::path agenda = money / "DATA" / "AGENDA.CEN";
    fs::path shopFolder = folder / "Prodejna";
};

TEST_F(InstallerEndToEnd, TheInstallPrefixIsTheInstallationSet) {
    for (const char* file :
         {"insvlr", "velsetc", "velsetp", "vlrcen", "build", "PrintFrm/_PROTOKOL.PTS",
          "napoveda/insvlr/pgMain.htm", "napoveda/vlrcen/pgKartaProd.htm",
          "napoveda/vlrprod/pgMain.htm", "napoveda/vlrprun/pgMain.htm", "insmon.html"}) {
        EXPECT_TRUE(fs::is_regular_file(set / file)) << file;
    }
    EXPECT_EQ(InstallerCaption(set), QString("Instalace - Build ") + PROJECT_VERSION_TEXT);
}

TEST_F(InstallerEndToEnd, BothModulesInstallThroughTheInstallerAndTheBridgeRunsFromThere) {
    EXPECT_EQ(installThroughTheWindow(Module::Central).toStdString(), money.string() + "/");
    EXPECT_EQ(readBytes(set / "insvlr.ini"), "[MAIN]\r\nMoneyPath=" + money.string() + "\r\n");
    ASSERT_TRUE(fs::is_regular_file(money / "VLN_CEN" / "vlrcen"));
    for (const char* shipped : {"_PROTOKOL.PTS", "_#P_UPDADR.def", "_#P_NOUPDADR.def"}) {
        EXPECT_TRUE(fs::is_regular_file(money / "VLN_CEN" / "PrintFrm" / shipped)) << shipped;
    }
    EXPECT_EQ(fs::exists(money / "vlrcrun"), fs::exists(set / "vlrcrun"));
    // The bridge's help and its start page beside it, as its start-up finds them.
    for (const char* page : {"napoveda/vlrcen/pgMain.htm", "napoveda/vlrcen/pgKartaProd.htm",
                             "napoveda/vlrcen/velorin.css", "insmon.html"}) {
        EXPECT_TRUE(fs::is_regular_file(money / "VLN_CEN" / page)) << page;
    }

    installThroughTheWindow(Module::Shop);
    EXPECT_EQ(fs::exists(money / "vlrprod"), fs::exists(set / "vlrprod"));
    EXPECT_EQ(fs::exists(money / "vlrprun"), fs::exists(set / "vlrprun"));
    for (const char* page :
         {"napoveda/vlrprod/pgMain.htm", "napoveda/vlrprun/pgMain.htm",
          "napoveda/vlrprun/velorin.css", "insmon.html", "translations/qtbase_cs.qm"}) {
        EXPECT_TRUE(fs::is_regular_file(money / page)) << page;
    }

    // The installed central bridge exports for a shop in this installation.
    prepareCentralWithAShop();
    ASSERT_FALSE(HasFatalFailure());
    const fs::path bridgeFolder = money / "VLN_CEN";
    const ProcessRun exported =
        velorin::testing::RunBridgeUnattended({.program = bridgeFolder / "vlrcen",
                                               .parameterFolder = bridgeFolder,
                                               .moneyFolder = money,
                                               .yearFolder = agenda / ("ROK." + year)},
                                              "~param1", "?/IDPRODEJNY=1?/IDPRODEJNY");
    ASSERT_TRUE(exported.finished);
    EXPECT_EQ(exported.exitCode, 0) << exported.output << readLog(money / "VlrCLog.txt");
    EXPECT_TRUE(fs::exists(shopFolder / "PRENOSP1.S3C"));
    EXPECT_TRUE(fs::exists(bridgeFolder / "LastExp" / "EXPFILE.S3C"));

    // A second run of the setup program, unattended on a machine without a
    // display, upgrades in place and keeps what the bridge made.
    const fs::path settings = bridgeFolder / "Setting" / "Hlavní.ini";
    writeBytes(settings, "[PRINTCEN]\r\nFRMName1=\"MUJ\"\r\n");
    const std::string lastExport = readBytes(bridgeFolder / "LastExp" / "EXPFILE.S3C");
    const std::string registry = readBytes(agenda / "VlrProdC.tld");
    const ProcessRun upgrade = run(q(set / "velsetc"), {"--unattended"},
                                   velorin::testing::headlessRunEnvironment(folder / "Docs"));
    ASSERT_TRUE(upgrade.finished);
    EXPECT_EQ(upgrade.exitCode, 0) << upgrade.output;
    EXPECT_NE(upgrade.output.find("Modul [Skladová centrála] byl nainstalován do složky"),
              std::string::npos)
        << upgrade.output;
    EXPECT_EQ(readBytes(settings), "[PRINTCEN]\r\nFRMName1=\"MUJ\"\r\n");
    EXPECT_EQ(readBytes(bridgeFolder / "LastExp" / "EXPFILE.S3C"), lastExport);
    EXPECT_EQ(readBytes(agenda / "VlrProdC.tld"), registry);
    EXPECT_TRUE(fs::exists(money / "VlrCLog.txt"));
}

// A shop's day from cron in the Money folder the installer filled, every
// program started from there without a display: the installed central
// launcher exports for the shop (password from an owner-only file), the
// installed shop launcher's bridge imports that file into the shop's agenda
// and exports the shop's sales, and the central books them; each run ends
// with 0.
TEST_F(InstallerEndToEnd, TheInstalledLaunchersRunAShopsTransfersFromTheMoneyFolder) {
    installThroughTheWindow(Module::Central);
    installThroughTheWindow(Module::Shop);
    for (const char* program : {"vlrcrun", "VLN_CEN/vlrcen", "vlrprun", "vlrprod"}) {
        ASSERT_TRUE(fs::is_regular_file(money / program)) << program;
    }
    prepareCentralWithAShop();
    moneyAdmin({"agenda", money.string(), "--code", "PRO", "--name", "Prodejna", "--year", year,
                "--shop"});
    ASSERT_FALSE(HasFatalFailure());
    const fs::path passwordFile = folder / "heslo";
    writeBytes(passwordFile, "heslo\n");
    fs::permissions(passwordFile, fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace);
    const QProcessEnvironment environment =
        velorin::testing::headlessRunEnvironment(folder / "Docs");
    const auto launch = [&](const char* launcher, const std::vector<std::string>& arguments) {
        return velorin::testing::runProgram(
            money / launcher, arguments,
            {.workingFolder = money, .environment = environment, .timeoutMs = 180000});
    };

    const ProcessRun exported = launch("vlrcrun", {"/AGENDA", "CEN", "/ROK", "#A#", "/HESLOSOUBOR",
                                                   passwordFile.string(), "/IDPRODEJNY", "1"});
    ASSERT_TRUE(exported.finished);
    EXPECT_EQ(exported.exitCode, 0) << exported.output << readLog(money / "VlrCLog.txt");
    const fs::path transferFile = shopFolder / "PRENOSP1.S3C";
    ASSERT_TRUE(fs::exists(transferFile));

    const fs::path shop = money / "DATA" / "AGENDA.PRO";
    ASSERT_EQ(velorin::testing::tableRowCount(shop / "SKSEZZAS"), 0u);
    const ProcessRun imported = launch("vlrprun", {"/AGENDA", "PRO", "/ROK", year, "/HESLO",
                                                   "heslo", "/ISOUBOR", transferFile.string()});
    ASSERT_TRUE(imported.finished);
    EXPECT_EQ(imported.exitCode, 0) << imported.output << readLog(money / "VlrPLog.txt");
    EXPECT_GT(velorin::testing::tableRowCount(shop / "SKSEZZAS"), 0u);

    moneyAdmin({"sample", "shop", shop.string(), "--receipts", "10", "--cash-documents", "2",
                "--seed", "2"});
    const fs::path outbox = folder / "Centrala";
    fs::create_directories(outbox);
    const ProcessRun sales =
        launch("vlrprun", {"/AGENDA", "PRO", "/ROK", year, "/HESLO", "heslo", "/EXPORT", "/ESOUBOR",
                           "PRODEJ.S3P", "/ESLOZKA", outbox.string() + "/"});
    ASSERT_TRUE(sales.finished);
    EXPECT_EQ(sales.exitCode, 0) << sales.output << readLog(money / "VlrPLog.txt");
    const fs::path salesFile = outbox / "PRODEJ.S3P";
    ASSERT_TRUE(fs::exists(salesFile));

    // The central books them through Money's import run, with the processing
    // configurations the setup program installed beside its bridge.
    const fs::path centralYear = agenda / ("ROK." + year);
    const std::size_t centralReceipts = velorin::testing::tableRowCount(centralYear / "SKSEZDOK");
    const ProcessRun booked =
        launch("vlrcrun", {"/AGENDA", "CEN", "/ROK", year, "/HESLOSOUBOR", passwordFile.string(),
                           "/ISOUBOR", salesFile.string(), "/DELETE"});
    ASSERT_TRUE(booked.finished);
    EXPECT_EQ(booked.exitCode, 0) << booked.output << readLog(money / "VlrCLog.txt");
    EXPECT_FALSE(fs::exists(salesFile));
    EXPECT_EQ(
        velorin::testing::tableRowCount(centralYear / "SKSEZDOK"),
        centralReceipts + velorin::testing::tableRowCount(shop / ("ROK." + year) / "SKSEZDOK"));
}

// The process of the installed program `program` that this test started,
// found by its executable; 0 when none runs.
pid_t runningProgram(const fs::path& program) {
    std::error_code ec;
    const fs::path wanted = fs::canonical(program, ec);
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code linkError;
        if (fs::read_symlink(entry.path() / "exe", linkError) == wanted && !linkError)
            return static_cast<pid_t>(std::stol(name));
    }
    return 0;
}

// A shop just installed by its setup program: the user starts the launcher,
// signs in and clicks "Spustit Velorin" in its menu, and the installed shop
// bridge comes up (its start lines in the log) in the folder the setup
// program made for it.
TEST_F(InstallerEndToEnd, AFreshShopStartsItsBridgeFromTheLaunchersMenu) {
    installThroughTheWindow(Module::Shop);
    ASSERT_TRUE(fs::is_regular_file(money / "vlrprod"));
    EXPECT_TRUE(fs::is_directory(money / "Vln_prod"));
    moneyAdmin({"agenda", money.string(), "--code", "PRO", "--name", "Prodejna", "--year", year,
                "--shop", "--last"});
    ASSERT_FALSE(HasFatalFailure());

    ScriptedDialogs dialogs;
    dialogs.modalActions.push_back([](QDialog& dialog) {
        auto& frm = dynamic_cast<launcher::TfrmHeslo&>(dialog);
        velorin::test::typeText(frm.edtHeslo, QStringLiteral("heslo"));
        QTest::mouseClick(frm.btnOK, Qt::LeftButton);
    });
    launcher::LauncherServices services;  // the real start of the bridge
    services.dialogs = &dialogs;
    QTimer user;
    user.setInterval(10);
    QObject::connect(&user, &QTimer::timeout, [&user] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* frm = dynamic_cast<launcher::TfrmMain*>(window); frm && frm->isVisible()) {
                user.stop();
                QTest::mouseClick(frm->lblSpustit, Qt::LeftButton);
                // A start that failed leaves the menu open; the user ends it.
                if (frm->isVisible())
                    frm->close();
            }
        }
    });
    user.start();
    EXPECT_EQ(
        launcher::RunLauncherProgram(launcher::LauncherKind::Shop, money.string(), {}, services),
        0);
    const std::vector<QString> shown = dialogs.texts(ScriptedDialogs::Kind::Message);
    EXPECT_TRUE(shown.empty()) << shown.front().toStdString();

    // The bridge waits in its wizard for the user; once it has written its
    // start lines it has come up, and the test ends it.
    std::string log;
    pid_t bridge = 0;
    for (int wait = 0; wait < 600; ++wait) {
        bridge = bridge ? bridge : runningProgram(money / "vlrprod");
        log = fs::exists(money / "VlrPLog.txt") ? readLog(money / "VlrPLog.txt") : "";
        if (log.find("Agenda: Prodejna (PRO)") != std::string::npos)
            break;
        QTest::qWait(100);
    }
    if (bridge == 0)
        bridge = runningProgram(money / "vlrprod");
    if (bridge != 0)
        ::kill(bridge, SIGKILL);
    EXPECT_NE(bridge, 0) << "the shop bridge runs";
    EXPECT_NE(log.find("Agenda: Prodejna (PRO)"), std::string::npos) << log;
    EXPECT_EQ(log.find("CHYBA"), std::string::npos) << log;
}

TEST_F(InstallerEndToEnd, ASetupProgramWithoutARecordedFolderInstallsNothing) {
    const ProcessRun setup = run(q(set / "velsetp"), {"--unattended"});
    ASSERT_TRUE(setup.finished);
    EXPECT_EQ(setup.exitCode, 1);
    EXPECT_NE(setup.output.find("není zapsána složka programu Money S3"), std::string::npos)
        << setup.output;
    writeBytes(set / "insvlr.ini", "[MAIN]\r\nMoneyPath=" + (folder / "disk1").string() + "\r\n");
    const ProcessRun notMoney = run(q(set / "velsetc"), {"--unattended"});
    EXPECT_EQ(notMoney.exitCode, 1);
    EXPECT_NE(notMoney.output.find("není soubor MonS3.ini"), std::string::npos) << notMoney.output;
    EXPECT_FALSE(fs::exists(folder / "disk1" / "VLN_CEN"));
}

}  // namespace
}  // namespace velorin::installer
