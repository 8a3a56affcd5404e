// The installation set made by `cmake --install`, a Money installation made
// by money-admin and Money's setup file under an injected root list: the
// installer's window finds the folder, records it and runs the real setup
// programs, which install both modules; the installed central bridge then
// runs an export in that installation, and a second setup run upgrades in
// place.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "common/forms/QtTestSupport.h"
#include "common/forms/ScriptedDialogs.h"
#include "common/text/Codec.h"
#include "installer/MoneySetupSearch.h"
#include "installer/RunAndWait.h"
#include "installer/forms/TfrmMain.h"
#include "installer/forms/TfrmSlozkaMoney.h"
#include "support/TempFolder.h"
#include "support/ToolRun.h"

namespace velorin::installer {
namespace {

namespace fs = std::filesystem;
using velorin::testing::readBytes;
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
        admin({"init", money.string()});
        admin(
            {"agenda", money.string(), "--code", "CEN", "--name", "Sklad Čechy", "--year", "2026"});
        admin({"user", money.string(), "--name", "Novák", "--password", "heslo"});
        // Money's setup file on the second root only.
        const fs::path setupIni =
            folder / "disk2" / "Program Files" / "CIGLER SOFTWARE" / "Common Files" / "setup.ini";
        fs::create_directories(setupIni.parent_path());
        writeBytes(setupIni, "[InstParams]\r\nLocalPath=" + money.string() + "/\r\n");
        fs::create_directories(folder / "disk1");
    }

    void admin(const std::vector<std::string>& arguments) {
        QStringList list;
        for (const auto& argument : arguments) {
            list << QString::fromStdString(argument);
        }
        const ProcessRun result = run(QString(VELORIN_BIN_DIR) + "/money-admin", list);
        ASSERT_TRUE(result.finished && result.exitCode == 0) << result.output;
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
};

TEST_F(InstallerEndToEnd, TheInstallPrefixIsTheInstallationSet) {
    for (const char* file : {"insvlr", "velsetc", "velsetp", "vlrcen", "build",
                             "PrintFrm/_PROTOKOL.PTS", "napoveda/pgMain.htm"}) {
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

    installThroughTheWindow(Module::Shop);
    EXPECT_EQ(fs::exists(money / "vlrprod"), fs::exists(set / "vlrprod"));
    EXPECT_EQ(fs::exists(money / "vlrprun"), fs::exists(set / "vlrprun"));

    // The installed central bridge exports for a shop in this installation.
    const fs::path agenda = money / "DATA" / "AGENDA.CEN";
    const fs::path year = agenda / "ROK.2026";
    admin({"sample", "central", agenda.string(), "--stores", "1", "--cards", "20", "--addresses",
           "3", "--seed", "3"});
    const fs::path shopFolder = folder / "Prodejna";
    fs::create_directories(shopFolder);
    const ProcessRun registered =
        run(QString(VELORIN_BIN_DIR) + "/vlrreg",
            {q(agenda), "--year-dir", q(year), "--password", "heslo", "add", "--name", "Prodejna",
             "--stores", "1", "--series", "PA#YY#;", "--folder", q(shopFolder)});
    ASSERT_TRUE(registered.finished && registered.exitCode == 0) << registered.output;
    const fs::path bridgeFolder = money / "VLN_CEN";
    writeBytes(bridgeFolder / "~param1", "[MAIN]\r\nPARAM=?/IDPRODEJNY=1?/IDPRODEJNY\r\n");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("VELORIN_AUTOCLOSE_SECONDS", "0");
    const ProcessRun exported = run(
        q(bridgeFolder / "vlrcen"),
        {"?MAIN=" + q(money) + "?MAIN", "?AKTROK=" + q(year) + "?AKTROK", "?MVERZE=17,100?MVERZE",
         "?AKTDATUMM=14.12.2026?AKTDATUMM", "?AKTHESLO=heslo?AKTHESLO", "?AKTJMENO=Novák?AKTJMENO",
         "?AKTCFGNAME=Hlavní?AKTCFGNAME", "?/AUTOEXPIMP=~param1?/AUTOEXPIMP"},
        environment);
    ASSERT_TRUE(exported.finished);
    EXPECT_EQ(exported.exitCode, 0)
        << exported.output << fromWin1250(readBytes(money / "VlrCLog.txt"));
    EXPECT_TRUE(fs::exists(shopFolder / "PRENOSP1.S3C"));
    EXPECT_TRUE(fs::exists(bridgeFolder / "LastExp" / "EXPFILE.S3C"));

    // A second run of the setup program upgrades in place and keeps what the
    // bridge made.
    const fs::path settings = bridgeFolder / "Setting" / "Hlavní.ini";
    writeBytes(settings, "[PRINTCEN]\r\nFRMName1=\"MUJ\"\r\n");
    const std::string lastExport = readBytes(bridgeFolder / "LastExp" / "EXPFILE.S3C");
    const std::string registry = readBytes(agenda / "VlrProdC.tld");
    const ProcessRun upgrade = run(q(set / "velsetc"), {"--unattended"});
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
