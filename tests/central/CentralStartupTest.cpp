/*
 * Checks the start-up of the central bridge from the parameter string to the finished context, and
 * the steps that build on that context: access rights and the list of accounting years. Tests
 * prepare files in a CentralFixture, call start() and then look at the context, the scripted user
 * interface and the log on disk. An expected refusal shows as Outcome::Failed together with a
 * message or a question.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "CentralFixture.h"
#include "bridge/AccessRights.h"
#include "bridge/AccountingYears.h"
#include "central/CentralStartup.h"
#include "common/context/MoneyTableSet.h"

namespace velorin::central::test {
namespace {

namespace fs = std::filesystem;

class CentralStartupTest : public ::testing::Test {
  protected:
    Outcome start(const std::string& parameters) {
        // The context starts afresh on every call, so a value found after a second start was read
        // from disk and not left over. The reporter and the recorded messages do carry over.
        context = CentralContext{};
        return CentralStartup(reporter).Initialise(fixture.environment(parameters), context);
    }
    std::string log() const { return CentralFixture::readFile(fixture.moneyMain / "VlrCLog.txt"); }

    CentralFixture fixture;
    // Members are built in the order they are declared, so `ui` has to stand before the reporter
    // that is given it.
    velorin::test::ScriptedUserInterface ui;
    Reporter reporter{"", ui};
    CentralContext context;
};

TEST_F(CentralStartupTest, BuildsTheContextFromTheParameterString) {
    ASSERT_EQ(start(fixture.parameterString()), Outcome::Done);
    const std::string sep(1, fs::path::preferred_separator);
    EXPECT_EQ(context.moneyMainFolder, fixture.moneyMain.string() + sep);
    EXPECT_EQ(context.yearFolder, fixture.yearFolder.string() + sep);
    EXPECT_EQ(context.agendaFolder, fixture.agendaFolder.string() + sep);
    EXPECT_EQ(context.dataRoot, fixture.dataRoot.string() + sep);
    EXPECT_EQ(context.agendaName, "Sklad Čechy s.r.o.");
    EXPECT_EQ(context.yearName, "2026");
    EXPECT_EQ(context.agendaCode, "CEN");
    EXPECT_EQ(context.yearCode, "2026");
    // The value must not be cut at its own "=" sign.
    EXPECT_EQ(context.userPassword, "tajne=heslo");
    // The "/" of "Účetní/centrála" has become "_", because the name is used as a file name in the
    // Setting folder.
    EXPECT_EQ(context.configurationName, "Účetní_centrála");
    EXPECT_EQ(context.configurationSettingsFile,
              (fixture.programFolder / "Setting" / "Účetní_centrála.ini").string());
    EXPECT_EQ(context.slaveNumber, 0);
    EXPECT_FALSE(context.automaticMode);
    for (const char* folder : {"Setting", "Temp", "LastExp"}) {
        EXPECT_TRUE(fs::is_directory(fixture.programFolder / folder)) << folder;
    }
    EXPECT_EQ(log(),
              "Agenda: Sklad Čechy s.r.o. (CEN) Rok: 2026 (2026)\r\n"
              "Datum a čas: 14.12.2026 10:00:00 hod\r\n");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(CentralStartupTest, TheCentralGuidIsMadeOnceAndThenKept) {
    ASSERT_EQ(start(fixture.parameterString()), Outcome::Done);
    const std::string guid = context.centralGuid;
    // A GUID in braces has 32 hexadecimal digits, 4 hyphens and 2 braces, which makes 38
    // characters.
    EXPECT_EQ(guid.size(), 38u);
    EXPECT_EQ(guid.front(), '{');
    EXPECT_NE(CentralFixture::readFile(fixture.agendaFolder / "VlrCSet.ini").find(guid),
              std::string::npos);
    // start() has emptied the context, so the same GUID can only come from VlrCSet.ini.
    ASSERT_EQ(start(fixture.parameterString()), Outcome::Done);
    EXPECT_EQ(context.centralGuid, guid);
}

TEST_F(CentralStartupTest, TheLogStartsEmptyAtEveryStart) {
    CentralFixture::writeFile(fixture.moneyMain / "VlrCLog.txt", "stará zpráva\r\n");
    ASSERT_EQ(start(fixture.parameterString()), Outcome::Done);
    EXPECT_EQ(log().find("stará"), std::string::npos);
}

TEST_F(CentralStartupTest, ALogThatCannotBeDeletedIsReportedAndStartUpGoesOn) {
    // A folder in the log's place cannot be deleted like a file.
    fs::create_directories(fixture.moneyMain / "VlrCLog.txt" / "inside");
    EXPECT_EQ(start(fixture.parameterString()), Outcome::Done);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages[0].text,
              "Nelze přepsat logovací soubor " + (fixture.moneyMain / "VlrCLog.txt").string());
    EXPECT_EQ(ui.messages[0].type, MessageBoxType::Error);
}

TEST_F(CentralStartupTest, AMissingParameterAsksAboutHelpAndEndsStartUp) {
    struct Case {
        std::string omit;
        std::string expectedTemplate;
    };
    const Case cases[] = {{"MAIN", "?MAIN=<Main>?MAIN"},
                          {"AKTROK", "?AKTROK=<AktRok>?AKTROK"},
                          {"MVERZE", "?MVERZE=<MVERZE>?MVERZE"},
                          {"AKTDATUMM", "?AKTDATUMM=<AktDatumM>?AKTDATUMM"},
                          {"AKTHESLO", "?AKTHESLO=<AKTHESLO>?AKTHESLO"},
                          {"AKTJMENO", "?AKTJMENO=<AKTJMENO>?AKTJMENO"},
                          {"AKTCFGNAME", "?AKTCFGNAME=<AKTCFGNAME>?AKTCFGNAME"}};
    for (const Case& c : cases) {
        // Records are cleared in each round, otherwise the counts of one question and one opened
        // document would hold for the first case only.
        ui.clearRecords();
        fixture.opened.clear();
        // The scripted user answers Yes, which is what makes the help page open.
        ui.queueAnswer(true);
        EXPECT_EQ(start(fixture.parameterString(c.omit)), Outcome::Failed) << c.omit;
        ASSERT_EQ(ui.questions.size(), 1u) << c.omit;
        EXPECT_NE(ui.questions[0].text.find("Chybějící parametr: " + c.expectedTemplate +
                                            "\r\rChcete zobrazit nápovědu?"),
                  std::string::npos);
        ASSERT_EQ(fixture.opened.size(), 1u);
        EXPECT_EQ(fs::path(fixture.opened[0]).filename(), "insmon.html");
    }
    // Nothing is written to the log for a missing parameter.
    EXPECT_FALSE(fs::exists(fixture.moneyMain / "VlrCLog.txt") && !log().empty() &&
                 log().find("Chybějící") != std::string::npos);
}

TEST_F(CentralStartupTest, AStringWhoseFirstEqualsComesFirstLacksMain) {
    ui.queueAnswer(false);
    // The string still contains ?MAIN, but "x=1 " puts another "=" in front of it, and start-up
    // then reports MAIN as missing. This time the answer is No, so no help is opened.
    EXPECT_EQ(start("x=1 " + fixture.parameterString()), Outcome::Failed);
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_NE(ui.questions[0].text.find("?MAIN=<Main>?MAIN"), std::string::npos);
    EXPECT_TRUE(fixture.opened.empty());
}

TEST_F(CentralStartupTest, OldMoneyVersionsAreRefused) {
    // Comma and dot both work as the decimal sign, and 15 itself is accepted. An empty version
    // passes too: the parameter is there, just without a value, unlike the omitted MVERZE in the
    // test of missing parameters.
    const std::pair<std::string, bool> cases[] = {
        {"14,5", false}, {"15", true}, {"17,100", true}, {"15.1.2", true}, {"", true}};
    for (const auto& [version, accepted] : cases) {
        ui.clearRecords();
        fixture.version = version;
        EXPECT_EQ(succeeded(start(fixture.parameterString())), accepted) << version;
    }
    // The loop looks at the outcome alone; this extra start is for the wording of the refusal.
    fixture.version = "14,5";
    ui.clearRecords();
    static_cast<void>(start(fixture.parameterString()));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "Tato verze Money není v tomto programu podporována. Proveďte upgrade na novější "
              "verzi Money.\r\rAktuálně nainstalovaná verze Money: 14,5\rPodporovaná verze "
              "Money: 15 a vyšší");
    EXPECT_EQ(ui.messages[0].type, MessageBoxType::Error);
}

TEST_F(CentralStartupTest, AShopAgendaIsRefused) {
    // The whole Agenda.ini is replaced; the key Prodejna=1 under [VLN_PROD] is what marks the
    // agenda as a shop.
    CentralFixture::writeFile(
        fixture.agendaFolder / "Agenda.ini",
        "[Údaje o firmě]\r\nNázev-obchodní=Prodejna\r\n[VLN_PROD]\r\nProdejna=1\r\n");
    EXPECT_EQ(start(fixture.parameterString()), Outcome::Failed);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].type, MessageBoxType::Warning);
    EXPECT_NE(ui.messages[0].text.find("nastavena jako \"Prodejna\""), std::string::npos);
}

TEST_F(CentralStartupTest, ASlaveAgendaGivesItsSlaveNumber) {
    // No slave number is given here, and the context then shows 1.
    CentralFixture::writeFile(fixture.agendaFolder / "Agenda.ini",
                              "[Export/Import]\r\nStav=slave\r\n");
    ASSERT_EQ(start(fixture.parameterString()), Outcome::Done);
    EXPECT_EQ(context.slaveNumber, 1);
    // The second file writes the state in capitals and names a number, so letter case does not
    // matter and 4 replaces the default of 1.
    CentralFixture::writeFile(fixture.agendaFolder / "Agenda.ini",
                              "[Export/Import]\r\nStav=SLAVE\r\nČíslo slave=4\r\n");
    ASSERT_EQ(start(fixture.parameterString()), Outcome::Done);
    EXPECT_EQ(context.slaveNumber, 4);
}

TEST_F(CentralStartupTest, TheAutomaticParameterFileIsReadAndDeleted) {
    const fs::path file = fixture.programFolder / "~param1";
    CentralFixture::writeFile(file,
                              "[MAIN]\r\nPARAM=?/IDPRODEJNY=3?/IDPRODEJNY ?/JENZMENY=?/JENZMENY "
                              "?/ERRORCLOSE=?/ERRORCLOSE\r\n");
    // The command line only names the file; shop 3 and the two switches stand in the file itself.
    ASSERT_EQ(start(fixture.parameterString("", "?/AUTOEXPIMP=~param1?/AUTOEXPIMP")),
              Outcome::Done);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(context.automaticMode);
    EXPECT_TRUE(reporter.automaticMode());
    EXPECT_TRUE(context.closeErrorWindows);
    EXPECT_TRUE(context.changesOnly);
    EXPECT_EQ(context.requestedShop, 3);
    // The file's rows follow the rows of the command line.
    EXPECT_EQ(context.mtParametry.rows().back().Nazev, "/ERRORCLOSE");
}

TEST_F(CentralStartupTest, AParameterFileNameLeadingOutOfTheProgramFolderIsNotTouched) {
    // The file lies in the root, one level above the program folder, so "../keep.ini" would reach
    // it.
    const fs::path outside = fixture.root / "keep.ini";
    CentralFixture::writeFile(outside, "[MAIN]\r\nPARAM=?/IDPRODEJNY=3?/IDPRODEJNY\r\n");
    ASSERT_EQ(start(fixture.parameterString("", "?/AUTOEXPIMP=../keep.ini?/AUTOEXPIMP")),
              Outcome::Done);
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(context.automaticMode);
    // The file asks for shop 3; the 0 proves that it was not read, although the run is still
    // automatic.
    EXPECT_EQ(context.requestedShop, 0);
}

TEST_F(CentralStartupTest, ANonNumericShopIdMeansNone) {
    CentralFixture::writeFile(fixture.programFolder / "~p",
                              "[MAIN]\r\nPARAM=?/IDPRODEJNY=abc?/IDPRODEJNY\r\n");
    ASSERT_EQ(start(fixture.parameterString("", "?/AUTOEXPIMP=~p?/AUTOEXPIMP")), Outcome::Done);
    // "abc" is no number, so the run has no requested shop, just as when the switch is absent.
    EXPECT_EQ(context.requestedShop, 0);
    EXPECT_FALSE(context.changesOnly);
}

// The switches that make one unattended run serve several shops, and those
// that keep it the run of one shop.
TEST_F(CentralStartupTest, SwitchesForSeveralShopsAreToldFromThoseOfOneShop) {
    const std::string sep(1, fs::path::preferred_separator);
    struct Case {
        std::string switches;
        bool severalExports;
        std::string folder;   // the import folder, with its separator
        std::string pattern;  // the import pattern; empty: no import of several files
        std::string file;     // the one file of a one-file import
        bool ftp;
    };
    const std::vector<Case> cases = {
        {"?/IDPRODEJNY=4?/IDPRODEJNY", false, "", "", "", false},
        {"?/IDPRODEJNY=*?/IDPRODEJNY", true, "", "", "", false},
        {"?/IDPRODEJNY=1,4,7?/IDPRODEJNY", true, "", "", "", false},
        {"?/ISLOZKA=/srv/in?/ISLOZKA", false, "/srv/in" + sep, "*.S3P", "", false},
        {"?/ISLOZKA=\"/srv/in/\"?/ISLOZKA?/ISOUBOR=P*.s3p?/ISOUBOR", false, "/srv/in/", "P*.s3p",
         "", false},
        {"?/ISOUBOR=/srv/in/*.S3P?/ISOUBOR", false, "/srv/in" + sep, "*.S3P", "", false},
        {"?/ISOUBOR=*.S3P?/ISOUBOR?/FTP=?/FTP", false, "", "*.S3P", "", true},
        {"?/ISOUBOR=/srv/in/P1.S3P?/ISOUBOR", false, "", "", "/srv/in/P1.S3P", false},
        {"?/ISOUBOR=P1.S3P?/ISOUBOR?/FTP=?/FTP", false, "", "", "P1.S3P", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switches);
        // The file is written anew for each case because start-up deletes it after reading. Each
        // case also carries the /DELETE switch.
        CentralFixture::writeFile(fixture.programFolder / "~p",
                                  "[MAIN]\r\nPARAM=" + c.switches + "?/DELETE=?/DELETE\r\n");
        ASSERT_EQ(start(fixture.parameterString("", "?/AUTOEXPIMP=~p?/AUTOEXPIMP")), Outcome::Done);
        EXPECT_EQ(context.exportSelection.has_value(), c.severalExports);
        EXPECT_EQ(context.automaticImportFolder, c.folder);
        EXPECT_EQ(context.automaticImportPattern, c.pattern);
        EXPECT_EQ(context.severalShopFiles(), !c.pattern.empty());
        EXPECT_EQ(context.automaticImportFile, c.file);
        EXPECT_EQ(context.automaticImportFromFtp, c.ftp);
        // The /DELETE switch is checked for imports only; the export cases leave both the pattern
        // and the file empty.
        if (!c.pattern.empty() || !c.file.empty()) {
            EXPECT_TRUE(context.deleteFileAfterImport);
        }
    }
}

TEST_F(CentralStartupTest, AFolderThatCannotBeCreatedEndsStartUp) {
    // A plain file occupies the name Temp, so no directory can be created there.
    CentralFixture::writeFile(fixture.programFolder / "Temp", "not a folder");
    EXPECT_EQ(start(fixture.parameterString()), Outcome::Failed);
    ASSERT_EQ(ui.messages.size(), 1u);
    // rfind with position 0 tests the beginning of the text; the path that follows is left open.
    EXPECT_EQ(ui.messages[0].text.rfind("Nelze vytvořit adresář ", 0), 0u);
    EXPECT_NE(log().find("Nelze vytvořit adresář "), std::string::npos);
}

TEST_F(CentralStartupTest, AYearFolderOutsideAnAgendaLeavesTheAgendaEmpty) {
    const fs::path odd = fixture.root / "Elsewhere" / "YEAR.1";
    fs::create_directories(odd);
    std::string parameters =
        fixture.parameterString("AKTROK") + "?AKTROK=" + odd.string() + "?AKTROK";
    // The agenda's files are then named without a folder, i.e. in the working folder.
    const fs::path previous = fs::current_path();
    // The settings file will land in the working folder, so that is moved into the fixture's root
    // for the time of the start.
    fs::current_path(fixture.root);
    const Outcome started = start(parameters);
    // Restored before any assertion: a failing ASSERT leaves the test at once, and later tests
    // would run in a folder that is about to be deleted.
    fs::current_path(previous);
    ASSERT_EQ(started, Outcome::Done);
    EXPECT_TRUE(fs::exists(fixture.root / "VlrCSet.ini"));
    EXPECT_EQ(context.agendaFolder, "");
    EXPECT_EQ(context.dataRoot, "");
    EXPECT_EQ(context.yearName, "---");
}

class AccessRightsTest : public CentralStartupTest {
  protected:
    // The tests of this class need `dataRoot` and the password from a finished start-up; if it
    // fails, the test body is not run.
    void SetUp() override { ASSERT_EQ(start(fixture.parameterString()), Outcome::Done); }
    MoneyTableSet tables{3};
    TPristupVar rights;
};

TEST_F(AccessRightsTest, TheFirstUserWithThePasswordGivesTheRights) {
    // Two of the three users have the password from the parameter string. The first of them, in
    // table order, counts: export "a" comes out as "A" and import stays "N". The later row with
    // the rights the other way round is not used.
    fixture.addUser("Jiný", "jine", "N", "N");
    fixture.addUser("Novák", "tajne=heslo", "a", "N");
    fixture.addUser("Druhý", "tajne=heslo", "N", "A");
    ASSERT_EQ(CheckAccessRights(context.dataRoot, context.userPassword, tables, reporter, rights),
              Outcome::Done);
    EXPECT_EQ(rights.exportRight, "A");
    EXPECT_EQ(rights.importRight, "N");
    EXPECT_FALSE(tables.isMarked(0));
    // One "N" is enough to lose full rights, here the one for import.
    EXPECT_EQ(HasFullRights(rights, reporter), Outcome::Failed);
    EXPECT_NE(ui.messages.back().text.find("plný přístup k funkcím"), std::string::npos);
}

TEST_F(AccessRightsTest, AnUnknownUserHasFullRights) {
    fixture.addUser("Jiný", "jine", "N", "N");
    // No row has this password, so the other user's two "N" must have no effect.
    ASSERT_EQ(CheckAccessRights(context.dataRoot, "nikdo", tables, reporter, rights),
              Outcome::Done);
    EXPECT_EQ(HasFullRights(rights, reporter), Outcome::Done);
}

TEST_F(AccessRightsTest, AMissingUserTableIsReported) {
    // The file is removed after SetUp, so start-up itself does not notice; the check is the first
    // to miss it.
    fs::remove(fixture.dataRoot / "PRISTUP.DAT");
    EXPECT_EQ(CheckAccessRights(context.dataRoot, "x", tables, reporter, rights), Outcome::Failed);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text,
              "Nastala chyba při otevírání databáze " + context.dataRoot + "PRISTUP.DAT");
    EXPECT_TRUE(reporter.errorFlag());
}

TEST_F(CentralStartupTest, AccountingYearsAreListedFromTheYearFolders) {
    ASSERT_EQ(start(fixture.parameterString()), Outcome::Done);
    std::vector<AccountingYear> years;
    ASSERT_EQ(ListAccountingYears(context.agendaFolder, reporter, years), Outcome::Done);
    // 2026 is the sample's current year and 2025 the earlier one added by the fixture; the list
    // comes in ascending order.
    ASSERT_EQ(years.size(), 2u);
    EXPECT_EQ(years[0].YearNumber, "2025");
    EXPECT_EQ(years[0].YearName, "2025");
    EXPECT_EQ(years[1].YearNumber, "2026");

    // An agenda folder without year folders is an error and not an empty list.
    const fs::path empty = fixture.root / "AGENDA.X";
    fs::create_directories(empty);
    EXPECT_EQ(ListAccountingYears(empty.string() + "/", reporter, years), Outcome::Failed);
    EXPECT_EQ(ui.messages.back().text, "Chyba: vybraná agenda neobsahuje žádný účetní rok.");
}

}  // namespace
}  // namespace velorin::central::test
