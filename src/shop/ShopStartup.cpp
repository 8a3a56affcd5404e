/*
 * Fills the ShopContext from the command-line parameters and the ini files, and stops at the first
 * step that fails. Initialise names the folders first, reads the parameters, starts the log,
 * creates the folders and then reads the main folder and the accounting parameters; only after
 * that does checkAgenda look at the agenda itself. The saved wizard settings are loaded before the
 * automatic switches are applied, so the command line wins over what the last session stored.
 * AutomaticImportPreCheck works on the resulting context and must therefore be called after
 * Initialise.
 */
#include "shop/ShopStartup.h"

#include <filesystem>
#include <system_error>

#include "common/context/MoneyFolders.h"
#include "common/ini/IniFile.h"
#include "common/platform/FileNames.h"
#include "common/settings/TS3IniFile.h"

namespace velorin::shop {

namespace {

namespace fs = std::filesystem;

// `/` adds a separator only where the parent lacks one, and the result ends with one again, so the
// calls can be nested as Initialise does.
std::string folderUnder(const std::string& parent, const std::string& name) {
    return WithTrailingSeparator(FileNames::pathForWriting(fs::path(parent) / name).string());
}

}  // namespace

std::string MissingParameterMessage(const std::string& name) {
    return "Doplněk byl spuštěn s neúplným parametrem - pravděpodobně ho spouštíte jako "
           "samostatný program, nikoliv jako zásuvný modul Money.\r\r"
           "Chybějící parametr: " +
           ParameterTemplate(name) + "\r\rChcete zobrazit nápovědu?";
}

// The `shop::` qualifier is needed: inside the class the plain name finds this method first, and
// it would call itself without end.
std::string ShopStartup::MissingParameterMessage(const std::string& name) const {
    return shop::MissingParameterMessage(name);
}

// Overwrites all three identity fields, so it can be repeated during a session. Entries that are
// absent become 0 or an empty text, and a shop ID of 0 is what CheckShopKnown treats as "no import
// done yet".
void ReadShopIdentity(ShopContext& context) {
    {
        IniFile settings(FileNames::pathForWriting(context.settingsFile()));
        context.shopId = settings.ReadInteger("MAIN", "IDProdejny", 0);
        context.shopName = settings.ReadString("MAIN", "NazevProdejny", "");
    }
    context.centralGuid =
        TS3IniFile(context.agendaFolder + "Agenda.ini").ReadString("VLN_PROD", "GUIDCentraly", "");
}

// Loads what SaveShopSettings wrote; section and key names must stay the same in both, or the
// entry falls back to its default here.
void ShopStartup::readShopSettings(ShopContext& context) {
    IniFile settings(FileNames::pathForWriting(context.settingsFile()));
    ShopWizardSettings& wizard = context.wizard;
    wizard.ExpSlozka =
        FileNames::withoutTrailingSeparators(settings.ReadString("SETTING", "ExpSlozka", ""));
    wizard.EmailAdresa = settings.ReadString("SETTING", "EmailAdresa", "");
    wizard.NazevSouboru = settings.ReadString("SETTING", "NazevSouboru", "");
    wizard.UlozitDoSlozky = settings.ReadBool("SETTING", "UlozitDoSlozky", false);
    wizard.NahratNaFTP = settings.ReadBool("SETTING", "NahratNaFTP", false);
    wizard.ImpSoubor = settings.ReadString("SETTING", "ImpSoubor", "");
    wizard.SmazatSoubor = settings.ReadBool("SETTING", "SmazatSoubor", false);
    // The delete choice is held twice, in the wizard settings and in the context. Code that
    // changes one must change the other, as applyAutomaticSwitches also does.
    context.deleteFileAfterImport = wizard.SmazatSoubor;
}

// Expects the saved settings to be loaded already. Plain switches and switches with a value behave
// differently: without "/DELETE" a stored delete choice is turned off, while without "/ISOUBOR",
// "/ESOUBOR" or "/ESLOZKA" the stored text stays in force.
void ShopStartup::applyAutomaticSwitches(ShopContext& context) {
    const ParameterTable& parameters = context.mtParametry;
    ShopWizardSettings& wizard = context.wizard;
    const bool ftp = parameters.contains("/FTP");
    wizard.importFileOnFtp = ftp;
    wizard.exportSelected = parameters.contains("/EXPORT");
    if (wizard.exportSelected) {
        wizard.exportNotYetExported = true;
        // An automatic export goes by FTP or into a folder; by e-mail only
        // with "/EMAIL", which needs the SMTP server of the settings (there
        // is nobody to press "send" in a mail program).
        const bool email = !ftp && parameters.contains("/EMAIL");
        // "/FTP" outranks "/EMAIL". With "/EXPORT /FTP /EMAIL" `email` is false, so only
        // NahratNaFTP is set; "/EXPORT" alone sets only UlozitDoSlozky; "/EXPORT /EMAIL" leaves
        // both false, which stands for delivery by e-mail.
        wizard.NahratNaFTP = ftp;
        wizard.UlozitDoSlozky = !ftp && !email;
    }
    wizard.SmazatSoubor = parameters.contains("/DELETE");
    context.deleteFileAfterImport = wizard.SmazatSoubor;
    if (const auto value = parameters.value("/ISOUBOR")) {
        wizard.ImpSoubor = WithoutEnclosingQuotes(*value);
    }
    if (const auto value = parameters.value("/ESOUBOR")) {
        wizard.NazevSouboru = WithoutEnclosingQuotes(*value);
    }
    if (const auto value = parameters.value("/ESLOZKA")) {
        wizard.ExpSlozka = WithoutEnclosingQuotes(*value);
    }
}

Outcome ShopStartup::checkAgenda(const StartupEnvironment& environment, ShopContext& context) {
    if (failed(CheckMoneyVersion(environment, context))) {
        return Outcome::Failed;
    }
    const std::string agendaIni = context.agendaFolder + "Agenda.ini";
    // A missing entry reads as false, so an agenda that was never set up as a shop is refused just
    // like one with the entry switched off.
    if (!TS3IniFile(agendaIni).ReadBool("VLN_PROD", "Prodejna", false)) {
        reporter_.ReportError("Aktuálně vybraná agenda není nastavena jako \"Prodejna\".",
                              MessageBoxType::Warning);
        return Outcome::Failed;
    }
    readShopSettings(context);
    ReadShopIdentity(context);
    // Must stay after readShopSettings, which would otherwise overwrite the switches with the
    // stored choices.
    if (context.automaticMode) {
        applyAutomaticSwitches(context);
    }
    return Outcome::Done;
}

Outcome ShopStartup::Initialise(const StartupEnvironment& environment, ShopContext& context) {
    context.programFolder = WithTrailingSeparator(environment.programFolder);
    // The help: HTML pages in "napoveda/vlrprod" beside the program.
    context.helpFile = folderUnder(folderUnder(context.programFolder, "napoveda"), "vlrprod");
    const std::string own = folderUnder(context.programFolder, kOwnFolderName);
    context.settingsFolder = folderUnder(own, "Setting");
    context.printTemplatesFolder = folderUnder(own, "PrintFrm");
    context.tempFolder = folderUnder(own, "Temp");
    context.lastExportFolder = folderUnder(own, "LastExp");
    context.archiveFolder = folderUnder(own, "Archiv");

    ReadParameters(environment, context,
                   fs::path(context.programFolder) / kParameterFileFolderName);
    // No parameters at all means the program was started by hand. The log is not started yet, so
    // the message goes straight to the user interface.
    if (context.mtParametry.rows().empty()) {
        reporter_.ui().showMessage("Interní součást programu Velorin - nelze spustit samostatně.",
                                   MessageBoxType::Error);
        return Outcome::Failed;
    }
    ApplyErrorClose(context);
    StartLog(FileNames::pathForWriting(context.logFile()).string());

    // Creates four of the folders named above; the print templates folder only gets its path here.
    if (failed(CreateFolders({context.settingsFolder, context.tempFolder, context.lastExportFolder,
                              context.archiveFolder}))) {
        return Outcome::Failed;
    }

    if (failed(ReadMainFolder(environment, context)) ||
        failed(ReadAccountingParameters(environment, context))) {
        return Outcome::Failed;
    }
    // True for an empty name as well as for one made of spaces only, since both contain no
    // character other than a space.
    if (context.userName.find_first_not_of(' ') == std::string::npos) {
        context.userName = "uživatel bez jména";
    }

    if (failed(checkAgenda(environment, context))) {
        return Outcome::Failed;
    }
    LogAgendaAndTime(environment, context);
    return Outcome::Done;
}

Outcome AutomaticImportPreCheck(const ShopContext& context, const FtpRunner& ftp,
                                Reporter& reporter) {
    // Only an unattended import has a file to wait for; an interactive run or an export passes at
    // once.
    if (!context.automaticMode || context.wizard.exportSelected) {
        return Outcome::Done;
    }
    const std::string& file = context.wizard.ImpSoubor;
    reporter.WriteLog("Očekávaný soubor ze skladové centrály: " + file);
    // Writes the reason to the log, sets the error flag and returns Failed, so a branch can leave
    // with one `return stop(...)`. The flag is set even when there is simply no file yet; the
    // branches for that case call markNothingToDo first, which keeps them apart from real errors.
    auto stop = [&reporter](const std::string& message, LogKind kind) {
        reporter.WriteLog("");
        reporter.WriteLog(message, true, kind);
        reporter.setErrorFlag(true);
        return Outcome::Failed;
    };
    if (context.wizard.importFileOnFtp) {
        bool exists = false;
        // A failed query says nothing about the file: `exists` is then still false and must not be
        // read as "no file on the server". Hence the separate exit, without markNothingToDo.
        if (failed(RemoteFileExists(file, ftp, exists))) {
            reporter.setErrorFlag(true);
            return Outcome::Failed;
        }
        if (!exists) {
            reporter.markNothingToDo();
            return stop(
                "V tuto chvíli není na FTP serveru k dispozici žádný aktualizační soubor ze "
                "skladové centrály.",
                LogKind::Information);
        }
        return Outcome::Done;
    }
    std::error_code ec;
    const fs::path folder = fs::path(file).parent_path();
    // A bare name such as "central.s3c" has an empty parent path, which is not a directory, so the
    // current folder is tested instead. With `ec` an unreachable network folder gives false rather
    // than an exception.
    if (!fs::is_directory(folder.empty() ? fs::path(".") : folder, ec)) {
        return stop("CHYBA: složka " + folder.string() +
                        " neexistuje nebo není přístupná. Pokud jde o síťovou složku, "
                        "zkontrolujte její dostupnost.",
                    LogKind::Error);
    }
    // The folder is known to exist by now, so a missing file just means that nothing has arrived.
    // An empty file name ends here too: its folder counts as ".", but "" is no regular file.
    if (!fs::is_regular_file(file, ec)) {
        reporter.markNothingToDo();
        return stop(
            "V tuto chvíli není k dispozici žádný aktualizační soubor ze skladové centrály.",
            LogKind::Information);
    }
    return Outcome::Done;
}

}  // namespace velorin::shop
