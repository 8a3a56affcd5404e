/*
 * Starts Money with the import parameters, waits for it to end and judges the run by its XML
 * report. The old report is removed first, because afterwards the presence of the file is what
 * shows that Money got as far as writing one. The report is then searched for error marks, and the
 * findings go into the outcome, apart from the return value.
 */
#include "central/salesimport/MoneyImportProcess.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <string_view>

#include "central/salesimport/ImportConfigurationStep.h"
#include "common/platform/FileNames.h"
#include "common/platform/process/ProgramRun.h"

namespace velorin::central {

namespace fs = std::filesystem;

namespace {

// Expects the masked parameters, since the text is shown to the user.
void reportStartFailure(const CentralContext& context, const std::string& maskedParameters,
                        const std::string& systemText, Reporter& reporter) {
    reporter.ReportError("Nastala chyba při parametrickém spouštění \"" + context.moneyMainFolder +
                             kMoneyImportProgram + " " + maskedParameters + "\"\r\r" + systemText,
                         MessageBoxType::Error);
}

}  // namespace

bool ReportNamesErrors(std::istream& report, std::size_t pieceBytes) {
    static constexpr std::array<std::string_view, 2> kMarks = {"WARNINGERROR", "FATALERROR"};
    // The length of "WARNINGERROR", the longer mark. A longer mark added to the list needs this
    // raised, or it could be missed at a piece boundary.
    constexpr std::size_t kLongest = 12;
    // The marks are ASCII and no other letter's upper case is: the bytes are
    // compared in ASCII's upper case. Each piece keeps the end of the one
    // before, so a mark cut between two pieces is found.
    std::string window;
    // At least one byte: with an empty piece, read would succeed without moving on and the loop
    // would not end.
    std::string piece(std::max<std::size_t>(pieceBytes, 1), '\0');
    // The last, shorter piece makes read fail although bytes arrived; gcount keeps it from being
    // lost.
    while (report.read(piece.data(), static_cast<std::streamsize>(piece.size())) ||
           report.gcount() > 0) {
        const auto read = static_cast<std::size_t>(report.gcount());
        for (std::size_t i = 0; i < read; ++i) {
            const char c = piece[i];
            window += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        }
        for (const std::string_view mark : kMarks) {
            if (window.find(mark) != std::string::npos) {
                return true;
            }
        }
        // Keeps the last 11 bytes, one fewer than the longest mark. A piece ending in "WARNIN" is
        // thus joined to a next one starting with "GERROR". A window shorter than that is kept
        // whole.
        window.erase(0, window.size() - std::min(window.size(), kLongest - 1));
    }
    return false;
}

Outcome RunMoneyImport(const CentralContext& context, const fs::path& xmlFile, Reporter& reporter,
                       MoneyImportOutcome& outcome, const std::function<void()>& bringToFront) {
    outcome = MoneyImportOutcome{};
    const fs::path report = fs::path(context.tempFolder) / kImportReportFileName;
    // Repeated until nothing more is removed, since several files may differ only in the case of
    // their names.
    while (FileNames::removeIgnoreCase(report)) {
    }
    // A report that cannot be removed stops the run, because it would later be taken for the new
    // one.
    if (FileNames::existsIgnoreCase(report)) {
        reporter.ReportError("Nelze přepsat výstupní soubor " + report.string(),
                             MessageBoxType::Error);
        return Outcome::Failed;
    }
    const std::string parameters = MoneyImportParameters(context, report, xmlFile, false);
    // Serves only the failure message; the program is started with the unmasked string.
    const std::string masked = MoneyImportParameters(context, report, xmlFile, true);
    const fs::path program = fs::path(context.moneyMainFolder) / kMoneyImportProgram;

    // The callback handles interface events during the wait, so the window keeps responding while
    // Money runs.
    const ProgramRunResult run = runProgramAndWait(program.string(), {parameters}, {},
                                                   [&reporter] { reporter.ui().processEvents(); });
    if (!run.started) {
        reportStartFailure(context, masked, run.errorText, reporter);
        return Outcome::Failed;
    }
    if (bringToFront) {
        bringToFront();
    }
    reporter.ui().processEvents();

    const auto found = FileNames::findExistingPath(report);
    if (!found) {
        reporter.ReportError(
            "Soubor s výstupní XML zprávou neexistuje - buď bylo parametrické spouštění Money "
            "uživatelsky stornováno nebo došlo k jiné chybě.",
            MessageBoxType::Error);
        return Outcome::Failed;
    }
    std::ifstream in(*found, std::ios::binary);
    outcome.warnings = ReportNamesErrors(in);
    // A crash or non-zero exit code is passed on here and does not change the return value: exit
    // code 3 with a report present gives Done with `failed` set. Callers have to check both.
    outcome.failed = run.crashed || run.exitCode != 0;
    return Outcome::Done;
}

}  // namespace velorin::central
