// Runs for several shops: which shops "/IDPRODEJNY" names, which file names
// a pattern takes, and the summary that ends such a run with its status.
#include <gtest/gtest.h>

#include "central/FilePattern.h"
#include "central/ShopSelection.h"
#include "central/operations/ChainSummary.h"
#include "common/ui/ExitStatus.h"
#include "common/ui/Reporter.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempFolder.h"

namespace velorin::central::test {
namespace {

// The cards carry nothing but an ID; the other fields of ShopSummary keep their defaults, so the
// plans compared below can depend on IDs and their order alone.
std::vector<ShopSummary> shops(std::initializer_list<int> ids) {
    std::vector<ShopSummary> out;
    for (int id : ids) {
        ShopSummary shop;
        shop.ID = id;
        out.push_back(shop);
    }
    return out;
}

// Each entry becomes "label=shopId", so a single vector comparison checks the order, the label and
// the resolved ID together.
std::vector<std::string> labels(const std::vector<PlannedExport>& plan) {
    std::vector<std::string> out;
    for (const PlannedExport& p : plan) {
        out.push_back(p.label + "=" + std::to_string(p.shopId));
    }
    return out;
}

TEST(ShopSelectionTest, OneShopStaysTheRunOfOneShop) {
    // Blanks around a single number do not make it a list, and text that is no positive number
    // gives no selection either, rather than an empty one.
    for (const char* value : {"", "4", " 4 ", "abc", "-1"}) {
        EXPECT_FALSE(ParseShopSelection(value).has_value()) << value;
    }
}

TEST(ShopSelectionTest, EveryShopOrAListRunsInTheOrderOfTheIds) {
    // The registry holds its cards in the order they were added.
    const auto registry = shops({7, 1, 4, 12});
    struct Case {
        std::string value;
        std::vector<std::string> plan;
    };
    // Comma, semicolon and blank all separate IDs. In "4,4,99,x,7,99," the shops 4 and 7 have
    // cards and come first by ID; 99 and x follow as written, the second 4 and the second 99 drop
    // out, and the last comma adds nothing. An entry that is no number keeps its text as the label
    // and gets shop ID 0.
    const std::vector<Case> cases = {
        {"*", {"1=1", "4=4", "7=7", "12=12"}},
        {" * ", {"1=1", "4=4", "7=7", "12=12"}},
        {"7,1,4", {"1=1", "4=4", "7=7"}},
        {"7; 1 4", {"1=1", "4=4", "7=7"}},
        // Each shop once; IDs without a card come last, as written, once.
        {"4,4,99,x,7,99,", {"4=4", "7=7", "99=99", "x=0"}},
        {",", {}},
    };
    for (const Case& c : cases) {
        // A lone "," still yields a selection, though its plan is empty, whereas "" yields none at
        // all.
        const auto selection = ParseShopSelection(c.value);
        ASSERT_TRUE(selection.has_value()) << c.value;
        EXPECT_EQ(labels(PlanExports(registry, *selection)), c.plan) << c.value;
    }
    EXPECT_TRUE(PlanExports({}, *ParseShopSelection("*")).empty());
}

TEST(FilePatternTest, WildcardsMatchWithoutLetterCase) {
    struct Case {
        std::string name;
        std::string pattern;
        bool matches;
    };
    // The pattern has to cover the whole name, so "PRODEJ1.S3P.bak" fails "*.S3P", while "*" may
    // also stand for nothing, as in ".S3P". "?" takes exactly one character, not one byte: "Č" is
    // two bytes in UTF-8 and still matches. The last case, 200 letters against 30 stars, would
    // keep a matcher that naively backtracks over every star busy practically forever.
    const std::vector<Case> cases = {
        {"PRODEJ1.S3P", "*.S3P", true},
        {"prodej1.s3p", "*.S3P", true},
        {"PRODEJ1.S3C", "*.S3P", false},
        {"PRODEJ1.S3P.bak", "*.S3P", false},
        {".S3P", "*.S3P", true},
        {"P01.S3P", "P??.S3P", true},
        {"P1.S3P", "P??.S3P", false},
        {"Čáp.S3P", "?áp.s3p", true},
        {"ČÁP.S3P", "čáp.s3p", true},
        {"a.b.c", "*.*.*", true},
        {"abc", "a*b*c*", true},
        {"acb", "a*b*c", false},
        {"PRODEJ.S3P", "PRODEJ.S3P", true},
        {"PRODEJX.S3P", "PRODEJ.S3P", false},
        {std::string(200, 'a'), std::string(30, '*') + "b", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchesFilePattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
    }
    EXPECT_TRUE(HasWildcard("*.S3P"));
    EXPECT_TRUE(HasWildcard("P?.S3P"));
    EXPECT_FALSE(HasWildcard("/srv/in/P1.S3P"));
}

TEST(ChainSummaryTest, OneLinePerShopAndTheStatusOfTheWholeRun) {
    ChainSummary summary(ChainSummary::Direction::Import);
    summary.imported({"1", "Brno"}, 4, 12);
    // A second transfer of the same shop extends that shop's line instead of starting another one.
    summary.imported({"1", "Brno"}, 5, 1);
    summary.imported({"2", "Olomouc"}, 3, 3);
    // A note is appended to the shop's line after a semicolon but is no failure: Olomouc still
    // counts among the two shops without error.
    summary.importNote({"2", "Olomouc"}, "chybí přenos č. 2");
    // The leading "CHYBA: " of the message is not repeated; the line puts "CHYBA - " before the
    // transfer number and the file, then the rest of the message.
    summary.importFailed({"3", "Zlín"}, 8, "kopie.S3P", "CHYBA: tento přenos již byl importován");
    // A refused file belongs to no shop, so it gets its own line and its own total.
    summary.fileRefused("vadny.S3P", "The archive is not a ZIP file");
    EXPECT_EQ(summary.lines(),
              (std::vector<std::string>{
                  "SOUHRN automatického importu souborů z více prodejen:",
                  "Prodejna 1 \"Brno\": importováno: přenos č. 4 (12 dokladů), přenos č. 5 (1 "
                  "doklad)",
                  "Prodejna 2 \"Olomouc\": importováno: přenos č. 3 (3 doklady); chybí přenos č. 2",
                  "Prodejna 3 \"Zlín\": CHYBA - přenos č. 8 (soubor kopie.S3P): tento přenos již "
                  "byl importován",
                  "Soubor vadny.S3P: CHYBA - soubor nebyl importován: The archive is not a ZIP "
                  "file",
                  "Prodejen bez chyby: 2, s chybou: 1, odmítnutých souborů jiných centrál nebo "
                  "poškozených: 1"}));
    // The two are the failed shop 3 and the refused file.
    EXPECT_EQ(summary.failureLines().size(), 2u);
    EXPECT_EQ(summary.exitStatus(), kExitFailed);
}

TEST(ChainSummaryTest, TheExitStatusSaysDoneFailedOrNothingToDo) {
    ChainSummary done(ChainSummary::Direction::Export);
    done.exported({"1", "Brno"}, 5, "/srv/out/PRENOSP1.S3C");
    EXPECT_EQ(done.exitStatus(), kExitDone);
    // Entry 0 is the heading, so the first shop stands at index 1.
    EXPECT_EQ(done.lines()[1],
              "Prodejna 1 \"Brno\": exportováno: přenos č. 5 (/srv/out/PRENOSP1.S3C)");
    EXPECT_TRUE(done.failureLines().empty());

    ChainSummary partly(ChainSummary::Direction::Export);
    partly.exported({"1", "Brno"}, 5, "");
    // With an empty name the line shows only the label, without quotes. This one failure outweighs
    // the successful export in the exit status.
    partly.exportFailed({"x", ""}, "CHYBA: prodejna určená parametrem /IDPRODEJNY neexistuje");
    EXPECT_EQ(partly.exitStatus(), kExitFailed);
    EXPECT_EQ(partly.failureLines(),
              (std::vector<std::string>{
                  "Prodejna x: CHYBA - prodejna určená parametrem /IDPRODEJNY neexistuje"}));

    ChainSummary nothing(ChainSummary::Direction::Import);
    // Finding no file has its own exit status and leaves no failure line, unlike a run that
    // failed.
    nothing.nothingToDo("Ve složce /srv/in/ není žádný přenosový soubor z prodejny.");
    EXPECT_EQ(nothing.exitStatus(), kExitNothingToDo);
    EXPECT_TRUE(nothing.failureLines().empty());

    ChainSummary refused(ChainSummary::Direction::Import);
    refused.runFailed("Pro tuto operaci nemáte v Money dostatečná oprávnění.");
    EXPECT_EQ(refused.exitStatus(), kExitFailed);
    EXPECT_EQ(refused.failureLines().size(), 1u);

    ChainSummary stopped(ChainSummary::Direction::Export);
    stopped.exported({"1", "Brno"}, 5, "");
    // The number is what was left unprocessed. The finished export does not save the status, and
    // the interruption is the only failure line.
    stopped.interrupted(3);
    EXPECT_EQ(stopped.exitStatus(), kExitFailed);
    EXPECT_EQ(stopped.failureLines(),
              (std::vector<std::string>{"CHYBA - běh byl přerušen tlačítkem [Přerušit], "
                                        "nezpracováno zůstalo: 3"}));

    // A shop that was refused every file fails even beside good shops.
    ChainSummary onlyRefusals(ChainSummary::Direction::Import);
    onlyRefusals.fileRefused("cizi.S3P", "nesprávný GUID");
    EXPECT_EQ(onlyRefusals.exitStatus(), kExitFailed);
}

// The noun has three forms: for 1, for 2 to 4, and for the rest including 0. The whole number
// decides, not its last digit, so 22 takes the same form as 5.
TEST(ChainSummaryTest, DocumentCountsSpeakCzech) {
    EXPECT_EQ(DocumentCount(0), "0 dokladů");
    EXPECT_EQ(DocumentCount(1), "1 doklad");
    EXPECT_EQ(DocumentCount(2), "2 doklady");
    EXPECT_EQ(DocumentCount(4), "4 doklady");
    EXPECT_EQ(DocumentCount(5), "5 dokladů");
    EXPECT_EQ(DocumentCount(22), "22 dokladů");
}

// While the shops run, a shown log goes to the file only.
TEST(SeveralShopsReporterTest, ProtocolsWaitForTheSummaryAndErrorsAreKept) {
    // Locals are destroyed in reverse order, so the folder outlives the reporter that logs into
    // it.
    velorin::testing::TempFolder folder{"several-shops-"};
    velorin::test::ScriptedUserInterface ui;
    Reporter reporter(folder.path() / "log.txt", ui);
    reporter.setAutomaticMode(true);
    reporter.setProtocolsHeld(true);
    reporter.ReportError("CHYBA: první");
    reporter.WriteLog("Požadovaná operace proběhla úspěšně.", true, LogKind::Success);
    // An empty text of the error kind must not add an entry to the kept errors.
    reporter.WriteLog("", false, LogKind::Error);
    EXPECT_TRUE(ui.protocols.empty());
    EXPECT_EQ(reporter.errorEntries(), (std::vector<std::string>{"CHYBA: první"}));

    reporter.setProtocolsHeld(false);
    reporter.WriteLog("SOUHRN", true, LogKind::Error);
    // Exactly one protocol means that the entry held back earlier is not shown late; it remains in
    // the log, directly after the error.
    ASSERT_EQ(ui.protocols.size(), 1u);
    EXPECT_NE(reporter.logText().find("CHYBA: první\nPožadovaná operace proběhla úspěšně."),
              std::string::npos);
}

}  // namespace
}  // namespace velorin::central::test
