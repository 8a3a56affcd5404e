// The launchers and bridges as cron starts them: no display, no terminal, an
// environment with nothing but PATH. A scheduler must be able to tell a
// failure (its reason on standard error, status 1 or 2) from a quiet day
// (status 3, nothing printed) and from a run that did its work (status 0,
// nothing printed), and each run leaves its log in the history.
#include <gtest/gtest.h>

#include <QDate>
#include <QProcessEnvironment>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/text/Codec.h"
#include "support/BridgeRun.h"
#include "support/StandInMoney.h"
#include "support/TempFolder.h"
#include "support/ToolRun.h"

namespace {

namespace fs = std::filesystem;
using velorin::testing::buildProgram;
using velorin::testing::moneyAdmin;
using velorin::testing::readBytes;
using velorin::testing::ToolRun;

// What cron gives a job: PATH and nothing else.
QProcessEnvironment cronEnvironment() {
    QProcessEnvironment environment;
    environment.insert("PATH", qEnvironmentVariable("PATH", "/usr/bin:/bin"));
    return environment;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class UnattendedRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        year = std::to_string(QDate::currentDate().year());
        velorin::testing::SampleCentralOptions options;
        options.programFolder = "Money";
        options.year = year;
        options.users = {{"Novák", "heslo"}};
        options.stores = 2;
        options.cards = 30;
        options.addresses = 3;
        options.seed = 4;
        central = velorin::testing::makeSampleCentral(temp.path(), options);
        money = central.program;
        shopInbox = temp / "Prodejna-vstup";
        velorin::testing::addShopCard(central.agenda, central.year, "heslo",
                                      {"Prodejna Brno", "2", shopInbox, false});
        moneyAdmin({"agenda", money.string(), "--code", "PRO", "--name", "Prodejna Brno", "--year",
                    year, "--shop"});
        install("vlrcrun", money / "vlrcrun");
        install("vlrcen", money / "VLN_CEN" / "vlrcen");
        install("vlrprun", money / "vlrprun");
        install("vlrprod", money / "vlrprod");
        fs::copy(buildProgram("PrintFrm"), money / "VLN_CEN" / "PrintFrm",
                 fs::copy_options::recursive);
        centralInbox = temp / "Centrala-vstup";
        fs::create_directories(centralInbox);
        ASSERT_FALSE(HasFatalFailure());
    }

    void install(const std::string& program, const fs::path& to) {
        fs::create_directories(to.parent_path());
        fs::copy_file(buildProgram(program), to, fs::copy_options::overwrite_existing);
    }

    ToolRun run(const fs::path& program, const std::vector<std::string>& arguments,
                const QProcessEnvironment& environment = cronEnvironment()) {
        return velorin::testing::runProgram(
            program, arguments,
            {.environment = environment, .timeoutMs = 180000, .mergeChannels = false});
    }
    ToolRun vlrcrun(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"/AGENDA", "CEN", "/ROK", "#A#", "/HESLO", "heslo"});
        return run(money / "vlrcrun", arguments);
    }
    ToolRun vlrprun(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"/AGENDA", "PRO", "/ROK", year, "/HESLO", "heslo"});
        return run(money / "vlrprun", arguments);
    }

    std::string log(const char* name) { return velorin::fromWin1250(readBytes(money / name)); }

    // The history's copies of one file ("_VlrCLog.txt"), by name; a second
    // copy of one second is "… (2).txt".
    std::vector<std::string> history(const std::string& fileName) {
        const fs::path file(fileName);
        const std::string stem = file.stem().string();
        const std::string extension = file.extension().string();
        std::vector<std::string> names;
        std::error_code ec;
        for (fs::directory_iterator it(money / "Logy", ec), end; !ec && it != end; ++it) {
            const fs::path name = it->path().filename();
            const std::string text = name.string();
            if (name.extension() == extension && text.find(stem) != std::string::npos) {
                names.push_back(text);
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // A run that did its work or found nothing to do: its status, and not a
    // character on either channel.
    void expectQuiet(const ToolRun& r, int status, const char* logName) {
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, status) << r.errors << log(logName);
        EXPECT_EQ(r.output, "");
        EXPECT_EQ(r.errors, "");
    }

    // A failed run: every line on standard error names the program that
    // wrote it, Qt's own messages are not there, and `reason` is one line.
    void expectFailure(const ToolRun& r, int status, const std::string& reason) {
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, status) << r.errors;
        EXPECT_EQ(r.output, "");
        const std::vector<std::string> lines = linesOf(r.errors);
        EXPECT_NE(std::find(lines.begin(), lines.end(), reason), lines.end()) << r.errors;
        for (const std::string& line : lines) {
            const bool named = line.rfind("vlrcrun: ", 0) == 0 || line.rfind("vlrcen: ", 0) == 0 ||
                               line.rfind("vlrprun: ", 0) == 0 || line.rfind("vlrprod: ", 0) == 0;
            EXPECT_TRUE(named) << line;
        }
    }

    velorin::testing::TempFolder temp;
    std::string year;
    velorin::testing::SampleCentral central;
    fs::path money;
    fs::path shopInbox;
    fs::path centralInbox;
};

// A whole day from cron: the central's export, the shop's import, a quiet
// evening at the shop (nothing sold), a quiet morning at the central (no
// sales file), then a day with sales booked at the central. Nothing is
// printed; the quiet runs end with 3; each run's log is in the history.
TEST_F(UnattendedRunTest, ADayOfRunsPrintsNothingAndQuietRunsEndWithThree) {
    expectQuiet(vlrcrun({"/IDPRODEJNY", "1"}), 0, "VlrCLog.txt");
    const fs::path stock = shopInbox / "PRENOSP1.S3C";
    ASSERT_TRUE(fs::exists(stock)) << log("VlrCLog.txt");

    expectQuiet(vlrprun({"/ISOUBOR", stock.string(), "/DELETE"}), 0, "VlrPLog.txt");
    EXPECT_NE(log("VlrPLog.txt").find("Počet aktualizovaných zásob: "), std::string::npos)
        << log("VlrPLog.txt");

    // The shop sold nothing; the central finds no file.
    const std::vector<std::string> exportArguments = {"/EXPORT", "/ESOUBOR", "PRODEJ-#CISLO#.S3P",
                                                      "/ESLOZKA", centralInbox.string()};
    expectQuiet(vlrprun(exportArguments), 3, "VlrPLog.txt");
    EXPECT_NE(
        log("VlrPLog.txt").find("Nastaveným podmínkám pro export nyní nevyhovuje žádný doklad"),
        std::string::npos);
    const fs::path sales = centralInbox / "PRODEJ-1.S3P";
    expectQuiet(vlrcrun({"/ISOUBOR", sales.string(), "/DELETE"}), 3, "VlrCLog.txt");
    EXPECT_NE(log("VlrCLog.txt")
                  .find("V tuto chvíli není k dispozici žádný přenosový soubor z prodejny."),
              std::string::npos)
        << log("VlrCLog.txt");
    // No file from the central waiting at the shop either.
    expectQuiet(vlrprun({"/ISOUBOR", stock.string()}), 3, "VlrPLog.txt");

    // A day with sales: exported, booked, and the numbers in the log's last entry.
    moneyAdmin({"sample", "shop", (money / "DATA" / "AGENDA.PRO").string(), "--receipts", "6",
                "--cash-documents", "1", "--seed", "2"});
    expectQuiet(vlrprun(exportArguments), 0, "VlrPLog.txt");
    ASSERT_TRUE(fs::exists(sales)) << log("VlrPLog.txt");
    expectQuiet(vlrcrun({"/ISOUBOR", sales.string(), "/DELETE"}), 0, "VlrCLog.txt");
    const std::string booked = log("VlrCLog.txt");
    EXPECT_NE(
        booked.find("Importováno prodejek: 6, vynecháno (již v Money): 0, odmítnuto Money: 0"),
        std::string::npos)
        << booked;
    EXPECT_NE(booked.find("Zapsáno pokladních dokladů: 1, plateb: "), std::string::npos) << booked;

    // One copy per run, named with its status; the last one is the log as it is.
    const std::vector<std::string> centralRuns = history("_VlrCLog.txt");
    const std::vector<std::string> shopRuns = history("_VlrPLog.txt");
    ASSERT_EQ(centralRuns.size(), 3u);
    ASSERT_EQ(shopRuns.size(), 4u);
    auto statusOf = [](const std::string& name) { return name.substr(20, 2); };
    EXPECT_EQ(statusOf(centralRuns[0]), "0_");
    EXPECT_EQ(readBytes(money / "Logy" / centralRuns.back()), readBytes(money / "VlrCLog.txt"));
    std::vector<std::string> shopStatuses;
    for (const std::string& name : shopRuns) {
        shopStatuses.push_back(statusOf(name));
    }
    std::sort(shopStatuses.begin(), shopStatuses.end());
    EXPECT_EQ(shopStatuses, (std::vector<std::string>{"0_", "0_", "3_", "3_"}));
    // "Detaily" of the booking: the run's copy of Money's import report.
    EXPECT_EQ(history("_#IReport.xml").size(), 1u);
}

TEST_F(UnattendedRunTest, AFailedRunsReasonIsOnStandardError) {
    // The bridge's failure: a shop that does not exist.
    ToolRun r = vlrcrun({"/IDPRODEJNY", "99"});
    expectFailure(r, 1,
                  "vlrcen: CHYBA: prodejna určená parametrem /IDPRODEJNY neexistuje - "
                  "zkontrolujte parametrické spuštění programu.");
    EXPECT_EQ(r.errors.find("XDG_RUNTIME_DIR"), std::string::npos);
    EXPECT_EQ(r.errors.find("This plugin"), std::string::npos);
    EXPECT_NE(log("VlrCLog.txt").find("CHYBA: prodejna určená parametrem /IDPRODEJNY neexistuje"),
              std::string::npos);
    ASSERT_EQ(history("_VlrCLog.txt").size(), 1u);
    EXPECT_EQ(history("_VlrCLog.txt")[0].substr(19), "_1_VlrCLog.txt");

    // The launchers' own failures end with 2.
    r = run(money / "vlrcrun", {"/AGENDA", "CEN", "/ROK", "#A#", "/HESLO", "spatne"});
    expectFailure(r, 2, "vlrcrun: CHYBA: neplatné nebo chybějící heslo.");
    r = vlrprun({"/EXPORT", "/ESOUBOR", "P.S3P"});
    expectFailure(r, 2, "vlrprun: CHYBA: chybí povinný parametr /ESLOZKA");
    // A folder that is not there is a failure, not a quiet day.
    r = vlrprun({"/ISOUBOR", (temp / "nikde" / "PRENOSP1.S3C").string()});
    expectFailure(r, 1,
                  "vlrprod: CHYBA: složka " + (temp / "nikde").string() +
                      " neexistuje nebo není přístupná. Pokud jde o síťovou složku, zkontrolujte "
                      "její dostupnost.");

    // Without arguments the central launcher says it runs only with them.
    r = run(money / "vlrcrun", {});
    expectFailure(r, 2,
                  "vlrcrun: Tento soubor je možné spustit pouze parametricky - více informací "
                  "získáte v nápovědě zásuvného modulu Velorin (modul naleznete na levém panelu "
                  "hlavní plochy Money v záložce [Zásuvné moduly])");
}

// Qt's own messages about the offscreen platform reach standard error only
// when asked for; a display that is named but gone (a variable left from an
// ended session) does not stop the run either.
TEST_F(UnattendedRunTest, QtsOwnMessagesOnlyWithVelorinDebugAndAGoneDisplayIsNoDisplay) {
    const std::vector<std::string> arguments = {"/AGENDA", "CEN",   "/ROK",        "#A#",
                                                "/HESLO",  "heslo", "/IDPRODEJNY", "99"};
    const std::string reason =
        "vlrcen: CHYBA: prodejna určená parametrem /IDPRODEJNY neexistuje - zkontrolujte "
        "parametrické spuštění programu.";
    QProcessEnvironment debug = cronEnvironment();
    debug.insert("VELORIN_DEBUG", "1");
    ToolRun r = run(money / "vlrcrun", arguments, debug);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 1) << r.errors;
    EXPECT_NE(r.errors.find("This plugin does not support"), std::string::npos) << r.errors;
    EXPECT_NE(r.errors.find(reason), std::string::npos) << r.errors;

    QProcessEnvironment gone = cronEnvironment();
    gone.insert("DISPLAY", ":97");
    r = run(money / "vlrcrun", arguments, gone);
    expectFailure(r, 1, reason);
}

// The bridge run straight from cron, without a launcher, finds its own way
// without a display and keeps its history itself.
TEST_F(UnattendedRunTest, ABridgeStartedDirectlyRunsWithoutADisplay) {
    velorin::testing::BridgeStart start{money / "VLN_CEN" / "vlrcen", money / "VLN_CEN", money,
                                        central.year};
    velorin::testing::WriteBridgeParameters(start, "~param1", "?/IDPRODEJNY=99?/IDPRODEJNY");
    const ToolRun r = run(start.program, velorin::testing::BridgeArguments(start, "~param1"));
    expectFailure(r, 1,
                  "vlrcen: CHYBA: prodejna určená parametrem /IDPRODEJNY neexistuje - "
                  "zkontrolujte parametrické spuštění programu.");
    ASSERT_EQ(history("_VlrCLog.txt").size(), 1u);
}

// A log that cannot be replaced (here a folder of that name) is told on
// standard error, and the run goes on as after "OK" in the box.
TEST_F(UnattendedRunTest, ALogThatCannotBeReplacedIsToldAndTheRunGoesOn) {
    fs::create_directories(money / "VlrPLog.txt" / "obsazeno");
    const ToolRun r = vlrprun({"/ISOUBOR", (shopInbox / "PRENOSP1.S3C").string()});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 3) << r.errors;
    const std::string told = "Nelze přepsat logovací soubor " + (money / "VlrPLog.txt").string();
    const std::vector<std::string> lines = linesOf(r.errors);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "vlrprun: " + told), lines.end()) << r.errors;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "vlrprod: " + told), lines.end()) << r.errors;
}

// 61 runs leave the newest 60 logs; every run adds one while there are fewer.
TEST_F(UnattendedRunTest, SixtyOneRunsLeaveSixtyLogs) {
    const std::vector<std::string> refused = {"/AGENDA", "CEN", "/ROK", "#A#", "/HESLO", "x"};
    for (int runs = 1; runs <= 61; ++runs) {
        const ToolRun r = run(money / "vlrcrun", refused);
        ASSERT_TRUE(r.finished);
        ASSERT_EQ(r.exitCode, 2) << r.errors;
        ASSERT_EQ(history("_VlrCLog.txt").size(), static_cast<std::size_t>(std::min(runs, 60)))
            << runs;
    }
}

}  // namespace
