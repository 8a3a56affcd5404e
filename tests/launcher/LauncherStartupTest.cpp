// Start-up of both launchers: every check with its text, and what a good
// start leaves in the context.
#include <gtest/gtest.h>

#include "LauncherFixture.h"
#include "common/ini/IniFile.h"
#include "common/text/DateNumbers.h"
#include "launcher/LauncherStartup.h"
#include "money/installation/Installation.h"
#include "money/netacc/NetAccLock.h"

namespace velorin::launcher::test {
namespace {

// Runs the start-up against a real installation on disk with a fixed day and clock. The two
// dialogs are replaced by counters with prepared answers, so a test can tell what was asked and
// what was merely read from files.
class LauncherStartupTest : public LauncherFixture {
  protected:
    // The shop is added first because the installation remembers the first agenda as the last one
    // used, and the interactive tests rely on that. It has two years and the central one, which
    // makes the choice of year visible.
    void SetUp() override {
        LauncherFixture::SetUp();
        shop = addAgenda("PRO", "Prodejna Brno", {"2025", "2026"}, true);
        central = addAgenda("CEN", "Centrála Praha", {"2026"});
        addUser("Novák", "heslo", "Pokladna");
    }

    // Environment and LauncherStartup are new for each run, but "context", the log and the user
    // interface belong to the fixture. A test that runs twice therefore clears the recorded
    // messages in between.
    Outcome run(LauncherKind kind, const std::vector<std::string>& arguments) {
        LauncherEnvironment environment;
        environment.kind = kind;
        environment.programFolder = money.string();
        environment.commonDocumentsFolder = folder(temp / "Docs");
        environment.today = today;
        // A fixed clock makes the log's heading predictable, so whole logs can be compared instead
        // of parts.
        environment.now = [] { return std::string("14.12.2026 10:00:00"); };
        environment.askPassword = [this] {
            ++passwordDialogs;
            return typedPassword;
        };
        // An empty chosenAgenda plays a dialog closed without a choice: the context stays as it
        // was and the answer is false. Otherwise just the two folders are filled in, and the names
        // are left for the start-up to find.
        environment.chooseAgenda = [this](LauncherContext& c) {
            ++agendaDialogs;
            if (!chosenAgenda.empty()) {
                c.agendaFolder = chosenAgenda;
                c.yearFolder = chosenYear;
            }
            return !chosenAgenda.empty();
        };
        LauncherStartup startup(log);
        return startup.Run(environment, LauncherCommandLine(arguments), context);
    }

    // The log of the run as the protocol window shows it.
    std::string logText() const { return reporter.logText(); }

    fs::path shop;
    fs::path central;
    LauncherContext context;
    // The same day as in the clock's text. It lies in 2026, so that is the year "#A#" has to find.
    double today = *DateNumbers::fromDate(2026, 12, 14);
    std::optional<std::string> typedPassword = std::string("heslo");
    std::string chosenAgenda;
    std::string chosenYear;
    int agendaDialogs = 0;
    int passwordDialogs = 0;
};

TEST_F(LauncherStartupTest, AParametricShopStartSignsInAndTakesTheNamedAgendaAndYear) {
    // "pro" in small letters finds "AGENDA.PRO", and the context gets the folder's real spelling.
    // The year is 2025 although today is in 2026, so the named year must win over the current one.
    ASSERT_EQ(run(LauncherKind::Shop,
                  {"/AGENDA", "pro", "/ROK", "2025", "/HESLO", "heslo", "/ISOUBOR", "x.S3C"}),
              Outcome::Done)
        << logText();
    EXPECT_TRUE(context.parametric);
    EXPECT_EQ(context.logFile, folder(money) + "VlrPLog.txt");
    EXPECT_EQ(context.agendaFolder, folder(shop));
    EXPECT_EQ(context.yearFolder, folder(shop / "ROK.2025"));
    EXPECT_EQ(context.agendaName, "Prodejna Brno");
    EXPECT_EQ(context.yearName, "2025");
    // No user is named on the command line: the password alone identifies the user and brings the
    // configuration with it.
    EXPECT_EQ(context.userName, "Novák");
    EXPECT_EQ(context.configurationName, "Pokladna");
    EXPECT_EQ(context.moneyVersionText, "17,100");
    // A good start leaves nothing but the heading in the log.
    EXPECT_EQ(
        logText(),
        "Protokol parametrického spuštění Velorin:\nDatum a čas: 14.12.2026 10:00:00 hod\n\n");
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(ui.protocols.empty());
}

TEST_F(LauncherStartupTest, TheCentralFindsTheYearThatContainsToday) {
    // "#a#" is accepted in small letters too and is replaced by the year that contains 14.12.2026,
    // which gives "ROK.2026".
    ASSERT_EQ(run(LauncherKind::Central,
                  {"/AGENDA", "CEN", "/ROK", "#a#", "/HESLO", "heslo", "/IDPRODEJNY", "1"}),
              Outcome::Done)
        << logText();
    EXPECT_EQ(context.yearFolder, folder(central / "ROK.2026"));
    EXPECT_EQ(context.logFile, folder(money) + "VlrCLog.txt");
}

// One command line that must fail, with the complete list of errors it causes; an additional or
// absent error fails the test as well.
struct Failure {
    const char* what;
    LauncherKind kind;
    std::vector<std::string> arguments;
    std::vector<std::string> expected;  // failures in order, as the log shows them
};

TEST_F(LauncherStartupTest, EachParametricFailureIsLoggedAndShownInTheProtocolWindow) {
    const std::vector<std::string> ok = {"/HESLO", "heslo"};
    // Adds the valid password at the end, so these cases get past the sign-in and fail for the
    // reason they name.
    auto with = [&ok](std::vector<std::string> more) {
        more.insert(more.end(), ok.begin(), ok.end());
        return more;
    };
    // Ends with a separator already, so "ROK.2024/" can be appended directly.
    const std::string cen = folder(central);
    // "Heslo" against "heslo" shows that case matters in passwords. The two launchers word the
    // same failure differently: the central's text covers an absent password too, and for a wrong
    // path the shop names agenda and year together, the central the one that failed.
    const std::vector<Failure> cases = {
        {"a wrong password (shop)",
         LauncherKind::Shop,
         {"/HESLO", "Heslo", "/ISOUBOR", "x"},
         {"CHYBA: neplatné heslo."}},
        {"no password (central)",
         LauncherKind::Central,
         {"/IDPRODEJNY", "1"},
         {"CHYBA: neplatné nebo chybějící heslo."}},
        {"an import without its file",
         LauncherKind::Shop,
         with({"/AGENDA", "PRO", "/ROK", "2026"}),
         {"CHYBA: chybí povinný parametr /ISOUBOR"}},
        {"an export without its file name",
         LauncherKind::Shop,
         with({"/EXPORT", "/ESLOZKA", "/x"}),
         {"CHYBA: chybí povinný parametr /ESOUBOR"}},
        {"an export without folder or FTP",
         LauncherKind::Shop,
         with({"/EXPORT", "/ESOUBOR", "P.S3P"}),
         {"CHYBA: chybí povinný parametr /ESLOZKA"}},
        {"/AGENDA without /ROK",
         LauncherKind::Shop,
         with({"/AGENDA", "PRO", "/ISOUBOR", "x"}),
         {"CHYBA: parametr /AGENDA není možné zadat bez parametru /ROK"}},
        {"/ROK without /AGENDA",
         LauncherKind::Central,
         with({"/ROK", "2026"}),
         {"CHYBA: parametr /ROK není možné zadat bez parametru /AGENDA"}},
        {"a shop agenda that does not exist",
         LauncherKind::Shop,
         with({"/AGENDA", "XYZ", "/ROK", "2026", "/ISOUBOR", "x"}),
         {"CHYBA: neexistuje cesta k zadané agendě " + folder(dataRoot / "AGENDA.XYZ") +
          " nebo k roku " + folder(dataRoot / "AGENDA.XYZ" / "ROK.2026")}},
        {"a central year that does not exist",
         LauncherKind::Central,
         with({"/AGENDA", "CEN", "/ROK", "2024"}),
         {"CHYBA: neexistuje cesta k zadanému roku " + cen + "ROK.2024/"}},
        {"a central agenda that does not exist",
         LauncherKind::Central,
         with({"/AGENDA", "NIC", "/ROK", "2026"}),
         {"CHYBA: neexistuje cesta k zadané agendě " + folder(dataRoot / "AGENDA.NIC")}},
        {"both password switches",
         LauncherKind::Central,
         with({"/HESLOSOUBOR", "/tmp/x"}),
         {"CHYBA: parametry /HESLO a /HESLOSOUBOR není možné zadat současně."}},
    };
    for (const Failure& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the recorded windows, which would otherwise add up over the cases and spoil the
        // count below.
        ui.clearRecords();
        EXPECT_EQ(run(c.kind, c.arguments), Outcome::Failed);
        EXPECT_TRUE(ui.messages.empty()) << "no boxes in parametric mode";
        // One protocol entry per error, so the count has to match before the entries are examined.
        ASSERT_EQ(ui.protocols.size(), c.expected.size());
        for (const auto& protocol : ui.protocols) {
            EXPECT_EQ(protocol.kind, LogKind::Error);
            EXPECT_TRUE(protocol.closeErrorsItself);
        }
        std::string expectedLog =
            "Protokol parametrického spuštění Velorin:\nDatum a čas: "
            "14.12.2026 10:00:00 hod\n\n";
        for (const std::string& line : c.expected) {
            expectedLog += line + "\n";
        }
        // Equality with a single heading also proves that each run begins a new log; text kept
        // from the case before would show up here.
        EXPECT_EQ(logText(), expectedLog);
    }
}

TEST_F(LauncherStartupTest, ADayNoYearCoversReportsTheYearAndThenTheMissingFolder) {
    // One day past the central's only year, 2026, so no year contains it.
    today = *DateNumbers::fromDate(2027, 1, 1);
    EXPECT_EQ(run(LauncherKind::Central, {"/AGENDA", "CEN", "/ROK", "#A#", "/HESLO", "heslo"}),
              Outcome::Failed);
    // The first error does not stop the checks. The year found is empty, the path is built from it
    // as "ROK." with a separator, and that folder is then reported as a second error.
    ASSERT_EQ(ui.protocols.size(), 2u);
    EXPECT_NE(logText().find("CHYBA: v agendě neexistuje rok definovaný parametrem /ROK#A#\n"
                             "CHYBA: neexistuje cesta k zadanému roku " +
                             folder(central) + "ROK./\n"),
              std::string::npos)
        << logText();
}

TEST_F(LauncherStartupTest, TheInstallationItselfMustBeThere) {
    // The agendas and the data remain; this file alone decides whether the folder is recognised as
    // an installation.
    fs::remove(money / "MonS3.ini");
    EXPECT_EQ(run(LauncherKind::Central, {"/HESLO", "heslo"}), Outcome::Failed);
    EXPECT_NE(logText().find("CHYBA: nebyl nalezen konfigurační soubor MONS3.INI\n\n"
                             "Pravděpodobná příčina: při instalaci Velorin byla chybně určena "
                             "složka programu Money."),
              std::string::npos);

    ui.clearRecords();
    // The file was removed above, so this writes a new one with just the data folder in it. That
    // folder does not exist, which moves the failure on to the next check.
    IniFile(money / "MonS3.ini").WriteString("Directory", "DATAROOT", (temp / "gone").string());
    EXPECT_EQ(run(LauncherKind::Shop, {"/ISOUBOR", "x"}), Outcome::Failed);
    EXPECT_NE(logText().find("CHYBA: datová složka Money (uvedená v souboru MONS3.INI) \"" +
                             folder(temp / "gone") + "\" neexistuje."),
              std::string::npos);
}

TEST_F(LauncherStartupTest, TheCentralLauncherRunsOnlyWithParameters) {
    EXPECT_EQ(run(LauncherKind::Central, {}), Outcome::Failed);
    // The refusal is a message box, because without parameters the run is not parametric. It comes
    // before the log file is set up, so none is left on the disk.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, ParametricOnlyMessage());
    EXPECT_FALSE(fs::exists(money / "VlrCLog.txt"));
}

TEST_F(LauncherStartupTest, InteractivelyTheLastAgendaIsUsedAfterTheSignIn) {
    // money-admin made "LastDirs" name the first agenda, the shop.
    ASSERT_EQ(run(LauncherKind::Shop, {}), Outcome::Done) << logText();
    EXPECT_FALSE(context.parametric);
    EXPECT_EQ(context.agendaFolder, folder(shop));
    // The later of the shop's two years, while the parametric test above asked for 2025.
    EXPECT_EQ(context.yearFolder, folder(shop / "ROK.2026"));
    EXPECT_EQ(agendaDialogs, 0);
    // The heading lacks the word for a parametric run, which tells the two kinds of log apart.
    EXPECT_EQ(logText(), "Protokol spuštění Velorin:\nDatum a čas: 14.12.2026 10:00:00 hod\n\n");
}

TEST_F(LauncherStartupTest, InteractivelyAMissingAgendaOpensTheDialog) {
    // The remembered agenda now names a folder that does not exist, so the start-up has to ask.
    IniFile(money / "MonS3.ini").WriteString("LastDirs", "LastFirm", "AGENDA.GONE");
    // A central agenda is accepted here although the shop's launcher is running: the start-up does
    // not compare the kinds, StartBridge does that later.
    chosenAgenda = folder(central);
    chosenYear = folder(central / "ROK.2026");
    ASSERT_EQ(run(LauncherKind::Shop, {}), Outcome::Done);
    EXPECT_EQ(agendaDialogs, 1);
    // The replaced dialog sets no name, so this one was read from the chosen agenda.
    EXPECT_EQ(context.agendaName, "Centrála Praha");

    ui.clearRecords();
    // The second run gets no choice and must end with the message instead of going on with the
    // folders left in "context" by the first.
    chosenAgenda.clear();
    EXPECT_EQ(run(LauncherKind::Shop, {}), Outcome::Failed);
    EXPECT_EQ(ui.messageTexts(),
              std::vector<std::string>{"Nebyla vybrána agenda a rok - program bude ukončen."});
}

TEST_F(LauncherStartupTest, InteractivelyARunningStationStopsTheStartBeforeTheSignIn) {
    // The lock plays a running station and has to be held in this variable until the end of the
    // test.
    auto station = money::NetAccLock::tryLock(dataRoot);
    ASSERT_TRUE(station);
    EXPECT_EQ(run(LauncherKind::Shop, {}), Outcome::Failed);
    // Nobody is asked for a password when the start cannot succeed anyway; moving the lock check
    // behind the sign-in would break this.
    EXPECT_EQ(passwordDialogs, 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "Před spuštěním tohoto programu je nutné ukončit na všech stanicích (včetně tohoto "
              "počítače) program Money S3 nebo Money S3 KASA.");
    // The refused start must leave the other station's lock alone.
    EXPECT_TRUE(money::isNetAccHeld(dataRoot));
}

TEST_F(LauncherStartupTest, APasswordFileMustBeTheOwnersAlone) {
    const fs::path file = temp / "heslo.txt";
    testing::writeBytes(file, "heslo\n");
    // Reading by the group is enough for a refusal, even though nobody else may write. "replace"
    // sets exactly these bits whatever the file was created with.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                    fs::perm_options::replace);
    const std::vector<std::string> arguments = {"/AGENDA", "CEN",          "/ROK",
                                                "2026",    "/HESLOSOUBOR", file.string()};
    EXPECT_EQ(run(LauncherKind::Central, arguments), Outcome::Failed);
    EXPECT_NE(logText().find("CHYBA: soubor s heslem \"" + file.string() +
                             "\" mohou číst nebo měnit i jiní uživatelé."),
              std::string::npos);

    ui.clearRecords();
    // Nothing but the permissions changes between the runs, so the different outcome is due to
    // them.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace);
    EXPECT_EQ(run(LauncherKind::Central, arguments), Outcome::Done) << logText();
    // The line end in the file is not part of the password: "heslo\n" is read as "heslo".
    EXPECT_EQ(context.password, "heslo");
    EXPECT_EQ(logText().find("heslo\n"), std::string::npos) << "never the password in the log";
}

}  // namespace
}  // namespace velorin::launcher::test
