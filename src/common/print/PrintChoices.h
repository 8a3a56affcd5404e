// The stored choices of a print job in the per-configuration settings file:
// section "PRINT" + agenda code, "DefaultPrinter" + job (index into the
// printer list) and "FRMName" + job (template name in double quotes); the
// designer's keys in "EditorSestav"; template names and files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace velorin {

inline constexpr int kProtocolPrintJob = 1;

struct PrintChoices {
    int printerIndex = 0;
    std::string templateName;  // quotes removed; "" = the job's standard template
};

// The template a job uses when none is chosen ("_PROTOKOL" for job 1).
std::string StandardTemplateName(int job);

// "FRMName" as stored: enclosing double quotes are dropped only when the text
// is longer than one character and both begins and ends with one.
std::string UnquoteTemplateName(const std::string& stored);

PrintChoices ReadPrintChoices(const std::filesystem::path& settingsFile,
                              const std::string& agendaCode, int job);

// Writes only what is given. Throws IniWriteError when the file cannot be written.
void WritePrintChoices(const std::filesystem::path& settingsFile, const std::string& agendaCode,
                       int job, std::optional<int> printerIndex,
                       const std::optional<std::string>& templateName);

// "EditorSestav"/"SledPodle" and "PopisyPol" = true, written before the designer opens.
void WriteDesignerSettings(const std::filesystem::path& settingsFile);

// The template file: folder + name + ".PTS", found regardless of letter case
// when it exists.
std::filesystem::path TemplateFile(const std::string& folder, const std::string& name);
bool TemplateExists(const std::string& folder, const std::string& name);

// Templates beginning with "_" ship with the program.
bool IsShippedTemplate(const std::string& name);

// The name of an editable copy of a shipped template: the name without its
// "_" followed by the smallest n >= 1 whose file does not exist yet.
std::string TemplateCopyName(const std::string& folder, const std::string& shippedName);

}  // namespace velorin
