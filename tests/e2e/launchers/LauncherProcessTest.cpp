// Runs the real launchers as a scheduler would, in installations made by
// money-admin: vlrcrun with the real central bridge, vlrprun with a stand-in
// bridge that records how it was started.
#include <gtest/gtest.h>

#include <QDate>
#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/text/Codec.h"
#include "support/StandInMoney.h"
#include "support/TempFolder.h"
#include "support/ToolRun.h"

namespace {

namespace fs = std::filesystem;
using velorin::testing::buildProgram;
using velorin::testing::moneyAdmin;
using velorin::testing::readBytes;
using velorin::testing::tableRowCount;
using velorin::testing::writeBytes;

using ProcessRun = velorin::testing::ToolRun;

// Runs a program under the given environment instead of the test's own, with a limit of 120000 ms
// (two minutes), so that a launcher or bridge that hangs does not hold up the suite.
ProcessRun runProgram(const fs::path& program, const std::vector<std::string>& arguments,
                      const QProcessEnvironment& environment) {
    return velorin::testing::runProgram(program, arguments,
                                        {.environment = environment, .timeoutMs = 120000});
}

// Shared base of both launcher fixtures: an initialised Money folder inside a temporary folder,
// and an environment for runs without a display. It installs no program; the derived SetUp methods
// call this one first and then copy in what their launcher needs.
class LauncherProcessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The path is set first because the initialisation below and the helpers log(), vlrprun()
        // and vlrcrun() build on it.
        money = temp / "Money";
        moneyAdmin({"init", money.string()});
        environment = velorin::testing::headlessRunEnvironment(temp / "Docs");
    }

    // A program of the build, copied where the installer puts it.
    void install(const fs::path& from, const fs::path& to) {
        // copy_file does not create missing parent folders, and the central bridge goes into the
        // subfolder "VLN_CEN".
        fs::create_directories(to.parent_path());
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    }

    // Reads the file again at each call, so a test that starts several programs sees the log as
    // the latest run left it. The central runs are checked in "VlrCLog.txt", the shop runs in
    // "VlrPLog.txt".
    std::string log(const char* name) { return velorin::testing::readLog(money / name); }

    // Takes the environment as it stands at the call, so a test must insert its variables, such as
    // VELORIN_STANDIN_EXIT, before calling this.
    ProcessRun vlrprun(const std::vector<std::string>& arguments) {
        return runProgram(money / "vlrprun", arguments, environment);
    }

    velorin::testing::TempFolder temp;
    fs::path money;
    QProcessEnvironment environment;
};

// ---- the central launcher with the real central bridge ----

class CentralLauncherProcessTest : public LauncherProcessTest {
  protected:
    // The order matters: the base creates the Money installation, the sample central is built in
    // it, the shop's card is added to the agenda that this returns, and the programs come last.
    void SetUp() override {
        LauncherProcessTest::SetUp();
        // The current year is needed because some runs pass "#A#" instead of a year, and the
        // export test then expects this year in the log.
        year = std::to_string(QDate::currentDate().year());
        velorin::testing::SampleCentralOptions central;
        // Just the folder's name, "Money", since makeSampleCentral is given the parent folder;
        // together they lead to the installation made by the base.
        central.programFolder = money.filename().string();
        central.year = year;
        central.users = {{"Novák", "heslo"}};
        central.stores = 2;
        central.cards = 50;
        central.addresses = 5;
        central.seed = 3;
        agenda = velorin::testing::makeSampleCentral(temp.path(), central).agenda;
        shopFolder = temp / "Prodejna";
        // The "2" on the card is not the number the tests select the shop by: they pass
        // /IDPRODEJNY 1, and the file that arrives in shopFolder is "PRENOSP1.S3C".
        velorin::testing::addShopCard(agenda, agenda / ("ROK." + year), "heslo",
                                      {"Prodejna Brno", "2", shopFolder, true});
        // A fatal assertion inside a helper leaves just that helper, so SetUp has to ask here
        // whether the preparation failed before it goes on.
        ASSERT_FALSE(HasFatalFailure());
        install(buildProgram("vlrcrun"), money / "vlrcrun");
        // The central bridge lives one level below its launcher. The launcher looks for it there,
        // as the test that removes this file shows.
        install(buildProgram("vlrcen"), money / "VLN_CEN" / "vlrcen");
        // The import's settings files for Money's import run.
        fs::copy(buildProgram("PrintFrm"), money / "VLN_CEN" / "PrintFrm",
                 fs::copy_options::recursive);
    }

    ProcessRun vlrcrun(const std::vector<std::string>& arguments) {
        return runProgram(money / "vlrcrun", arguments, environment);
    }

    // Also the ending of the year folder's name: the data of this year is in agenda /
    // "ROK.<year>".
    std::string year;
    fs::path agenda;
    // The folder named on the shop's card; an export for shop 1 puts its file here.
    fs::path shopFolder;
};

TEST_F(CentralLauncherProcessTest, ANightlyExportDeliversTheShopsFileAndEndsWithZero) {
    const ProcessRun run =
        vlrcrun({"/AGENDA", "CEN", "/ROK", "#A#", "/HESLO", "heslo", "/IDPRODEJNY", "1"});
    // Fatal, because the exit code of a run that did not finish says nothing about the launcher.
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.output << log("VlrCLog.txt");
    EXPECT_TRUE(fs::exists(shopFolder / "PRENOSP1.S3C"));
    // The bridge read and deleted its parameter file; its log replaced the launcher's.
    EXPECT_FALSE(fs::exists(money / "VLN_CEN" / "~param1"));
    EXPECT_NE(log("VlrCLog.txt").find("Agenda: Sklad Čechy (CEN) Rok: " + year), std::string::npos);
    // The password was given on the command line, so this makes sure that it is not copied into
    // the log.
    EXPECT_EQ(log("VlrCLog.txt").find("heslo"), std::string::npos);
}

// A day's transfers from cron, both ways through the launchers and the real
// bridges: the central's export reaches the shop's folder, the shop imports
// it (/DELETE), sells, and exports its sales to the central's folder, and the
// central books them through Money's import run (/DELETE). Each run ends
// with 0 and leaves its transfer in the log.
TEST_F(CentralLauncherProcessTest, ADaysTransfersRunThroughBothLaunchers) {
    moneyAdmin({"agenda", money.string(), "--code", "PRO", "--name", "Prodejna Brno", "--year",
                year, "--shop"});
    install(buildProgram("vlrprun"), money / "vlrprun");
    // Unlike the central bridge, the shop bridge sits directly in the Money folder, beside its
    // launcher.
    install(buildProgram("vlrprod"), money / "vlrprod");
    const ProcessRun exported =
        vlrcrun({"/AGENDA", "CEN", "/ROK", year, "/HESLO", "heslo", "/IDPRODEJNY", "1"});
    // The rest of the day depends on this file, so a failed export ends the test here instead of
    // causing a chain of later failures.
    ASSERT_TRUE(exported.finished && exported.exitCode == 0)
        << exported.output << log("VlrCLog.txt");
    const fs::path file = shopFolder / "PRENOSP1.S3C";
    ASSERT_TRUE(fs::exists(file));

    const ProcessRun imported = vlrprun(
        {"/AGENDA", "PRO", "/ROK", year, "/HESLO", "heslo", "/ISOUBOR", file.string(), "/DELETE"});
    ASSERT_TRUE(imported.finished);
    EXPECT_EQ(imported.exitCode, 0) << imported.output << log("VlrPLog.txt");
    // The missing file is the effect of /DELETE: the import removes its source after a successful
    // run.
    EXPECT_FALSE(fs::exists(file));
    const fs::path shop = money / "DATA" / "AGENDA.PRO";
    // The settings file is in Windows-1250, so it is converted before the search, which also keeps
    // the failure message readable.
    const std::string settings = velorin::fromWin1250(readBytes(shop / "VlrPSet.ini"));
    EXPECT_NE(settings.find("IDPoslImpPrenosu=1"), std::string::npos) << settings;
    EXPECT_NE(log("VlrPLog.txt").find("Požadovaná operace proběhla úspěšně."), std::string::npos);

    // The shop's day of sales goes to the central's folder.
    moneyAdmin({"sample", "shop", shop.string(), "--receipts", "12", "--cash-documents", "2",
                "--seed", "5"});
    const fs::path outbox = temp / "Centrala-vstup";
    fs::create_directories(outbox);
    const ProcessRun sent = vlrprun({"/AGENDA", "PRO", "/ROK", year, "/HESLO", "heslo", "/EXPORT",
                                     "/ESOUBOR", "PRODEJ.S3P", "/ESLOZKA", outbox.string()});
    ASSERT_TRUE(sent.finished);
    EXPECT_EQ(sent.exitCode, 0) << sent.output << log("VlrPLog.txt");
    const fs::path sales = outbox / "PRODEJ.S3P";
    ASSERT_TRUE(fs::exists(sales)) << log("VlrPLog.txt");

    // The central books them unattended.
    const ProcessRun booked = vlrcrun(
        {"/AGENDA", "CEN", "/ROK", year, "/HESLO", "heslo", "/ISOUBOR", sales.string(), "/DELETE"});
    ASSERT_TRUE(booked.finished);
    EXPECT_EQ(booked.exitCode, 0) << booked.output << log("VlrCLog.txt");
    EXPECT_FALSE(fs::exists(sales));
    const fs::path centralYear = agenda / ("ROK." + year);
    // No count is taken before the booking, so the comparison relies on a central that starts
    // without rows in this table. Sample data that filled it would need the earlier count added.
    EXPECT_EQ(tableRowCount(centralYear / "SKSEZDOK"),
              tableRowCount(shop / ("ROK." + year) / "SKSEZDOK"));
    // Two matches the "--cash-documents 2" of the shop's sample sales above; change the two
    // numbers together.
    EXPECT_EQ(tableRowCount(centralYear / "SZOBDOKL"), 2u);
    EXPECT_NE(log("VlrCLog.txt").find("Požadovaná operace proběhla úspěšně."), std::string::npos)
        << log("VlrCLog.txt");
    EXPECT_EQ(log("VlrCLog.txt").find("heslo"), std::string::npos);
}

// The status tells the scheduler who failed: 1 comes from the bridge and is passed on unchanged,
// while the launcher's own failures end with 2.
TEST_F(CentralLauncherProcessTest, TheBridgesErrorStatusReachesTheScheduler) {
    // No shop 7: the bridge reports an error and ends with 1.
    const ProcessRun run =
        vlrcrun({"/AGENDA", "CEN", "/ROK", year, "/HESLO", "heslo", "/IDPRODEJNY", "7"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1) << run.output << log("VlrCLog.txt");
    EXPECT_FALSE(fs::exists(shopFolder / "PRENOSP1.S3C"));
}

TEST_F(CentralLauncherProcessTest, APasswordFileReadableByOthersIsRefused) {
    const fs::path file = temp / "heslo";
    writeBytes(file, "heslo\n");
    // With replace, the mode becomes exactly these bits, 0400 + 0200 + 0004 = 0604, whatever the
    // umask gave the new file.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read,
                    fs::perm_options::replace);
    const std::vector<std::string> arguments = {"/AGENDA",      "CEN",         "/ROK",        "#A#",
                                                "/HESLOSOUBOR", file.string(), "/IDPRODEJNY", "1"};
    // The same arguments are used for both runs and just the file's mode changes in between, so
    // the second run's success shows that the mode was the reason for the refusal.
    ProcessRun run = vlrcrun(arguments);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("mohou číst nebo měnit i jiní uživatelé"), std::string::npos)
        << run.output;
    EXPECT_FALSE(fs::exists(shopFolder / "PRENOSP1.S3C"));

    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace);
    // With mode 0600 the password is accepted although the file ends with a line break, so the
    // launcher does not count that as part of the password.
    run = vlrcrun(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.output << log("VlrCLog.txt");
    EXPECT_TRUE(fs::exists(shopFolder / "PRENOSP1.S3C"));
}

TEST_F(CentralLauncherProcessTest, LauncherFailuresEndWithTwoAndTheirTextInTheLog) {
    struct Case {
        std::vector<std::string> arguments;
        // A fragment to search for, not the whole message; the text about the year ends with a
        // space because the path, which differs between runs, follows it.
        std::string expected;
    };
    // A wrong password, an agenda without a year, and a year that has no folder. The three texts
    // differ, so a message left by one case cannot satisfy the next.
    const std::vector<Case> cases = {
        {{"/AGENDA", "CEN", "/ROK", "#A#", "/HESLO", "spatne", "/IDPRODEJNY", "1"},
         "CHYBA: neplatné nebo chybějící heslo."},
        {{"/AGENDA", "CEN", "/HESLO", "heslo"},
         "CHYBA: parametr /AGENDA není možné zadat bez parametru /ROK"},
        {{"/AGENDA", "CEN", "/ROK", "1999", "/HESLO", "heslo"},
         "CHYBA: neexistuje cesta k zadanému roku "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const ProcessRun run = vlrcrun(c.arguments);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(log("VlrCLog.txt").find(c.expected), std::string::npos) << log("VlrCLog.txt");
        EXPECT_NE(run.output.find(c.expected), std::string::npos) << run.output;
        // Position 0 requires the heading to open the log, with nothing before it, even when the
        // run fails before the bridge starts.
        EXPECT_EQ(log("VlrCLog.txt").find("Protokol parametrického spuštění Velorin:"), 0u);
    }

    // Done after the loop, since from here on this installation has no central bridge to start.
    fs::remove(money / "VLN_CEN" / "vlrcen");
    const ProcessRun run = vlrcrun({"/AGENDA", "CEN", "/ROK", "#A#", "/HESLO", "heslo"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(log("VlrCLog.txt")
                  .find("CHYBA: nebyl nalezen spouštěcí soubor modulu [Skladová "
                        "centrála]"),
              std::string::npos);
    // A launch that fails must leave no parameter file behind, as that file is where the password
    // is handed over.
    EXPECT_FALSE(fs::exists(money / "VLN_CEN" / "~param1"));
}

// ---- the shop launcher with a stand-in bridge ----

class ShopLauncherProcessTest : public LauncherProcessTest {
  protected:
    void SetUp() override {
        LauncherProcessTest::SetUp();
        // The year is fixed here, unlike in the central fixture, because the tests pass "2026" and
        // compare whole paths that contain it.
        moneyAdmin({"agenda", money.string(), "--code", "PRO", "--name", "Prodejna Brno", "--year",
                    "2026", "--shop"});
        // The name and configuration of this user come back in the bridge's arguments as AKTJMENO
        // and AKTCFGNAME, so they must match the expected lines of the import test.
        moneyAdmin({"user", money.string(), "--name", "Novák", "--password", "heslo", "--config",
                    "Pokladna"});
        install(buildProgram("vlrprun"), money / "vlrprun");
        install(VELORIN_STANDIN_BRIDGE, money / "vlrprod");
    }

    // The stand-in's record: its lines in order.
    std::vector<std::string> bridgeRun() {
        // Stays empty when no bridge wrote a record, so callers check the size before they index.
        // getline drops the "\n" but keeps the "\r" of a CRLF line, which is why the expected file
        // lines end with "\r".
        std::vector<std::string> lines;
        std::ifstream in(money / "bridge-run.txt");
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(ShopLauncherProcessTest, AnImportRunPassesTheContextAndSwitchesAndTheBridgesStatus) {
    environment.insert("VELORIN_STANDIN_EXIT", "5");
    // The lower-case "/agenda" is deliberate: names of switches are accepted in either case.
    const ProcessRun run = vlrprun({"/agenda", "PRO", "/ROK", "2026", "/HESLO", "heslo", "/ISOUBOR",
                                    "/srv/shop/in/PRENOSP1.S3C", "/DELETE"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 5) << run.output << log("VlrPLog.txt");
    const std::string year = (money / "DATA" / "AGENDA.PRO" / "ROK.2026").string() + "/";
    const std::vector<std::string> lines = bridgeRun();
    ASSERT_GE(lines.size(), 12u) << run.output;
    EXPECT_EQ(lines[0], "program=vlrprod");
    EXPECT_EQ(lines[1], "cwd=" + (money / "VLN_PROD").string());
    // Each value stands between its name and the name repeated, as in
    // "?AKTCFGNAME=Pokladna?AKTCFGNAME"; folders are passed with a closing slash.
    EXPECT_EQ(lines[2], "arg=?AKTROK=" + year + "?AKTROK");
    EXPECT_EQ(lines[3], "arg=?AKTCFGNAME=Pokladna?AKTCFGNAME");
    EXPECT_EQ(lines[4], "arg=?MAIN=" + money.string() + "/?MAIN");
    EXPECT_EQ(lines[5], "arg=?MVERZE=17,100?MVERZE");
    EXPECT_EQ(lines[6], "arg=?AKTJMENO=Novák?AKTJMENO");
    // Just the start is compared, since the value is not fixed by the test; rfind with position 0
    // matches at the beginning or not at all.
    EXPECT_EQ(lines[7].rfind("arg=?AKTDATUMM=", 0), 0u);
    EXPECT_EQ(lines[8], "arg=?/AUTOEXPIMP=~param1?/AUTOEXPIMP");
    // The parameter file carries the password, so its owner alone may read and write it.
    EXPECT_EQ(lines[9], "mode=600");
    EXPECT_EQ(lines[10], "file=[MAIN]\r");
    // The password travels in the file and not among the arguments recorded above. A switch
    // without a value has nothing after "=", /DELETE comes before /ISOUBOR although it was typed
    // after it, and the launcher adds /ERRORCLOSE itself.
    EXPECT_EQ(lines[11],
              "PARAM=?AKTHESLO=heslo?AKTHESLO?/DELETE=?/DELETE"
              "?/ISOUBOR=/srv/shop/in/PRENOSP1.S3C?/ISOUBOR?/ERRORCLOSE=?/ERRORCLOSE\r");
    EXPECT_FALSE(fs::exists(money / "VLN_PROD" / "~param1"));
}

// The real shop bridge started by the launcher: it signs in with the password
// of the parameter file, finds the agenda and year, and, with no file from the
// central waiting, says so in its log and ends with 3 (nothing to do) for the
// scheduler.
TEST_F(ShopLauncherProcessTest, TheRealShopBridgeRunsWithTheLaunchersParameters) {
    install(buildProgram("vlrprod"), money / "vlrprod");
    const fs::path inbox = temp / "in";
    // The folder exists but stays empty, which separates "no file has come yet" from a wrong path.
    fs::create_directories(inbox);
    const ProcessRun run = vlrprun({"/AGENDA", "PRO", "/ROK", "2026", "/HESLO", "heslo", "/ISOUBOR",
                                    (inbox / "PRENOSP1.S3C").string()});
    ASSERT_TRUE(run.finished);
    const std::string bridgeLog = log("VlrPLog.txt");
    EXPECT_EQ(run.exitCode, 3) << run.output << bridgeLog;
    EXPECT_NE(bridgeLog.find("Agenda: Prodejna Brno (PRO) Rok: 2026"), std::string::npos)
        << bridgeLog;
    EXPECT_NE(bridgeLog.find("V tuto chvíli není k dispozici žádný aktualizační soubor ze "
                             "skladové centrály."),
              std::string::npos)
        << bridgeLog;
    EXPECT_EQ(bridgeLog.find("heslo"), std::string::npos);
    EXPECT_FALSE(fs::exists(money / "VLN_PROD" / "~param1"));
}

TEST_F(ShopLauncherProcessTest, AnExportRunTakesTheNextFreeParameterFile) {
    fs::create_directories(money / "VLN_PROD");
    // Two empty files occupy the first two names, so the launcher has to move on to "~param3",
    // which the ninth recorded line then shows.
    writeBytes(money / "VLN_PROD" / "~param1", "");
    writeBytes(money / "VLN_PROD" / "~param2", "");
    const ProcessRun run = vlrprun({"/AGENDA", "PRO", "/ROK", "2026", "/HESLO", "heslo", "/EXPORT",
                                    "/ESOUBOR", "PRODEJ.S3P", "/ESLOZKA", "/srv/export/"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::vector<std::string> lines = bridgeRun();
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines[8], "arg=?/AUTOEXPIMP=~param3?/AUTOEXPIMP");
    EXPECT_EQ(lines[11],
              "PARAM=?AKTHESLO=heslo?AKTHESLO?/EXPORT=?/EXPORT?/ESOUBOR=PRODEJ.S3P?/ESOUBOR"
              "?/ESLOZKA=/srv/export/?/ESLOZKA?/ERRORCLOSE=?/ERRORCLOSE\r");
}

TEST_F(ShopLauncherProcessTest, ACrashedBridgeEndsTheLauncherWithTwo) {
    environment.insert("VELORIN_STANDIN_EXIT", "crash");
    const ProcessRun run =
        vlrprun({"/AGENDA", "PRO", "/ROK", "2026", "/HESLO", "heslo", "/ISOUBOR", "x.S3C"});
    ASSERT_TRUE(run.finished);
    // A crashed process has no status of its own to pass on, so the launcher reports its own
    // failure code and says in its output that the module ended unexpectedly.
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("CHYBA: modul byl neočekávaně ukončen."), std::string::npos);
}

TEST_F(ShopLauncherProcessTest, StartUpFailuresStartNothingAndEndWithTwo) {
    struct Case {
        std::vector<std::string> arguments;
        std::string expected;
    };
    // Missing parameters, a year without an agenda, a year that has no folder, and a wrong
    // password. For the missing year 2030 this launcher speaks of the path to the agenda, whereas
    // vlrcrun speaks of the path to the year.
    const std::vector<Case> cases = {
        {{"/AGENDA", "PRO", "/ROK", "2026", "/HESLO", "heslo"},
         "CHYBA: chybí povinný parametr /ISOUBOR"},
        {{"/AGENDA", "PRO", "/ROK", "2026", "/HESLO", "heslo", "/EXPORT", "/ESOUBOR", "P.S3P"},
         "CHYBA: chybí povinný parametr /ESLOZKA"},
        {{"/ROK", "2026", "/HESLO", "heslo", "/ISOUBOR", "x"},
         "CHYBA: parametr /ROK není možné zadat bez parametru /AGENDA"},
        {{"/AGENDA", "PRO", "/ROK", "2030", "/HESLO", "heslo", "/ISOUBOR", "x"},
         "CHYBA: neexistuje cesta k zadané agendě "},
        {{"/AGENDA", "PRO", "/ROK", "2026", "/HESLO", "jine", "/ISOUBOR", "x"},
         "CHYBA: neplatné heslo."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const ProcessRun run = vlrprun(c.arguments);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(log("VlrPLog.txt").find(c.expected), std::string::npos) << log("VlrPLog.txt");
        EXPECT_FALSE(fs::exists(money / "bridge-run.txt"));
    }
}

}  // namespace
