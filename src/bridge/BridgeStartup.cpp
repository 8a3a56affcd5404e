#include "bridge/BridgeStartup.h"

#include <map>
#include <system_error>

#include "common/context/AccountingYears.h"
#include "common/context/MoneyFolders.h"
#include "common/ini/IniFile.h"
#include "common/platform/FileNames.h"
#include "common/settings/TS3IniFile.h"
#include "common/text/NumberFormat.h"

namespace velorin {

namespace {

namespace fs = std::filesystem;

// The automatic parameter file must be a plain file name: the bridge deletes
// it after reading, so a name that leads elsewhere is never followed.
bool isPlainFileName(const std::string& name) {
    // "run.ini" passes; "../run.ini", "C:run.ini" and an empty name do not.
    return !name.empty() && name.find_first_of("/\\:") == std::string::npos && name != "." &&
           name != "..";
}

}  // namespace

std::string WithoutEnclosingQuotes(const std::string& value) {
    // The size test keeps a lone quote, which is front and back at once, as it is. Two quotes
    // alone become an empty string, and only one enclosing pair is removed.
    if (value.size() > 1 && value.front() == '"' && value.back() == '"') {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

bool RequestsAutomaticMode(const std::vector<std::string>& arguments) {
    ParameterTable parameters;
    ParseParameterString(JoinArguments(arguments), parameters);
    return parameters.contains("/AUTOEXPIMP");
}

const std::string& ParameterTemplate(const std::string& name) {
    // Static, because callers get a reference into the map. A name without a template makes at()
    // throw std::out_of_range.
    static const std::map<std::string, std::string> templates = {
        {"MAIN", "?MAIN=<Main>?MAIN"},
        {"AKTROK", "?AKTROK=<AktRok>?AKTROK"},
        {"MVERZE", "?MVERZE=<MVERZE>?MVERZE"},
        {"AKTDATUMM", "?AKTDATUMM=<AktDatumM>?AKTDATUMM"},
        {"AKTHESLO", "?AKTHESLO=<AKTHESLO>?AKTHESLO"},
        {"AKTJMENO", "?AKTJMENO=<AKTJMENO>?AKTJMENO"},
        {"AKTCFGNAME", "?AKTCFGNAME=<AKTCFGNAME>?AKTCFGNAME"},
    };
    return templates.at(name);
}

void BridgeStartup::ReadParameters(const StartupEnvironment& environment, BridgeContext& context,
                                   const fs::path& parameterFileFolder) {
    context.mtParametry.clear();
    ParseParameterString(JoinArguments(environment.arguments), context.mtParametry);
    if (!context.mtParametry.contains("/AUTOEXPIMP")) {
        return;
    }
    // Set before the file name is checked, so a run with an unusable name is still automatic and
    // has just the rows of the command line.
    context.automaticMode = true;
    reporter_.setAutomaticMode(true);

    const std::string name = context.mtParametry.value("/AUTOEXPIMP").value_or("");
    if (!isPlainFileName(name)) {
        return;
    }
    // When no existing path is found, the plainly joined one is used, so the read and the removal
    // below have a path either way.
    const fs::path file = FileNames::findExistingPath(parameterFileFolder / name)
                              .value_or(parameterFileFolder / name);
    std::string parameters;
    {
        // The inner scope ends the IniFile before the file is removed; `parameters` is declared
        // outside it to outlive the file.
        IniFile ini(file);
        parameters = ini.ReadString("MAIN", "PARAM", "");
    }
    // A failed removal doesn't stop start-up, since the text has already been read.
    std::error_code ignored;
    fs::remove(file, ignored);
    // The rows of the file follow the rows already there.
    ParseParameterString(parameters, context.mtParametry);
}

void BridgeStartup::ApplyErrorClose(BridgeContext& context) {
    // Call after ReadParameters, since the switch may also come from the automatic parameter file.
    if (context.mtParametry.contains("/ERRORCLOSE")) {
        context.closeErrorWindows = true;
        reporter_.setCloseErrorWindows(true);
    }
}

Outcome BridgeStartup::RequireParameter(const StartupEnvironment& environment,
                                        const BridgeContext& context, const std::string& name) {
    if (context.mtParametry.contains(name)) {
        return Outcome::Done;
    }
    if (reporter_.ui().askYesNo(MissingParameterMessage(name), MessageBoxType::Error) &&
        environment.openInShell) {
        environment.openInShell(context.programFolder + "insmon.html");
    }
    return Outcome::Failed;
}

Outcome BridgeStartup::ReadMainFolder(const StartupEnvironment& environment,
                                      BridgeContext& context) {
    if (failed(RequireParameter(environment, context, "MAIN"))) {
        return Outcome::Failed;
    }
    context.moneyMainFolder = WithTrailingSeparator(*context.mtParametry.value("MAIN"));
    return Outcome::Done;
}

Outcome BridgeStartup::ReadAccountingParameters(const StartupEnvironment& environment,
                                                BridgeContext& context) {
    if (failed(RequireParameter(environment, context, "AKTROK"))) {
        return Outcome::Failed;
    }
    ReadYearAndAgenda(context);
    for (const char* name : {"MVERZE", "AKTDATUMM", "AKTHESLO", "AKTJMENO", "AKTCFGNAME"}) {
        if (failed(RequireParameter(environment, context, name))) {
            return Outcome::Failed;
        }
    }
    context.moneyVersionText = *context.mtParametry.value("MVERZE");
    context.userPassword = *context.mtParametry.value("AKTHESLO");
    context.userName = *context.mtParametry.value("AKTJMENO");
    context.configurationName = CleanConfigurationName(*context.mtParametry.value("AKTCFGNAME"));
    context.agendaCode = FolderCode(context.agendaFolder);
    context.yearCode = FolderCode(context.yearFolder);
    return Outcome::Done;
}

void BridgeStartup::StartLog(const std::string& logFile) {
    // The reporter must know the new file before resetLog, which would otherwise act on the
    // previous setting.
    reporter_.setLogFile(logFile);
    if (!reporter_.resetLog()) {
        reporter_.ui().showMessage("Nelze přepsat logovací soubor " + logFile,
                                   MessageBoxType::Error);
    }
}

Outcome BridgeStartup::CreateFolders(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) {
            fs::create_directories(folder, ec);
        }
        if (!fs::is_directory(folder, ec)) {
            reporter_.ReportError("Nelze vytvořit adresář " + folder, MessageBoxType::Error);
            return Outcome::Failed;
        }
    }
    return Outcome::Done;
}

void BridgeStartup::ReadYearAndAgenda(BridgeContext& context) {
    // The optional is dereferenced unchecked, so "AKTROK" must be present. The other folders and
    // names derive from this path, so it is set first.
    context.yearFolder = WithTrailingSeparator(*context.mtParametry.value("AKTROK"));
    context.yearName = YearDisplayName(context.yearFolder);
    const DerivedFolders derived = DeriveFromYearFolder(context.yearFolder);
    context.agendaFolder = derived.agendaFolder;
    context.agendaName = AgendaDisplayName(context.agendaFolder);
    context.dataRoot = derived.dataRoot;
}

Outcome BridgeStartup::CheckMoneyVersion(const StartupEnvironment& environment,
                                         const BridgeContext& context) {
    const double version = MoneyVersionNumber(context.moneyVersionText, environment.formats);
    if (version != 0 && version < 15) {
        reporter_.ReportError(
            "Tato verze Money není v tomto programu podporována. Proveďte upgrade na novější "
            "verzi Money.\r\rAktuálně nainstalovaná verze Money: " +
                FloatToStr(version, environment.formats) + "\r" +
                "Podporovaná verze Money: " + FloatToStr(15, environment.formats) + " a vyšší",
            MessageBoxType::Error);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

void BridgeStartup::LogAgendaAndTime(const StartupEnvironment& environment,
                                     const BridgeContext& context) {
    // ReadYearAndAgenda doesn't set the two codes, so the caller fills agendaCode and yearCode
    // before this line is written.
    reporter_.WriteLog("Agenda: " + context.agendaName + " (" + context.agendaCode +
                       ") Rok: " + context.yearName + " (" + context.yearCode + ")");
    // Without a clock function the line is still written, with the time left empty.
    reporter_.WriteLog("Datum a čas: " + (environment.now ? environment.now() : std::string()) +
                       " hod");
}

}  // namespace velorin
