/*
 * Keeps printer and template choices per agenda and job in an INI file, and maps template names to
 * files in a folder. Reading and writing build the same section and key names from agenda code and
 * job number, so a change on one side must be made on the other too. File lookups go through
 * FileNames and so ignore letter case.
 */
#include "common/print/PrintChoices.h"

#include "common/ini/IniFile.h"
#include "common/platform/FileNames.h"

namespace velorin {

namespace {

std::string printSection(const std::string& agendaCode) {
    return "PRINT" + agendaCode;
}

}  // namespace

std::string StandardTemplateName(int job) {
    return job == kProtocolPrintJob ? "_PROTOKOL" : std::string();
}

std::string UnquoteTemplateName(const std::string& stored) {
    // The length check keeps a lone quote as it is, since it would be both first and last
    // character; two quotes give an empty name.
    if (stored.size() > 1 && stored.front() == '"' && stored.back() == '"') {
        return stored.substr(1, stored.size() - 2);
    }
    return stored;
}

PrintChoices ReadPrintChoices(const std::filesystem::path& settingsFile,
                              const std::string& agendaCode, int job) {
    IniFile ini(settingsFile);
    const std::string section = printSection(agendaCode);
    const std::string number = std::to_string(job);
    PrintChoices choices;
    choices.printerIndex = ini.ReadInteger(section, "DefaultPrinter" + number, 0);
    // Like the platform's reader, IniFile already drops one pair of enclosing
    // quotes; the stored-name rule is applied on top of that, as it always was.
    const std::string key = "FRMName" + number;
    // A stored "X" arrives here as X and passes unchanged; a doubled pair, ""X"", arrives as "X"
    // and loses its second pair. A missing key gives an empty name.
    choices.templateName = UnquoteTemplateName(ini.ReadString(section, key, ""));
    return choices;
}

void WritePrintChoices(const std::filesystem::path& settingsFile, const std::string& agendaCode,
                       int job, std::optional<int> printerIndex,
                       const std::optional<std::string>& templateName) {
    IniFile ini(settingsFile);
    const std::string section = printSection(agendaCode);
    const std::string number = std::to_string(job);
    if (printerIndex) {
        ini.WriteInteger(section, "DefaultPrinter" + number, *printerIndex);
    }
    if (templateName) {
        ini.WriteString(section, "FRMName" + number, "\"" + *templateName + "\"");
    }
}

void WriteDesignerSettings(const std::filesystem::path& settingsFile) {
    IniFile ini(settingsFile);
    ini.WriteBool("EditorSestav", "SledPodle", true);
    ini.WriteBool("EditorSestav", "PopisyPol", true);
}

std::filesystem::path TemplateFile(const std::string& folder, const std::string& name) {
    const std::filesystem::path path = std::filesystem::path(folder) / (name + ".PTS");
    // When nothing is found the path comes back as spelled, so the result does not tell whether
    // the file exists.
    return FileNames::findExistingPath(path).value_or(path);
}

bool TemplateExists(const std::string& folder, const std::string& name) {
    return FileNames::existsIgnoreCase(std::filesystem::path(folder) / (name + ".PTS"));
}

bool IsShippedTemplate(const std::string& name) {
    return !name.empty() && name.front() == '_';
}

std::string TemplateCopyName(const std::string& folder, const std::string& shippedName) {
    // The "_" has to go, or the copy would itself count as shipped. "_PROTOKOL" tries PROTOKOL1,
    // then PROTOKOL2 if the first exists in any letter case.
    const std::string base = IsShippedTemplate(shippedName) ? shippedName.substr(1) : shippedName;
    for (int n = 1;; ++n) {
        const std::string candidate = base + std::to_string(n);
        if (!TemplateExists(folder, candidate)) {
            return candidate;
        }
    }
}

}  // namespace velorin
