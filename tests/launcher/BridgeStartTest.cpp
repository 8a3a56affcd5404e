// Starting a bridge: the parameter string, the numbered parameter file, the
// argument vector and the exit status, with the process start replaced.
#include <gtest/gtest.h>

#include "LauncherFixture.h"
#include "common/ini/IniFile.h"
#include "launcher/BridgeStart.h"

namespace velorin::launcher::test {
namespace {

// Replaces both ways of starting a bridge. Parametric starts go through runAndWait, which waits
// for a result, interactive ones through startDetached; either leaves what it was given in
// "started" for the test to compare.
class BridgeStartTest : public LauncherFixture {
  protected:
    // The base set-up comes first because it makes the installation that the agendas and programs
    // are placed in. The two programs lie in different places: "vlrprod" directly in the program
    // folder, "vlrcen" inside "VLN_CEN". "VLN_PROD" is left out on purpose, as StartBridge has to
    // make it.
    void SetUp() override {
        LauncherFixture::SetUp();
        shopAgenda = addAgenda("PRO", "Prodejna Brno", {"2026"}, true);
        centralAgenda = addAgenda("CEN", "Centrála", {"2026"});
        fs::create_directories(money / "VLN_CEN");
        testing::writeBytes(money / "vlrprod", "");
        testing::writeBytes(money / "VLN_CEN" / "vlrcen", "");
        // Plays a bridge that consumes its parameter file. Everything about the file is gathered
        // inside the call, since it is removed before the call returns.
        runner.runAndWait = [this](const std::string& program,
                                   const std::vector<std::string>& arguments,
                                   const std::string& workingFolder) {
            started = Started{program, arguments, workingFolder};
            // What the bridge would read from its parameter file.
            const std::string name = arguments.back().substr(13, arguments.back().size() - 25);
            // The last argument is "?/AUTOEXPIMP=" (13 characters), the file name, and
            // "?/AUTOEXPIMP" (12), hence the start at 13 and the 25 taken off. With "~param1" the
            // argument has 32 characters and 7 remain. The name has no folder, so the working
            // folder goes in front.
            parameterFile = workingFolder + name;
            parameterText = IniFile(parameterFile).ReadString("MAIN", "PARAM", "");
            // Has to be read before the removal below, which leaves nothing to ask about.
            parameterMode = fs::status(parameterFile).permissions();
            // Also frees the number again, so a test that starts several bridges gets "~param1"
            // each time.
            fs::remove(parameterFile);
            return result;
        };
        // No parameter file is looked for here: an interactive start hands everything over in its
        // arguments.
        runner.startDetached = [this](const std::string& program,
                                      const std::vector<std::string>& arguments,
                                      const std::string& workingFolder) {
            started = Started{program, arguments, workingFolder};
            return true;
        };
    }

    // Builds the context that a successful start-up would leave, with the agenda that suits the
    // launcher's kind, so that StartBridge does not refuse it. Tests of the refusal overwrite
    // agendaFolder afterwards.
    LauncherContext context(LauncherKind kind, bool parametric) {
        LauncherContext c;
        c.kind = kind;
        c.parametric = parametric;
        c.programFolder = folder(money);
        c.dataRoot = folder(dataRoot);
        const fs::path agenda = kind == LauncherKind::Shop ? shopAgenda : centralAgenda;
        c.agendaFolder = folder(agenda);
        c.yearFolder = folder(agenda / "ROK.2026");
        c.agendaName = "Agenda";
        c.moneyVersionText = "17,100";
        // A blank and an accented letter in the password show that it is passed on unchanged and
        // unquoted.
        c.password = "tajné heslo";
        c.configurationName = "Pokladna";
        c.userName = "Novák";
        return c;
    }

    struct Started {
        std::string program;
        std::vector<std::string> arguments;
        std::string workingFolder;
    };
    fs::path shopAgenda;
    fs::path centralAgenda;
    BridgeRunner runner;
    // By default the bridge starts, does not crash and ends with 0. Tests change this before
    // calling StartBridge, since the callback returns it as it is at that moment.
    ProgramRunResult result{true, false, 0};
    // Empty means that neither of the fixture's callbacks ran, which is how a test proves that
    // nothing was started.
    std::optional<Started> started;
    std::string parameterFile;
    std::string parameterText;
    fs::perms parameterMode{};
};

TEST_F(BridgeStartTest, AParametricShopRunHandsItsSwitchesOverInTheParameterFile) {
    const LauncherCommandLine line({"/AGENDA", "PRO", "/ROK", "2026", "/HESLO", "tajné heslo",
                                    "/EXPORT", "/ESOUBOR", "PRENOS.S3P", "/ESLOZKA", "/srv/export/",
                                    "/DELETE"});
    // A status other than 0 shows that the bridge's own result is passed back and is not taken for
    // a failed start.
    result.exitCode = 1;
    const BridgeOutcome outcome =
        StartBridge(context(LauncherKind::Shop, true), line, "14.12.2026", runner, log);
    ASSERT_TRUE(started);
    EXPECT_TRUE(outcome.started);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(started->program, (money / "vlrprod").string());
    // The program lies one level higher; the working folder is still the shop's own, and the
    // parameter file is expected there.
    EXPECT_EQ(started->workingFolder, folder(money / "VLN_PROD"));
    const std::string programFolder = folder(money);
    // Each value stands between "?NAME=" and "?NAME". They come from the context, the date
    // argument and the parameter file's name; the switches of the command line do not appear here.
    EXPECT_EQ(started->arguments, (std::vector<std::string>{
                                      "?AKTROK=" + folder(shopAgenda / "ROK.2026") + "?AKTROK",
                                      "?AKTCFGNAME=Pokladna?AKTCFGNAME",
                                      "?MAIN=" + programFolder + "?MAIN",
                                      "?MVERZE=17,100?MVERZE",
                                      "?AKTJMENO=Novák?AKTJMENO",
                                      "?AKTDATUMM=14.12.2026?AKTDATUMM",
                                      "?/AUTOEXPIMP=~param1?/AUTOEXPIMP",
                                  }));
    // The password is not on the command line but in the owner-only file.
    EXPECT_EQ(parameterText,
              "?AKTHESLO=tajné heslo?AKTHESLO?/EXPORT=?/EXPORT?/DELETE=?/DELETE"
              "?/ESOUBOR=PRENOS.S3P?/ESOUBOR?/ESLOZKA=/srv/export/?/ESLOZKA"
              "?/ERRORCLOSE=?/ERRORCLOSE");
    // Masking leaves the bits of the group and of others, and none of them may be set; the owner's
    // bits are not examined.
    EXPECT_EQ(parameterMode & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

TEST_F(BridgeStartTest, TheCentralStartsItsBridgeInVlnCenWithItsSwitches) {
    const LauncherCommandLine line({"/AGENDA", "CEN", "/ROK", "#A#", "/IDPRODEJNY", "3",
                                    "/JENZMENY", "/ISOUBOR", "/srv/in/x.S3P", "/FTP"});
    result.exitCode = 0;
    const BridgeOutcome outcome =
        StartBridge(context(LauncherKind::Central, true), line, "1.1.2027", runner, log);
    ASSERT_TRUE(started);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(started->program, (money / "VLN_CEN" / "vlrcen").string());
    EXPECT_EQ(started->workingFolder, folder(money / "VLN_CEN"));
    // The order is fixed and not the typed one: "/FTP" was given last but stands before
    // "/ISOUBOR", because the switches without a value precede the file and folder. "/AGENDA" and
    // "/ROK" are left out, as the context already holds their outcome.
    EXPECT_EQ(parameterText,
              "?AKTHESLO=tajné heslo?AKTHESLO?/IDPRODEJNY=3?/IDPRODEJNY?/JENZMENY=?/JENZMENY"
              "?/FTP=?/FTP?/ISOUBOR=/srv/in/x.S3P?/ISOUBOR?/ERRORCLOSE=?/ERRORCLOSE");
}

// "/EMAIL" carries no value, so it is written like "/EXPORT", right after it and before the file
// name.
TEST_F(BridgeStartTest, TheShopsEmailSwitchReachesItsBridge) {
    const LauncherCommandLine line({"/EXPORT", "/EMAIL", "/ESOUBOR", "PRENOS.S3P"});
    StartBridge(context(LauncherKind::Shop, true), line, "14.12.2026", runner, log);
    ASSERT_TRUE(started);
    EXPECT_EQ(parameterText,
              "?AKTHESLO=tajné heslo?AKTHESLO?/EXPORT=?/EXPORT?/EMAIL=?/EMAIL"
              "?/ESOUBOR=PRENOS.S3P?/ESOUBOR?/ERRORCLOSE=?/ERRORCLOSE");
}

// Runs for several shops: every shop or a list, every file of a folder; the
// values reach the bridge as written, a list with its blanks.
TEST_F(BridgeStartTest, TheCentralPassesTheSwitchesOfRunsForSeveralShops) {
    // "arguments" follows the common agenda and year; "switches" is what must stand between the
    // password and "/ERRORCLOSE" in the parameter file.
    struct Case {
        std::vector<std::string> arguments;
        std::string switches;
    };
    // The list of shops arrives as three arguments, "1,", "4" and "7". Joined with blanks they
    // form one value, "1, 4 7", and the comma stays where it was typed. The wildcards "*" and
    // "P*.S3P" are likewise passed on and not expanded.
    const std::vector<Case> cases = {
        {{"/IDPRODEJNY", "*", "/JENZMENY"}, "?/IDPRODEJNY=*?/IDPRODEJNY?/JENZMENY=?/JENZMENY"},
        {{"/IDPRODEJNY", "1,", "4", "7"}, "?/IDPRODEJNY=1, 4 7?/IDPRODEJNY"},
        {{"/ISLOZKA", "/srv/Money in/", "/DELETE"},
         "?/DELETE=?/DELETE?/ISLOZKA=/srv/Money in/?/ISLOZKA"},
        {{"/ISLOZKA", "/srv/in", "/ISOUBOR", "P*.S3P"},
         "?/ISOUBOR=P*.S3P?/ISOUBOR?/ISLOZKA=/srv/in?/ISLOZKA"},
        {{"/ISOUBOR", "*.S3P", "/FTP", "/DELETE"},
         "?/FTP=?/FTP?/DELETE=?/DELETE?/ISOUBOR=*.S3P?/ISOUBOR"},
    };
    result.exitCode = 0;
    for (const Case& c : cases) {
        // Without the reset a case that starts nothing would still see the previous case's record
        // and pass the assertion below.
        started.reset();
        std::vector<std::string> arguments = {"/AGENDA", "CEN", "/ROK", "2026"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        StartBridge(context(LauncherKind::Central, true), LauncherCommandLine(arguments),
                    "1.1.2027", runner, log);
        ASSERT_TRUE(started);
        EXPECT_EQ(parameterText,
                  "?AKTHESLO=tajné heslo?AKTHESLO" + c.switches + "?/ERRORCLOSE=?/ERRORCLOSE");
    }
}

TEST_F(BridgeStartTest, TheParameterFileTakesTheFirstFreeNumber) {
    // Made here because the occupied names must be in place before StartBridge looks for a free
    // one.
    fs::create_directories(money / "VLN_PROD");
    testing::writeBytes(money / "VLN_PROD" / "~param1", "");
    testing::writeBytes(money / "VLN_PROD" / "~PARAM2", "");
    testing::writeBytes(money / "VLN_PROD" / "~param4", "");
    const LauncherCommandLine line({"/ISOUBOR", "x.S3C"});
    StartBridge(context(LauncherKind::Shop, true), line, "14.12.2026", runner, log);
    ASSERT_TRUE(started);
    // 1, 2 and 4 are taken, so 3 is the answer: the gap is used instead of the number after the
    // highest. "~PARAM2" counts as taken although its case differs.
    EXPECT_EQ(started->arguments.back(), "?/AUTOEXPIMP=~param3?/AUTOEXPIMP");
}

TEST_F(BridgeStartTest, AllParameterFileNamesTakenStartsNothing) {
    const fs::path bridgeFolder = money / "VLN_PROD";
    fs::create_directories(bridgeFolder);
    // Occupies the whole range, both ends included, so the search has no number left to return.
    for (int n = 1; n <= kMaxParameterFiles; ++n) {
        testing::writeBytes(bridgeFolder / ("~param" + std::to_string(n)), "");
    }
    // In parametric mode errors reach the protocol window rather than a message box, which is why
    // ui.protocols is examined below.
    log.setParametric(true);
    const BridgeOutcome outcome =
        StartBridge(context(LauncherKind::Shop, true), LauncherCommandLine({"/ISOUBOR", "x"}),
                    "14.12.2026", runner, log);
    EXPECT_FALSE(outcome.started);
    EXPECT_FALSE(started);
    ASSERT_EQ(ui.protocols.size(), 1u);
    EXPECT_NE(ui.protocols[0].logText.find("~param1 až ~param999 jsou obsazené"),
              std::string::npos);
}

TEST_F(BridgeStartTest, AMissingBridgeIsReportedAndLeavesNoParameterFile) {
    // SetUp placed the program, and taking it away leaves its folder, so the failure concerns the
    // program alone.
    fs::remove(money / "VLN_CEN" / "vlrcen");
    log.setParametric(true);
    const BridgeOutcome outcome =
        StartBridge(context(LauncherKind::Central, true), LauncherCommandLine({"/IDPRODEJNY", "1"}),
                    "14.12.2026", runner, log);
    EXPECT_FALSE(outcome.started);
    EXPECT_FALSE(started);
    // The password would stand in this file, so a start that is refused must not leave it behind.
    EXPECT_FALSE(fs::exists(money / "VLN_CEN" / "~param1"));
    ASSERT_EQ(ui.protocols.size(), 1u);
    EXPECT_NE(ui.protocols[0].logText.find(
                  "CHYBA: nebyl nalezen spouštěcí soubor modulu [Skladová centrála]\n\n" +
                  (money / "VLN_CEN" / "vlrcen").string()),
              std::string::npos);
}

TEST_F(BridgeStartTest, ABridgeThatCannotStartLeavesNoParameterFile) {
    result = ProgramRunResult{false, false, -1};
    // Unlike the fixture's callback this one leaves the file in place; its removal is then up to
    // StartBridge.
    runner.runAndWait = [this](const std::string&, const std::vector<std::string>& arguments,
                               const std::string& workingFolder) {
        parameterFile = workingFolder + "~param1";
        // Checked during the call, since otherwise the absence at the end could also mean that the
        // file was never written.
        EXPECT_TRUE(fs::exists(parameterFile));
        EXPECT_EQ(arguments.back(), "?/AUTOEXPIMP=~param1?/AUTOEXPIMP");
        return result;
    };
    const BridgeOutcome outcome =
        StartBridge(context(LauncherKind::Shop, true), LauncherCommandLine({"/ISOUBOR", "x"}),
                    "14.12.2026", runner, log);
    EXPECT_FALSE(outcome.started);
    EXPECT_FALSE(fs::exists(parameterFile));
}

TEST_F(BridgeStartTest, ACrashedBridgeHasNoExitStatus) {
    // The bridge did start but crashed, so -1 is no status of its own. The outcome reports the
    // start and leaves exitCode empty, which a caller must test before using the number.
    result = ProgramRunResult{true, true, -1};
    const BridgeOutcome outcome =
        StartBridge(context(LauncherKind::Shop, true), LauncherCommandLine({"/ISOUBOR", "x"}),
                    "14.12.2026", runner, log);
    EXPECT_TRUE(outcome.started);
    EXPECT_FALSE(outcome.exitCode);
}

TEST_F(BridgeStartTest, AnInteractiveStartPassesThePasswordLikeTheAccountingSystem) {
    // With no parameters there is no parameter file, and the password travels as an ordinary
    // argument instead.
    const BridgeOutcome outcome = StartBridge(context(LauncherKind::Shop, false),
                                              LauncherCommandLine({}), "14.12.2026", runner, log);
    ASSERT_TRUE(started);
    EXPECT_TRUE(outcome.started);
    // Stops the test before the index below if the list is shorter. The count equals that of a
    // parametric run, but here the password is present and "/AUTOEXPIMP" is not needed.
    ASSERT_EQ(started->arguments.size(), 7u);
    EXPECT_EQ(started->arguments[1], "?AKTHESLO=tajné heslo?AKTHESLO");
    EXPECT_FALSE(fs::exists(money / "VLN_PROD" / "~param1"));
}

// A fresh installation has no bridge folder yet; the interactive start runs
// the bridge in it as the parametric one does, so it is there by then.
TEST_F(BridgeStartTest, AnInteractiveStartMakesTheBridgesFolderItStartsIn) {
    // Makes sure that the folder found later comes from StartBridge and not from the fixture.
    ASSERT_FALSE(fs::exists(money / "VLN_PROD"));
    bool folderThere = false;
    runner.startDetached = [&](const std::string&, const std::vector<std::string>&,
                               const std::string& workingFolder) {
        // Looked at while the bridge is being started: a folder made only afterwards would be too
        // late to serve as its working folder.
        folderThere = fs::is_directory(workingFolder);
        return true;
    };
    const BridgeOutcome outcome = StartBridge(context(LauncherKind::Shop, false),
                                              LauncherCommandLine({}), "14.12.2026", runner, log);
    EXPECT_TRUE(outcome.started);
    EXPECT_TRUE(folderThere);
    EXPECT_TRUE(fs::is_directory(money / "VLN_PROD"));
}

TEST_F(BridgeStartTest, EachLauncherRefusesTheOtherKindOfAgenda) {
    LauncherContext shop = context(LauncherKind::Shop, false);
    // Swaps the folder alone. The kind of agenda is therefore judged by what that folder holds,
    // not by the name or year in the context.
    shop.agendaFolder = folder(centralAgenda);
    EXPECT_FALSE(StartBridge(shop, LauncherCommandLine({}), "1.1.2026", runner, log).started);
    LauncherContext central = context(LauncherKind::Central, false);
    central.agendaFolder = folder(shopAgenda);
    // The central's refusal quotes this name, while the shop's text has no name in it.
    central.agendaName = "Prodejna Brno";
    EXPECT_FALSE(StartBridge(central, LauncherCommandLine({}), "1.1.2026", runner, log).started);
    EXPECT_FALSE(started);
    // The log is not in parametric mode here, so both refusals come as message boxes, in the order
    // of the two calls.
    EXPECT_EQ(ui.messageTexts(),
              (std::vector<std::string>{
                  "CHYBA: aktuálně vybraná agenda není nastavena jako \"Prodejna\".\r\r"
                  "Klepněte na \"Změnit aktuálně nastavenou agendu Money\" a vyberte správnou "
                  "agendu.",
                  "CHYBA: aktuálně vybraná agenda \"Prodejna Brno\" je nastavena jako "
                  "\"Prodejna\".\r\rModul [Skladová centrála] lze spustit pouze v agendě, která "
                  "není opatřena tímto příznakem.",
              }));
}

}  // namespace
}  // namespace velorin::launcher::test
