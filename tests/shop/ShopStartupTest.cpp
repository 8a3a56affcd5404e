// Start-up of the shop bridge on a shop installation made by the accounting
// system's stand-in: folders, identity, settings, automatic switches and the
// automatic import's pre-check.
#include <gtest/gtest.h>

#include <filesystem>

#include "ShopFixture.h"
#include "common/ini/IniFile.h"
#include "money/installation/Installation.h"
#include "shop/ShopStartup.h"
#include "support/ScriptedUserInterface.h"

namespace velorin::shop::test {
namespace {

namespace fs = std::filesystem;

// Starts the shop bridge on an installation on disk and checks the context it fills, the dialogs
// it raises and the log it writes. start() passes a parameter string straight to ShopStartup,
// while startAutomatic() puts the string into a file and starts with a switch naming that file.
// The scripted user interface, reached through the reporter, records messages, questions and
// protocols so that tests can compare them. PreCheckTest builds on this: an automatic start has to
// succeed before the import's pre-check gets the context.
class ShopStartupTest : public ::testing::Test {
  protected:
    Outcome start(const std::string& parameters) {
        // Begins with an empty context, so that nothing stays from an earlier start in the same
        // test; the switch test starts six times.
        context = ShopContext{};
        return ShopStartup(reporter).Initialise(fixture.environment(parameters), context);
    }
    // An automatic start: the parameter file in "VLN_PROD" holds `parameters`.
    Outcome startAutomatic(const std::string& parameters) {
        const fs::path folder = fixture.programFolder / "Vln_prod";
        // Does nothing if the folder is already there, as on the second and later starts of a
        // test.
        fs::create_directories(folder);
        ShopFixture::writeFile(folder / "auto.ini", "[MAIN]\r\nPARAM=" + parameters + "\r\n");
        return start("?/AUTOEXPIMP=auto.ini?/AUTOEXPIMP");
    }

    ShopFixture fixture;
    velorin::test::ScriptedUserInterface ui;
    // Members are built in the order of their declaration, and the reporter is made with ui, so ui
    // has to stay above it.
    Reporter reporter{"", ui};
    ShopContext context;
};

TEST_F(ShopStartupTest, BuildsTheContextAndItsFoldersUnderVlnProd) {
    // The text after << is evaluated only when the assertion fails, so the empty message list of a
    // good start is not touched.
    ASSERT_EQ(start(fixture.parameterString()), Outcome::Done) << ui.messageTexts().front();
    // The context keeps its folders with a separator at the end, which the fixture's paths lack,
    // so it is added for the comparison.
    const std::string sep(1, fs::path::preferred_separator);
    EXPECT_EQ(context.agendaFolder, fixture.agendaFolder.string() + sep);
    EXPECT_EQ(context.dataRoot, fixture.dataRoot.string() + sep);
    EXPECT_EQ(context.agendaName, "Prodejna Brno");
    EXPECT_EQ(context.agendaCode, "PROD1");
    EXPECT_EQ(context.yearCode, "2026");
    EXPECT_EQ(context.userName, "uživatel bez jména");
    // No settings file gives an IDProdejny here; a test below writes 7 and expects 7.
    EXPECT_EQ(context.shopId, 0);
    EXPECT_EQ(context.tempFolder, (fixture.programFolder / "Vln_prod" / "Temp").string() + sep);
    for (const char* folder : {"Setting", "Temp", "LastExp", "Archiv"}) {
        EXPECT_TRUE(fs::is_directory(fixture.programFolder / "Vln_prod" / folder)) << folder;
    }
    EXPECT_FALSE(fs::exists(fixture.programFolder / "Vln_prod" / "PrintFrm"));
    // Compares the whole log, so a further line would fail the test too. The time can be compared
    // as fixed text because it does not follow the real clock.
    EXPECT_EQ(ShopFixture::readFile(fixture.logFile()),
              "Agenda: Prodejna Brno (PROD1) Rok: 2026 (2026)\r\n"
              "Datum a čas: 14.12.2026 10:00:00 hod\r\n");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ShopStartupTest, WithoutAnyParameterItRefusesToRunAloneAndLogsNothing) {
    EXPECT_EQ(start(""), Outcome::Failed);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Interní součást programu Velorin - nelze spustit samostatně.");
    // The refusal comes before the log is opened, so not even the heading with the agenda is
    // written.
    EXPECT_FALSE(fs::exists(fixture.logFile()));
}

TEST_F(ShopStartupTest, AMissingParameterAsksAboutHelpWithTheShopsText) {
    // The answer has to be queued before the start, because the question is asked while Initialise
    // runs.
    ui.queueAnswer(true);
    EXPECT_EQ(start(fixture.parameterString("AKTHESLO")), Outcome::Failed);
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0].text,
              "Doplněk byl spuštěn s neúplným parametrem - pravděpodobně ho spouštíte jako "
              "samostatný program, nikoliv jako zásuvný modul Money.\r\rChybějící parametr: "
              "?AKTHESLO=<AKTHESLO>?AKTHESLO\r\rChcete zobrazit nápovědu?");
    // The answer yes opens the help page from the program folder; the fixture notes the document
    // in its list. The start fails all the same.
    EXPECT_EQ(fixture.opened,
              std::vector<std::string>{(fixture.programFolder / "insmon.html").string()});
}

TEST(ShopStartupAgenda, AnAgendaNotMarkedAsAShopIsRefused) {
    // Needs a fixture built without the shop mark, so this test stands outside ShopStartupTest,
    // whose fixture has a shop agenda.
    ShopFixture fixture(/*shopAgenda=*/false);
    velorin::test::ScriptedUserInterface ui;
    Reporter reporter("", ui);
    ShopContext context;
    EXPECT_EQ(
        ShopStartup(reporter).Initialise(fixture.environment(fixture.parameterString()), context),
        Outcome::Failed);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Aktuálně vybraná agenda není nastavena jako \"Prodejna\".");
    EXPECT_EQ(ui.messages[0].type, MessageBoxType::Warning);
}

TEST_F(ShopStartupTest, IdentityAndSettingsComeFromVlrPSetAndAgendaIni) {
    // The shop's own number, name and transfer settings go into VlrPSet.ini, while the GUID of the
    // central comes from the section VLN_PROD of Agenda.ini.
    ShopFixture::writeFile(fixture.settingsFile(),
                           "[MAIN]\r\nIDProdejny=7\r\nNazevProdejny=Brno střed\r\n"
                           "[SETTING]\r\nExpSlozka=/srv/prenos/\r\nUlozitDoSlozky=1\r\n"
                           "NahratNaFTP=1\r\nImpSoubor=/srv/in/C.S3C\r\nSmazatSoubor=1\r\n");
    {
        IniFile agenda(fixture.agendaFolder / "Agenda.ini");
        agenda.WriteString("VLN_PROD", "GUIDCentraly", "{ABC}");
    }
    ASSERT_EQ(start(fixture.parameterString()), Outcome::Done);
    EXPECT_EQ(context.shopId, 7);
    EXPECT_EQ(context.shopName, "Brno střed");
    EXPECT_EQ(context.centralGuid, "{ABC}");
    // The folder was written as /srv/prenos/ and comes back without the slash at its end.
    EXPECT_EQ(context.wizard.ExpSlozka, "/srv/prenos");
    EXPECT_TRUE(context.wizard.NahratNaFTP);
    EXPECT_EQ(context.wizard.ImpSoubor, "/srv/in/C.S3C");
    EXPECT_TRUE(context.wizard.SmazatSoubor);
    // An ordinary start, without the switch that names a parameter file, leaves the automatic mode
    // off.
    EXPECT_FALSE(context.automaticMode);
}

// One automatic start: the switches added to the normal parameters, followed by the wizard
// settings expected from them.
struct SwitchCase {
    const char* name;
    std::string extra;
    bool exportSelected;
    bool ftpMark;
    bool uploadToFtp;
    bool saveToFolder;
    bool deleteFile;
    std::string importFile;
};

TEST_F(ShopStartupTest, AutomaticSwitches) {
    // SmazatSoubor=1 is saved here, yet the first case expects false: an automatic start deletes
    // the file only when the DELETE switch is given.
    ShopFixture::writeFile(fixture.settingsFile(),
                           "[SETTING]\r\nImpSoubor=/srv/in/C.S3C\r\nSmazatSoubor=1\r\n");
    // An export goes to FTP with the FTP switch and to a folder without it. ISOUBOR replaces the
    // saved import file. A pair of quotes around it is removed, which leaves the path with its
    // space, but a single quote has no partner and stays.
    const SwitchCase cases[] = {
        {"import from disk", "", false, false, false, false, false, "/srv/in/C.S3C"},
        {"import from FTP, delete", "?/FTP=?/FTP ?/DELETE=?/DELETE", false, true, false, false,
         true, "/srv/in/C.S3C"},
        {"export by FTP", "?/EXPORT=?/EXPORT ?/FTP=?/FTP", true, true, true, false, false,
         "/srv/in/C.S3C"},
        {"export to a folder", "?/EXPORT=?/EXPORT", true, false, false, true, false,
         "/srv/in/C.S3C"},
        {"quoted file", "?/ISOUBOR=\"/srv/x y/C.S3C\"?/ISOUBOR", false, false, false, false, false,
         "/srv/x y/C.S3C"},
        {"one quote stays", "?/ISOUBOR=\"?/ISOUBOR", false, false, false, false, false, "\""},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(startAutomatic(fixture.parameterString("", c.extra)), Outcome::Done);
        EXPECT_TRUE(context.automaticMode);
        EXPECT_EQ(context.wizard.exportSelected, c.exportSelected);
        // An automatic export also selects what was not yet exported, so both flags follow the
        // same switch.
        EXPECT_EQ(context.wizard.exportNotYetExported, c.exportSelected);
        EXPECT_EQ(context.wizard.importFileOnFtp, c.ftpMark);
        EXPECT_EQ(context.wizard.NahratNaFTP, c.uploadToFtp);
        EXPECT_EQ(context.wizard.UlozitDoSlozky, c.saveToFolder);
        EXPECT_EQ(context.wizard.SmazatSoubor, c.deleteFile);
        EXPECT_EQ(context.wizard.ImpSoubor, c.importFile);
        // The parameter file is read once and deleted.
        EXPECT_FALSE(fs::exists(fixture.programFolder / "Vln_prod" / "auto.ini"));
    }
}

// Adds the pre-check to the automatic start, with the same fixture and the same recorded dialogs.
class PreCheckTest : public ShopStartupTest {
  protected:
    // Without an ftp argument the runner is empty, which is enough for the cases on disk. A failed
    // start also returns Failed, so tests that expect Failed check the protocol or the runner's
    // calls as well.
    Outcome preCheck(const std::string& extra, const FtpRunner& ftp = {}) {
        if (failed(startAutomatic(fixture.parameterString("", extra)))) {
            return Outcome::Failed;
        }
        // Clears whatever the start may have set, so that the flag read afterwards tells about the
        // pre-check alone.
        reporter.setErrorFlag(false);
        return AutomaticImportPreCheck(context, ftp, reporter);
    }
    std::string log() const { return ShopFixture::readFile(fixture.logFile()); }
};

TEST_F(PreCheckTest, AMissingFileEndsWithAnInformationProtocol) {
    // The folder exists and only the file is missing, which is a normal state: the protocol is an
    // information, although the error flag is set.
    const std::string file = (fixture.temp / "C.S3C").string();
    EXPECT_EQ(preCheck("?/ISOUBOR=" + file + "?/ISOUBOR"), Outcome::Failed);
    EXPECT_TRUE(reporter.errorFlag());
    ASSERT_FALSE(ui.protocols.empty());
    EXPECT_EQ(ui.protocols.back().kind, LogKind::Information);
    EXPECT_NE(log().find("Očekávaný soubor ze skladové centrály: " + file), std::string::npos);
    EXPECT_NE(log().find("V tuto chvíli není k dispozici žádný aktualizační soubor ze skladové "
                         "centrály."),
              std::string::npos);
}

TEST_F(PreCheckTest, AMissingNetworkFolderEndsWithAnErrorProtocol) {
    // Here the folder itself is missing, so the file cannot be judged at all and the protocol is
    // an error.
    const std::string folder = (fixture.temp / "share").string();
    EXPECT_EQ(preCheck("?/ISOUBOR=" + folder + "/C.S3C?/ISOUBOR"), Outcome::Failed);
    ASSERT_FALSE(ui.protocols.empty());
    EXPECT_EQ(ui.protocols.back().kind, LogKind::Error);
    EXPECT_NE(log().find("CHYBA: složka " + folder + " neexistuje nebo není přístupná."),
              std::string::npos);
}

TEST_F(PreCheckTest, AFilePresentOrAnExportGoesOn) {
    // The content is no real archive; for the pre-check it is enough that the file is there.
    ShopFixture::writeFile(fixture.temp / "C.S3C", "zip");
    EXPECT_EQ(preCheck("?/ISOUBOR=" + (fixture.temp / "C.S3C").string() + "?/ISOUBOR"),
              Outcome::Done);
    // An export waits for no file from the central, so it goes on without one being named.
    EXPECT_EQ(preCheck("?/EXPORT=?/EXPORT"), Outcome::Done);
    EXPECT_TRUE(ui.protocols.empty());
}

TEST_F(PreCheckTest, OnFtpTheServerIsAskedForTheFile) {
    struct Case {
        const char* name;
        Outcome result;
        std::string listedAs;
        bool goesOn;
    };
    // Listed as c.s3c although C.S3C was asked for: the case of the letters must not matter. An
    // empty name with the result Done means that the server answered but does not have the file.
    for (const Case& c : {Case{"listed", Outcome::Done, "c.s3c", true},
                          Case{"not listed", Outcome::Done, "", false},
                          Case{"FTP failed", Outcome::Failed, "", false}}) {
        SCOPED_TRACE(c.name);
        ui.protocols.clear();
        std::vector<std::pair<int, std::string>> calls;
        // The last argument goes in as the name to look for and comes out as the name found, so it
        // is recorded before it is overwritten.
        FtpRunner ftp = [&](int mode, const std::string& local, bool allowCancel,
                            std::string& remote) {
            calls.emplace_back(mode, remote);
            EXPECT_TRUE(local.empty());
            EXPECT_FALSE(allowCancel);
            remote = c.listedAs;
            return c.result;
        };
        EXPECT_EQ(succeeded(preCheck("?/FTP=?/FTP ?/ISOUBOR=C.S3C?/ISOUBOR", ftp)), c.goesOn);
        // Exactly one call, with the name from ISOUBOR.
        EXPECT_EQ(calls, (std::vector<std::pair<int, std::string>>{{6, "C.S3C"}}));
        EXPECT_EQ(reporter.errorFlag(), !c.goesOn);
        // Only a file that is not listed gives a protocol here. After a failed FTP call the
        // pre-check sets the error flag but shows none of its own.
        EXPECT_EQ(ui.protocols.size(), c.name == std::string("not listed") ? 1u : 0u);
    }
}

}  // namespace
}  // namespace velorin::shop::test
