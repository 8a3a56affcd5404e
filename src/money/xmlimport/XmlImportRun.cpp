/*
 * Carries one import from its parameter string to the saved report. RunXmlImport parses the
 * switches and calls run, which checks them, takes the lock, signs in, finds the folders and the
 * configuration, reads the document and only then books it. Each step needs the results of those
 * before it, and a failing one throws RunFailure, which RunXmlImport turns into a fatal report
 * entry and a return code.
 */
#include "money/xmlimport/XmlImportRun.h"

#include <optional>

#include "accounting/MoneyPassword.h"
#include "accounting/TBFTable.h"
#include "common/platform/FileNames.h"
#include "common/text/TextCase.h"
#include "money/installation/Installation.h"
#include "money/netacc/NetAccLock.h"
#include "money/xmlimport/ImportReport.h"
#include "money/xmlimport/ImportSwitches.h"
#include "money/xmlimport/MoneyDataDocument.h"
#include "money/xmlimport/ProcessingConfig.h"
#include "money/xmlimport/ReceiptBooking.h"

namespace money {

namespace fs = std::filesystem;
using velorin::FileNames;

namespace {

// Signals a failure of the run itself; its text goes into the report.
struct RunFailure {
    std::string message;
};

// The path actually found is returned, which callers must use from then on in place of the one
// they asked for; a file of that name counts as no folder.
std::optional<fs::path> existingFolder(const fs::path& path) {
    const auto found = FileNames::findExistingPath(path);
    if (found && fs::is_directory(*found)) {
        return found;
    }
    return std::nullopt;
}

bool passwordKnown(const fs::path& dataRoot, const std::string& password) {
    auto users = CreateTBFTable();
    if (users->Open((dataRoot / "PRISTUP").string()) != kStatusOk) {
        throw RunFailure{"Tabulku uživatelů PRISTUP nelze otevřít."};
    }
    // An installation without users asks nobody to sign in: the launchers
    // start it with the empty password.
    if (password.empty() && users->RecordCount() == 0) {
        return true;
    }
    // The stored passwords are compared in scrambled form, so the given one is scrambled once
    // before the scan. A match with any user is enough, as no user name is asked for.
    const std::string scrambled = ScrambleMoneyPassword(password);
    for (int status = users->First(); status == kStatusOk; status = users->Next()) {
        if (users->Value("Password").toString() == scrambled) {
            return true;
        }
    }
    return false;
}

// The processing configuration named by the import configuration
// (kind and code, e.g. "I" and "#P") of the agenda.
fs::path processingConfigFile(const fs::path& dataRoot, const fs::path& agendaFolder,
                              const std::string& kind, const std::string& code) {
    auto configurations = CreateTBFTable();
    // SeekKeys below passes the kind and the code as two keys, which fits only the index over both
    // fields, so the index must be set before the seek.
    if (configurations->Open((agendaFolder / "XMLSEZEI").string()) != kStatusOk ||
        configurations->SetIndex("Typ+Zkratka") != kStatusOk) {
        throw RunFailure{"Tabulku konfigurací XML importu XMLSEZEI nelze otevřít."};
    }
    if (configurations->SeekKeys({kind, code}) != kStatusFound) {
        throw RunFailure{"Konfigurace XML importu " + kind + code + " nebyla nalezena."};
    }
    std::string relative = configurations->Value("CmdCfg").toString();
    // A backslash separates folders only on Windows; elsewhere fs::path would take the whole text
    // for one file name.
    for (char& c : relative) {
        if (c == '\\') {
            c = '/';
        }
    }
    if (relative.empty()) {
        throw RunFailure{"Konfigurace XML importu " + kind + code +
                         " neurčuje konfiguraci zpracování."};
    }
    const fs::path named(relative);
    // Joining an absolute path to `dataRoot` would drop `dataRoot`, and two dots could lead out of
    // it. The dots are looked for in the plain text, so a name like "a..b.xml" is refused as well.
    if (named.is_absolute() || relative.find("..") != std::string::npos) {
        throw RunFailure{"Konfigurace zpracování musí ležet ve složce dat: " + relative};
    }
    const auto found = FileNames::findExistingPath(dataRoot / named);
    if (!found) {
        throw RunFailure{"Konfigurace zpracování " + (dataRoot / named).string() + " neexistuje."};
    }
    return *found;
}

void run(const fs::path& programDir, const ImportSwitches& s, ImportReport& report) {
    if (velorin::upperCase(s.exchange) != "XXXML") {
        throw RunFailure{"Neznámý druh výměny dat /e" + s.exchange + "."};
    }
    // At least two characters are needed because the first is the kind and the rest the code:
    // "I#P" is looked up as "I" and "#P".
    if (s.configuration.size() < 2) {
        throw RunFailure{"Chybí konfigurace XML importu (/fc)."};
    }
    if (s.xmlFile.empty()) {
        throw RunFailure{"Chybí importovaný dokument (/ff)."};
    }
    const fs::path dataRoot = installationDataRoot(programDir);
    // Held in a local until run returns, so it covers the sign-in, the reading of the
    // configuration and the whole booking. It is declared before the tables and therefore released
    // after them.
    const auto lock = NetAccLock::tryLock(dataRoot);
    if (!lock) {
        throw RunFailure{"Nelze získat přístup k datům " + dataRoot.string() + "."};
    }
    // Without a password switch the user table is not even opened; an empty password that was
    // given explicitly still goes through the check.
    if (!s.hasPassword || !passwordKnown(dataRoot, s.password)) {
        throw RunFailure{"Přihlášení se nezdařilo - zadané heslo nepatří žádnému uživateli."};
    }
    const auto agendaFolder = existingFolder(dataRoot / ("AGENDA." + s.agenda));
    // An empty agenda would leave the bare name "AGENDA." to look up, so it is refused whatever
    // the lookup found. The year below is handled alike.
    if (s.agenda.empty() || !agendaFolder) {
        throw RunFailure{"Agenda " + s.agenda + " neexistuje."};
    }
    const auto yearFolder = existingFolder(*agendaFolder / ("ROK." + s.year));
    if (s.year.empty() || !yearFolder) {
        throw RunFailure{"Rok " + s.year + " agendy " + s.agenda + " neexistuje."};
    }
    const fs::path configFile = processingConfigFile(
        dataRoot, *agendaFolder, s.configuration.substr(0, 1), s.configuration.substr(1));
    std::string error;
    const auto config = ReadProcessingConfig(configFile, error);
    if (!config) {
        throw RunFailure{error};
    }
    // The whole document is read before anything is booked: one that cannot
    // be read books nothing.
    std::optional<MoneyDataDocument> document;
    try {
        document.emplace(fs::path(s.xmlFile));
    } catch (const DocumentError& failure) {
        throw RunFailure{failure.what()};
    }
    // The document is declared outside this block because the booking walks nodes that point into
    // its tree. A database failure here can come after some receipts were committed; those stay
    // booked, and their entries stay in `report`.
    try {
        ReceiptBooking booking(*agendaFolder, *yearFolder, *config);
        booking.bookAll(document->receipts(), report);
    } catch (const EngineError& failure) {
        throw RunFailure{std::string("Chyba databáze: ") + failure.what()};
    } catch (const VariantConversionError& failure) {
        throw RunFailure{std::string("Chyba databáze: ") + failure.what()};
    }
}

}  // namespace

int RunXmlImport(const fs::path& programDir, std::string_view parameters, std::string& errors) {
    std::string parseError;
    const auto switches = ParseImportSwitches(parameters, parseError);
    if (!switches) {
        errors = parseError;
        return kImportRunBadUsage;
    }
    // Checked before the run starts, so nothing is booked when there is nowhere to write the
    // outcome.
    if (switches->reportFile.empty()) {
        errors = "Chybí výstupní soubor se zprávou (/fr).";
        return kImportRunBadUsage;
    }
    ImportReport report;
    int result = kImportRunOk;
    try {
        run(programDir, *switches, report);
    } catch (const RunFailure& failure) {
        report.add({}, ReportStatus::Fatal, failure.message);
        errors = failure.message;
        result = kImportRunFailed;
    }
    // Saved after a failed run too. When saving fails, its message and code replace those of the
    // run, so a failed run without a writable report returns 3 and not 1; receipts already booked
    // are not taken back.
    if (!report.save(fs::path(switches->reportFile), switches->xmlFile)) {
        errors = "Výstupní soubor " + switches->reportFile + " nelze zapsat.";
        return kImportRunNoReport;
    }
    return result;
}

}  // namespace money
