// What a scheduler sees of a run: its exit status and the failure lines on
// standard error, from what the run reported.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "common/ui/ExitStatus.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempFolder.h"

namespace velorin {
namespace {

// Drives a Reporter, backed by a temporary log and a scripted user interface, through the calls a
// run makes, then checks what is derived from it. The first test covers joining one entry's text
// into a single line. The second maps reported events, the mode and a start-up flag to exit
// statuses 0 to 3. The last two check which log entries reach an output stream, which depends on
// both the status passed in and the reporter's mode.
TEST(OneLine, AnEntryOfSeveralLinesBecomesOneLine) {
    struct Case {
        const char* entry;
        const char* line;
    };
    // Consecutive line breaks and the spaces around them collapse to one space, leading spaces go,
    // and an entry of breaks alone gives an empty line.
    const Case cases[] = {
        {"CHYBA: neplatné heslo.", "CHYBA: neplatné heslo."},
        {"CHYBA: nebyl nalezen soubor\r\rPříčina: chybná složka.\r\rŘešení: reinstalace.",
         "CHYBA: nebyl nalezen soubor Příčina: chybná složka. Řešení: reinstalace."},
        {"první\r\ndruhý\ntřetí", "první druhý třetí"},
        {"   nebo...  \r  odsazený", "nebo... odsazený"},
        {"\r\r", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(OneLine(c.entry), c.line);
    }
}

// A fresh reporter in the given mode, then `run` does what the run did.
struct ReportedRun {
    const char* name;
    // Decides whether a reported error counts: the same ReportError call gives 0 in interactive
    // mode and 1 in automatic mode.
    bool automatic;
    // Passed to RunExitStatus beside the reporter; it gives 2 in both modes, even when an error
    // was reported as well.
    bool startupFailed;
    std::function<void(Reporter&)> run;
    int status;
};

TEST(RunExitStatus, FollowsWhatTheRunReported) {
    const ReportedRun runs[] = {
        {"interactive success", false, false, [](Reporter&) {}, 0},
        {"interactive failure", false, false, [](Reporter& r) { r.ReportError("CHYBA"); }, 0},
        {"interactive start-up failure", false, true, [](Reporter&) {}, 2},
        {"automatic success", true, false, [](Reporter& r) { r.WriteLog("OK"); }, 0},
        {"automatic failure", true, false, [](Reporter& r) { r.ReportError("CHYBA"); }, 1},
        {"error flag alone", true, false, [](Reporter& r) { r.setErrorFlag(true); }, 1},
        {"automatic start-up failure", true, true, [](Reporter& r) { r.ReportError("x"); }, 2},
        {"nothing to do", true, false,
         [](Reporter& r) {
             r.WriteLog("V tuto chvíli není k dispozici žádný soubor.", true, LogKind::Information);
             // The flag alone would give 1, but with no error entry the nothing-to-do mark
             // outweighs it and the status is 3.
             r.setErrorFlag(true);
             r.markNothingToDo();
         },
         3},
        {"nothing to do after a reported failure", true, false,
         [](Reporter& r) {
             r.ReportError("CHYBA: FTP server neodpovídá.");
             r.markNothingToDo();
         },
         1},
        {"nothing to do, then a failure", true, false,
         [](Reporter& r) {
             // Order must not matter: an error reported before or after the mark still gives 1.
             r.markNothingToDo();
             r.ReportError("CHYBA");
         },
         1},
    };
    testing::TempFolder temp;
    for (const ReportedRun& c : runs) {
        SCOPED_TRACE(c.name);
        test::ScriptedUserInterface ui;
        // A new reporter for each row keeps flags and entries of one case out of the next.
        Reporter reporter(temp / "log.txt", ui);
        reporter.setAutomaticMode(c.automatic);
        c.run(reporter);
        EXPECT_EQ(RunExitStatus(reporter, c.startupFailed), c.status);
    }
}

TEST(WriteFailureLines, AFailedAutomaticRunListsItsErrorEntriesOnePerLine) {
    testing::TempFolder temp;
    test::ScriptedUserInterface ui;
    Reporter reporter(temp / "log.txt", ui);
    reporter.setAutomaticMode(true);
    reporter.WriteLog("Agenda: Sklad (CEN) Rok: 2027");
    reporter.WriteLog("Informace", true, LogKind::Information);
    reporter.ReportError(
        "CHYBA: prodejna určená parametrem /IDPRODEJNY neexistuje\r\r- zkontrolujte "
        "parametrické spuštění programu.");
    // An entry of kind Error is listed even though it did not come through ReportError; the
    // Information and Success entries are not.
    reporter.WriteLog("Požadovaná operace nebyla dokončena.", true, LogKind::Error);
    reporter.WriteLog("Hotovo", true, LogKind::Success);

    const std::string expected =
        "vlrcen: CHYBA: prodejna určená parametrem /IDPRODEJNY neexistuje - zkontrolujte "
        "parametrické spuštění programu.\n"
        "vlrcen: Požadovaná operace nebyla dokončena.\n";
    for (int status : {1, 2}) {
        std::ostringstream out;
        WriteFailureLines(out, "vlrcen", reporter, status);
        EXPECT_EQ(out.str(), expected) << status;
    }
    // Done and nothing to do print nothing, whatever the log holds.
    for (int status : {0, 3}) {
        std::ostringstream out;
        WriteFailureLines(out, "vlrcen", reporter, status);
        EXPECT_EQ(out.str(), "") << status;
    }
}

TEST(WriteFailureLines, AnInteractiveRunPrintsNothing) {
    testing::TempFolder temp;
    test::ScriptedUserInterface ui;
    Reporter reporter(temp / "log.txt", ui);
    reporter.ReportError("CHYBA: složka neexistuje.");
    std::ostringstream out;
    // Status 2 would print the entry in automatic mode, so the empty output here comes from the
    // mode, which is left at its default.
    WriteFailureLines(out, "vlrprod", reporter, 2);
    EXPECT_EQ(out.str(), "");
    // The entries are kept all the same (the result page of an interrupted run).
    EXPECT_EQ(reporter.errorEntries(), std::vector<std::string>{"CHYBA: složka neexistuje."});
}

}  // namespace
}  // namespace velorin
