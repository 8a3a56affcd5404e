/*
 * Prepares the central's context before the wizard or an unattended run starts. Initialise derives
 * the folders, reads the parameters, opens the log and then has checkAgenda refuse an agenda
 * marked as a shop. The same check loads the central's stored settings and, in automatic mode,
 * lays the command line switches over them. Each step fills context fields that later ones build
 * their paths from, so the order matters, and the first failure ends the start.
 */
#include "central/CentralStartup.h"

#include <filesystem>

#include "accounting/Guid.h"
#include "central/FilePattern.h"
#include "common/context/MoneyFolders.h"
#include "common/ini/IniFile.h"
#include "common/platform/NewGuid.h"
#include "common/settings/TS3IniFile.h"
#include "common/text/NumberFormat.h"
#include "common/text/TextCase.h"

namespace velorin::central {

std::string CentralStartup::MissingParameterMessage(const std::string& name) const {
    // The qualification picks the free function below; the bare name would find this member again
    // and recurse without end.
    return central::MissingParameterMessage(name);
}

std::string MissingParameterMessage(const std::string& name) {
    return "Doplněk byl spuštěn s neúplným parametrem - pravděpodobně ho spouštíte jako "
           "samostatný program, nikoliv jako zásuvný modul Money přímo z plochy.\r\r"
           "Chybějící parametr: " +
           ParameterTemplate(name) + "\r\rChcete zobrazit nápovědu?";
}

Outcome CentralStartup::checkAgenda(const StartupEnvironment& environment,
                                    CentralContext& context) {
    if (failed(CheckMoneyVersion(environment, context))) {
        return Outcome::Failed;
    }

    const std::string agendaIni = context.agendaFolder + "Agenda.ini";
    {
        TS3IniFile agenda(agendaIni);
        if (agenda.ReadBool("VLN_PROD", "Prodejna", false)) {
            reporter_.ReportError(
                "Aktuálně vybraná agenda je nastavena jako \"Prodejna\".\r\rModul [Skladová "
                "centrála] lze spustit pouze v agendě, která není opatřena tímto příznakem.",
                MessageBoxType::Warning);
            return Outcome::Failed;
        }
    }

    // Has to run before the automatic switches, which replace the stored deleteFileAfterImport.
    readCentralSettings(context);

    {
        TS3IniFile agenda(agendaIni);
        // The state is compared in upper case, so "Slave" counts too. A slave without a number is
        // 1, and 0 stands for an agenda that is no slave.
        if (upperCase(agenda.ReadString("Export/Import", "Stav", "")) == "SLAVE") {
            context.slaveNumber = agenda.ReadInteger("Export/Import", "Číslo slave", 1);
        } else {
            context.slaveNumber = 0;
        }
    }

    if (context.automaticMode) {
        context.changesOnly = context.mtParametry.contains("/JENZMENY");
        const std::string shops = context.mtParametry.value("/IDPRODEJNY").value_or("");
        // One text is read two ways: "5" gives the requested shop 5, while "*" is no number and
        // gives 0, leaving the choice to exportSelection.
        context.requestedShop = StrToInt(shops).value_or(0);
        context.exportSelection = ParseShopSelection(shops);
        context.automaticImportFile =
            WithoutEnclosingQuotes(context.mtParametry.value("/ISOUBOR").value_or(""));
        context.automaticImportFolder =
            WithoutEnclosingQuotes(context.mtParametry.value("/ISLOZKA").value_or(""));
        if (!context.automaticImportFile.empty() || !context.automaticImportFolder.empty()) {
            context.automaticImportFromFtp = context.mtParametry.contains("/FTP");
            // In an unattended import the switch alone decides: without "/DELETE" the file is kept
            // even if "SmazatSoubor" is on.
            context.deleteFileAfterImport = context.mtParametry.contains("/DELETE");
            // Reads automaticImportFromFtp and may reset it, so it comes after "/FTP" was looked
            // up.
            ReadSeveralFilesSwitches(context);
        }
    }
    return Outcome::Done;
}

// "/ISLOZKA folder" takes the folder's files that match "/ISOUBOR" (every
// ".S3P" without it); "/ISOUBOR" with a wildcard names a pattern of files:
// on the FTP server with "/FTP", else in the folder its path names.
void ReadSeveralFilesSwitches(CentralContext& context) {
    // A reference to the context's own field: the pattern must be copied out before the clear at
    // the end.
    std::string& file = context.automaticImportFile;
    if (!context.automaticImportFolder.empty()) {
        context.automaticImportPattern = file.empty() ? "*.S3P" : file;
        // A named folder wins over "/FTP".
        context.automaticImportFromFtp = false;
    } else if (HasWildcard(file)) {
        if (context.automaticImportFromFtp) {
            context.automaticImportPattern = file;
        } else {
            // "C:\in\*.S3P" splits into the folder "C:\in" and the pattern "*.S3P"; a bare "*.S3P"
            // has no parent and means the current folder.
            const std::filesystem::path path(file);
            context.automaticImportFolder =
                path.has_parent_path() ? path.parent_path().string() : std::string(".");
            context.automaticImportPattern = path.filename().string();
        }
    } else {
        // A plain file name leaves the pattern empty, so severalShopFiles() stays false and the
        // single file is imported.
        return;
    }
    // With an FTP pattern the folder stays empty.
    if (!context.automaticImportFolder.empty()) {
        context.automaticImportFolder = WithTrailingSeparator(context.automaticImportFolder);
    }
    file.clear();
}

void CentralStartup::readCentralSettings(CentralContext& context) {
    IniFile settings(context.settingsFile());
    context.lastImportFolder = settings.ReadString("SETTING", "ImpSlozka", "");
    context.deleteFileAfterImport = settings.ReadBool("SETTING", "SmazatSoubor", false);
    context.centralGuid = settings.ReadString("MAIN", "GUIDCentraly", "");
    if (context.centralGuid.empty()) {
        try {
            context.centralGuid = velorin::NewGuid().toString();
        } catch (const std::exception&) {
            context.centralGuid = "{XXX}";
        }
        try {
            // Stored so that later starts read the same GUID. A failed write is only logged, and
            // this run goes on with the value in memory.
            settings.WriteString("MAIN", "GUIDCentraly", context.centralGuid);
        } catch (const std::exception& error) {
            reporter_.WriteLog(error.what());
        }
    }
}

Outcome CentralStartup::Initialise(const StartupEnvironment& environment, CentralContext& context) {
    context.programFolder = WithTrailingSeparator(environment.programFolder);
    // The help: HTML pages in "napoveda/vlrcen" beside the program.
    context.helpFile =
        WithTrailingSeparator(WithTrailingSeparator(context.programFolder + "napoveda") + "vlrcen");
    context.settingsFolder = WithTrailingSeparator(context.programFolder + "Setting");
    context.printTemplatesFolder = WithTrailingSeparator(context.programFolder + "PrintFrm");
    context.tempFolder = WithTrailingSeparator(context.programFolder + "Temp");
    context.lastExportFolder = WithTrailingSeparator(context.programFolder + "LastExp");

    ReadParameters(environment, context, context.programFolder);
    ApplyErrorClose(context);

    if (failed(ReadMainFolder(environment, context))) {
        return Outcome::Failed;
    }
    // The log's path is built from moneyMainFolder, so it cannot be opened before ReadMainFolder
    // has succeeded.
    StartLog(context.logFile());

    // Only the folders the bridge writes to are created; those for help and print templates are
    // just named.
    if (failed(CreateFolders(
            {context.settingsFolder, context.tempFolder, context.lastExportFolder}))) {
        return Outcome::Failed;
    }

    if (failed(ReadAccountingParameters(environment, context))) {
        return Outcome::Failed;
    }
    context.configurationSettingsFile = context.settingsFolder + context.configurationName + ".ini";

    if (failed(checkAgenda(environment, context))) {
        return Outcome::Failed;
    }
    LogAgendaAndTime(environment, context);
    return Outcome::Done;
}

}  // namespace velorin::central
