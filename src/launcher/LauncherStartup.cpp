#include "launcher/LauncherStartup.h"

#include <filesystem>
#include <system_error>

#include "common/context/AccountingYears.h"
#include "common/context/MoneyFolders.h"
#include "common/platform/FileNames.h"
#include "common/text/TextCase.h"
#include "launcher/AgendaFacts.h"
#include "launcher/MoneyClosedCheck.h"
#include "launcher/MoneyDataLocation.h"
#include "launcher/PasswordFile.h"

namespace velorin::launcher {

namespace fs = std::filesystem;

namespace {

// With the `error_code` overload an unreadable path counts as not existing instead of throwing.
bool folderExists(const std::string& folder) {
    std::error_code ec;
    return !folder.empty() && fs::is_directory(folder, ec);
}

}  // namespace

std::string ParametricOnlyMessage() {
    return "Tento soubor je možné spustit pouze parametricky - více informací získáte v "
           "nápovědě zásuvného modulu Velorin (modul naleznete na levém panelu hlavní plochy "
           "Money v záložce [Zásuvné moduly])";
}

Outcome LauncherStartup::Run(const LauncherEnvironment& environment,
                             const LauncherCommandLine& commandLine, LauncherContext& context) {
    context = LauncherContext{};
    context.kind = environment.kind;
    context.programFolder = WithTrailingSeparator(environment.programFolder);
    if (context.isShop()) {
        // The help: HTML pages in "napoveda/vlrprun" beside the program.
        context.helpFile = WithTrailingSeparator(
            WithTrailingSeparator(context.programFolder + "napoveda") + "vlrprun");
    }
    context.parametric = !commandLine.empty();
    const std::string logName = context.isShop() ? kShopLogFileName : kCentralLogFileName;
    context.logFile = context.programFolder + logName;

    if (!context.isShop() && !context.parametric) {
        log_.ui().showMessage(ParametricOnlyMessage(), MessageBoxType::Error);
        return Outcome::Failed;
    }
    log_.setParametric(context.parametric);

    Reporter& reporter = log_.reporter();
    reporter.setLogFile(context.logFile);
    if (!reporter.resetLog()) {
        log_.ui().showMessage("Nelze přepsat logovací soubor " + context.programFolder + logName,
                              MessageBoxType::Error);
    }
    log_.Write(context.parametric ? "Protokol parametrického spuštění Velorin:"
                                  : "Protokol spuštění Velorin:");
    log_.Write("Datum a čas: " + (environment.now ? environment.now() : std::string()) + " hod");
    log_.Write("");

    if (!FileNames::existsIgnoreCase(fs::path(context.programFolder) / "MonS3.ini")) {
        log_.Fail(
            "CHYBA: nebyl nalezen konfigurační soubor MONS3.INI\r\rPravděpodobná příčina: při "
            "instalaci Velorin byla chybně určena složka programu Money.\r\rŘešení: proveďte "
            "re-instalaci programu [Velorin - modul Prodejna] tak, aby byl nainstalovaný ve "
            "stejné složce, jako ekonomický systém Money.");
        return Outcome::Failed;
    }

    const MoneyRoots roots =
        FindMoneyDataRoot(context.programFolder, environment.commonDocumentsFolder);
    context.dataRoot = roots.dataRoot;
    context.documentsRoot = roots.documentsRoot;
    const std::string moneyIni = context.isShop() ? context.programFolder + "MonS3.ini"
                                                  : context.documentsRoot + "mons3.ini";
    const LastUsed last = ReadLastUsed(moneyIni, context.dataRoot);
    context.agendaFolder = last.agendaFolder;
    context.yearFolder = last.yearFolder;
    context.moneyVersionText = last.moneyVersionText;

    if (!folderExists(context.dataRoot)) {
        log_.Fail("CHYBA: datová složka Money (uvedená v souboru MONS3.INI) \"" + context.dataRoot +
                  "\" neexistuje.");
        return Outcome::Failed;
    }

    if (context.isShop() && !context.parametric &&
        failed(MoneyIsClosedEverywhere(context.dataRoot, log_))) {
        return Outcome::Failed;
    }

    const PasswordSource password =
        context.parametric ? PasswordSource([&] { return parametricPassword(commandLine); })
                           : environment.askPassword;
    if (failed(MoneyLogin(context, password, log_))) {
        return Outcome::Failed;
    }

    if (context.isShop() && context.parametric && failed(checkRequiredSwitches(commandLine))) {
        return Outcome::Failed;
    }
    if (failed(applyAgendaAndYear(environment, commandLine, context))) {
        return Outcome::Failed;
    }
    return context.isShop() ? settleShopFolders(environment, context)
                            : settleCentralFolders(context);
}

// With neither switch given the result is an empty password, not `nullopt`, so the sign-in still
// compares it with the users' records. `nullopt` means a failure already logged here, and
// `MoneyLogin` then ends without a message of its own.
std::optional<std::string> LauncherStartup::parametricPassword(
    const LauncherCommandLine& commandLine) {
    std::string password;
    std::string file;
    const bool hasPassword = commandLine.GetParam("HESLO", &password);
    const bool hasFile = commandLine.GetParam("HESLOSOUBOR", &file);
    if (hasPassword && hasFile) {
        log_.Fail("CHYBA: parametry /HESLO a /HESLOSOUBOR není možné zadat současně.");
        return std::nullopt;
    }
    if (!hasFile) {
        return password;
    }
    if (file.empty()) {
        log_.Fail("CHYBA: parametr /HESLOSOUBOR musí uvádět soubor s heslem.");
        return std::nullopt;
    }
    PasswordFileResult read = ReadPasswordFile(file);
    if (!read.password) {
        log_.Fail(read.error);
    }
    return read.password;
}

Outcome LauncherStartup::checkRequiredSwitches(const LauncherCommandLine& commandLine) {
    if (commandLine.GetParam("EXPORT")) {
        if (!commandLine.GetParam("ESOUBOR")) {
            log_.Fail("CHYBA: chybí povinný parametr /ESOUBOR");
            return Outcome::Failed;
        }
        if (!commandLine.GetParam("FTP") && !commandLine.GetParam("ESLOZKA")) {
            log_.Fail("CHYBA: chybí povinný parametr /ESLOZKA");
            return Outcome::Failed;
        }
    } else if (!commandLine.GetParam("ISOUBOR")) {
        log_.Fail("CHYBA: chybí povinný parametr /ISOUBOR");
        return Outcome::Failed;
    }
    return Outcome::Done;
}

Outcome LauncherStartup::applyAgendaAndYear(const LauncherEnvironment& environment,
                                            const LauncherCommandLine& commandLine,
                                            LauncherContext& context) {
    std::string agenda;
    std::string year;
    const bool hasAgenda = commandLine.GetParam("AGENDA", &agenda);
    const bool hasYear = commandLine.GetParam("ROK", &year);
    if (hasAgenda && !hasYear) {
        log_.Fail("CHYBA: parametr /AGENDA není možné zadat bez parametru /ROK");
        return Outcome::Failed;
    }
    if (hasYear && !hasAgenda) {
        log_.Fail("CHYBA: parametr /ROK není možné zadat bez parametru /AGENDA");
        return Outcome::Failed;
    }
    if (!agenda.empty()) {
        context.agendaFolder = SubFolder(context.dataRoot, "AGENDA." + agenda);
    }
    if (!year.empty()) {
        if (!context.isShop() && equalsIgnoreCase(year, "#A#")) {
            year = CurrentYear(context.agendaFolder, environment.today, log_);
            if (year.empty()) {
                log_.Fail("CHYBA: v agendě neexistuje rok definovaný parametrem /ROK#A#");
            }
        }
        context.yearFolder = SubFolder(context.agendaFolder, "ROK." + year);
    }
    return Outcome::Done;
}

Outcome LauncherStartup::settleShopFolders(const LauncherEnvironment& environment,
                                           LauncherContext& context) {
    if (!folderExists(context.agendaFolder) || !folderExists(context.yearFolder)) {
        if (context.parametric) {
            log_.Fail("CHYBA: neexistuje cesta k zadané agendě " + context.agendaFolder +
                      " nebo k roku " + context.yearFolder);
            return Outcome::Failed;
        }
        if (!environment.chooseAgenda || !environment.chooseAgenda(context)) {
            log_.Fail("Nebyla vybrána agenda a rok - program bude ukončen.",
                      MessageBoxType::Warning);
            return Outcome::Failed;
        }
    }
    context.agendaName = AgendaDisplayName(context.agendaFolder);
    context.yearName = YearDisplayName(context.yearFolder);
    return Outcome::Done;
}

Outcome LauncherStartup::settleCentralFolders(LauncherContext& context) {
    if (!folderExists(context.agendaFolder)) {
        log_.Fail("CHYBA: neexistuje cesta k zadané agendě " + context.agendaFolder);
        return Outcome::Failed;
    }
    if (!folderExists(context.yearFolder)) {
        log_.Fail("CHYBA: neexistuje cesta k zadanému roku " + context.yearFolder);
        return Outcome::Failed;
    }
    context.agendaName = AgendaDisplayName(context.agendaFolder);
    context.yearName = YearDisplayName(context.yearFolder);
    return Outcome::Done;
}

}  // namespace velorin::launcher
