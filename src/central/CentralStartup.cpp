#include "central/CentralStartup.h"

#include <filesystem>
#include <map>
#include <system_error>

#include "common/context/AccountingYears.h"
#include "common/context/MoneyFolders.h"
#include "common/ini/IniFile.h"
#include "common/settings/TS3IniFile.h"
#include "common/text/NumberFormat.h"
#include "common/text/TextCase.h"
#include "money/Guid.h"

namespace velorin::central {

namespace {

namespace fs = std::filesystem;

const std::map<std::string, std::string>& parameterTemplates() {
    static const std::map<std::string, std::string> templates = {
        {"MAIN", "?MAIN=<Main>?MAIN"},
        {"AKTROK", "?AKTROK=<AktRok>?AKTROK"},
        {"MVERZE", "?MVERZE=<MVERZE>?MVERZE"},
        {"AKTDATUMM", "?AKTDATUMM=<AktDatumM>?AKTDATUMM"},
        {"AKTHESLO", "?AKTHESLO=<AKTHESLO>?AKTHESLO"},
        {"AKTJMENO", "?AKTJMENO=<AKTJMENO>?AKTJMENO"},
        {"AKTCFGNAME", "?AKTCFGNAME=<AKTCFGNAME>?AKTCFGNAME"},
    };
    return templates;
}

// The automatic parameter file must be a plain file name in the program
// folder: the bridge deletes it after reading, so a name that leads elsewhere
// is never followed.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name.find_first_of("/\\:") == std::string::npos && name != "." &&
           name != "..";
}

}  // namespace

std::string MissingParameterMessage(const std::string& name) {
    return "Doplněk byl spuštěn s neúplným parametrem - pravděpodobně ho spouštíte jako "
           "samostatný program, nikoliv jako zásuvný modul Money přímo z plochy.\r\r"
           "Chybějící parametr: " +
           parameterTemplates().at(name) + "\r\rChcete zobrazit nápovědu?";
}

bool CentralStartup::requireParameter(const StartupEnvironment& environment,
                                      const CentralContext& context, const std::string& name) {
    if (context.mtParametry.contains(name)) {
        return true;
    }
    if (reporter_.ui().askYesNo(MissingParameterMessage(name), MessageBoxType::Error) &&
        environment.openInShell) {
        environment.openInShell(context.programFolder + "insmon.html");
    }
    return false;
}

void CentralStartup::readAutomaticParameterFile(CentralContext& context) {
    const std::string name = context.mtParametry.value("/AUTOEXPIMP").value_or("");
    if (!isPlainFileName(name)) {
        return;
    }
    const fs::path file = fs::path(context.programFolder) / name;
    std::string parameters;
    {
        IniFile ini(file);
        parameters = ini.ReadString("MAIN", "PARAM", "");
    }
    std::error_code ignored;
    fs::remove(file, ignored);
    // The rows of the file follow the rows already there.
    ParseParameterString(parameters, context.mtParametry);
}

bool CentralStartup::createFolders(const CentralContext& context) {
    for (const std::string* folder :
         {&context.settingsFolder, &context.tempFolder, &context.lastExportFolder}) {
        std::error_code ec;
        if (!fs::is_directory(*folder, ec)) {
            fs::create_directories(*folder, ec);
        }
        if (!fs::is_directory(*folder, ec)) {
            reporter_.ReportError("Nelze vytvořit adresář " + *folder, MessageBoxType::Error);
            return false;
        }
    }
    return true;
}

bool CentralStartup::checkAgenda(const StartupEnvironment& environment, CentralContext& context) {
    const double version = MoneyVersionNumber(context.moneyVersionText, environment.formats);
    if (version != 0 && version < 15) {
        reporter_.ReportError(
            "Tato verze Money není v tomto programu podporována. Proveďte upgrade na novější "
            "verzi Money.\r\rAktuálně nainstalovaná verze Money: " +
                FloatToStr(version, environment.formats) + "\r" +
                "Podporovaná verze Money: " + FloatToStr(15, environment.formats) + " a vyšší",
            MessageBoxType::Error);
        return false;
    }

    const std::string agendaIni = context.agendaFolder + "Agenda.ini";
    {
        TS3IniFile agenda(agendaIni);
        if (agenda.ReadBool("VLN_PROD", "Prodejna", false)) {
            reporter_.ReportError(
                "Aktuálně vybraná agenda je nastavena jako \"Prodejna\".\r\rModul [Skladová "
                "centrála] lze spustit pouze v agendě, která není opatřena tímto příznakem.",
                MessageBoxType::Warning);
            return false;
        }
    }

    readCentralSettings(context);

    {
        TS3IniFile agenda(agendaIni);
        if (upperCase(agenda.ReadString("Export/Import", "Stav", "")) == "SLAVE") {
            context.slaveNumber = agenda.ReadInteger("Export/Import", "Číslo slave", 1);
        } else {
            context.slaveNumber = 0;
        }
    }

    if (context.automaticMode) {
        context.changesOnly = context.mtParametry.contains("/JENZMENY");
        context.requestedShop =
            StrToInt(context.mtParametry.value("/IDPRODEJNY").value_or("")).value_or(0);
    }
    return true;
}

void CentralStartup::readCentralSettings(CentralContext& context) {
    IniFile settings(context.settingsFile());
    context.lastImportFolder = settings.ReadString("SETTING", "ImpSlozka", "");
    context.deleteFileAfterImport = settings.ReadBool("SETTING", "SmazatSoubor", false);
    context.centralGuid = settings.ReadString("MAIN", "GUIDCentraly", "");
    if (context.centralGuid.empty()) {
        try {
            context.centralGuid = money::Guid::generate().toString();
        } catch (const std::exception&) {
            context.centralGuid = "{XXX}";
        }
        try {
            settings.WriteString("MAIN", "GUIDCentraly", context.centralGuid);
        } catch (const std::exception& error) {
            reporter_.WriteLog(error.what());
        }
    }
}

bool CentralStartup::Initialise(const StartupEnvironment& environment, CentralContext& context) {
    context.programFolder = WithTrailingSeparator(environment.programFolder);
    context.helpFile = context.programFolder + "Vlrcen.chm";
    context.settingsFolder = WithTrailingSeparator(context.programFolder + "Setting");
    context.printTemplatesFolder = WithTrailingSeparator(context.programFolder + "PrintFrm");
    context.tempFolder = WithTrailingSeparator(context.programFolder + "Temp");
    context.lastExportFolder = WithTrailingSeparator(context.programFolder + "LastExp");

    context.mtParametry.clear();
    ParseParameterString(JoinArguments(environment.arguments), context.mtParametry);

    if (context.mtParametry.contains("/AUTOEXPIMP")) {
        context.automaticMode = true;
        reporter_.setAutomaticMode(true);
        readAutomaticParameterFile(context);
    }
    if (context.mtParametry.contains("/ERRORCLOSE")) {
        context.closeErrorWindows = true;
        reporter_.setCloseErrorWindows(true);
    }

    if (!requireParameter(environment, context, "MAIN")) {
        return false;
    }
    context.moneyMainFolder = WithTrailingSeparator(*context.mtParametry.value("MAIN"));
    reporter_.setLogFile(context.logFile());
    if (!reporter_.resetLog()) {
        reporter_.ui().showMessage("Nelze přepsat logovací soubor " + context.logFile(),
                                   MessageBoxType::Error);
    }

    if (!createFolders(context)) {
        return false;
    }

    if (!requireParameter(environment, context, "AKTROK")) {
        return false;
    }
    context.yearFolder = WithTrailingSeparator(*context.mtParametry.value("AKTROK"));
    context.yearName = YearDisplayName(context.yearFolder);
    const DerivedFolders derived = DeriveFromYearFolder(context.yearFolder);
    context.agendaFolder = derived.agendaFolder;
    context.agendaName = AgendaDisplayName(context.agendaFolder);
    context.dataRoot = derived.dataRoot;

    for (const char* name : {"MVERZE", "AKTDATUMM", "AKTHESLO", "AKTJMENO", "AKTCFGNAME"}) {
        if (!requireParameter(environment, context, name)) {
            return false;
        }
    }
    context.moneyVersionText = *context.mtParametry.value("MVERZE");
    context.userPassword = *context.mtParametry.value("AKTHESLO");
    context.configurationName = CleanConfigurationName(*context.mtParametry.value("AKTCFGNAME"));
    context.configurationSettingsFile = context.settingsFolder + context.configurationName + ".ini";

    context.agendaCode = FolderCode(context.agendaFolder);
    context.yearCode = FolderCode(context.yearFolder);

    if (!checkAgenda(environment, context)) {
        return false;
    }

    reporter_.WriteLog("Agenda: " + context.agendaName + " (" + context.agendaCode +
                       ") Rok: " + context.yearName + " (" + context.yearCode + ")");
    reporter_.WriteLog("Datum a čas: " + (environment.now ? environment.now() : std::string()) +
                       " hod");
    return true;
}

}  // namespace velorin::central
