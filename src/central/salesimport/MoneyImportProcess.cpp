#include "central/salesimport/MoneyImportProcess.h"

#include <fstream>
#include <iterator>

#include "central/salesimport/ImportConfigurationStep.h"
#include "common/platform/FileNames.h"
#include "common/platform/process/ProgramRun.h"
#include "common/text/TextCase.h"

namespace velorin::central {

namespace fs = std::filesystem;

namespace {

void reportStartFailure(const CentralContext& context, const std::string& maskedParameters,
                        const std::string& systemText, Reporter& reporter) {
    reporter.ReportError("Nastala chyba při parametrickém spouštění \"" + context.moneyMainFolder +
                             kMoneyImportProgram + " " + maskedParameters + "\"\r\r" + systemText,
                         MessageBoxType::Error);
}

}  // namespace

Outcome RunMoneyImport(const CentralContext& context, const fs::path& xmlFile, Reporter& reporter,
                       MoneyImportOutcome& outcome, const std::function<void()>& bringToFront) {
    outcome = MoneyImportOutcome{};
    const fs::path report = fs::path(context.tempFolder) / kImportReportFileName;
    while (FileNames::removeIgnoreCase(report)) {
    }
    if (FileNames::existsIgnoreCase(report)) {
        reporter.ReportError("Nelze přepsat výstupní soubor " + report.string(),
                             MessageBoxType::Error);
        return Outcome::Failed;
    }
    const std::string parameters = MoneyImportParameters(context, report, xmlFile, false);
    const std::string masked = MoneyImportParameters(context, report, xmlFile, true);
    const fs::path program = fs::path(context.moneyMainFolder) / kMoneyImportProgram;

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
    const std::string text = upperCase(
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    outcome.warnings = text.find("WARNINGERROR") != std::string::npos ||
                       text.find("FATALERROR") != std::string::npos;
    outcome.failed = run.crashed || run.exitCode != 0;
    return Outcome::Done;
}

}  // namespace velorin::central
