// Folder rules of a bridge's plug-in context: the agenda folder and data root
// derived from the accounting year's folder, the codes taken from folder
// names, the cleaned configuration name and the accounting-system version.
#pragma once

#include <string>

#include "common/text/RegionalFormats.h"

namespace velorin {

// A folder path with exactly one trailing separator ("" stays "").
std::string WithTrailingSeparator(std::string folder);

struct DerivedFolders {
    std::string agendaFolder;  // "" when the year folder is not ".../AGENDA.x/ROK.y"
    std::string dataRoot;      // "" likewise
};

// The year folder must end in a component that begins with "ROK" and sit in
// one that begins with "AGENDA" (letter case ignored); its grandparent is the
// data root. On a case-sensitive file system the folders keep their real
// spelling, so the results can be opened.
DerivedFolders DeriveFromYearFolder(const std::string& yearFolder);

// The extension of a folder's name without the dot, in upper case ("AGENDA.CEN/" -> "CEN").
std::string FolderCode(const std::string& folder);

// Each of " * / : < > ? \ | becomes "_"; a blank result becomes "Default".
std::string CleanConfigurationName(const std::string& name);

// The accounting-system version as a number: the text up to the first blank,
// keeping digits, "," and "." only, read in the locale's number format; 0 when
// that does not read as a number.
double MoneyVersionNumber(const std::string& versionText, const RegionalFormats& formats);

}  // namespace velorin
