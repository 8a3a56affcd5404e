// Where the accounting system keeps its data, seen from its program folder:
// the data root (agendas, users, "NET.ACC") and the documents root, and the
// agenda, year and version it used last ("LastDirs", "Information").
#pragma once

#include <string>

namespace velorin::launcher {

struct MoneyRoots {
    std::string dataRoot;       // trailing separator
    std::string documentsRoot;  // trailing separator
};

// Up to version 12 the data lives in the program folder's "DATA"; later
// versions keep it under the common documents folder ("CIGLER SOFTWARE/Money
// S3/DATA"). A "mons3.ini" in the program folder may name either root
// ("Directory"/"DATAROOT", "DOCUMENTS_ROOT").
MoneyRoots FindMoneyDataRoot(const std::string& programFolder,
                             const std::string& commonDocumentsFolder);

struct LastUsed {
    std::string agendaFolder;      // data root + "LastFirm", when that begins with "AGENDA"
    std::string yearFolder;        // agenda folder + "LastYear", when that begins with "ROK"
    std::string moneyVersionText;  // "Information"/"ProgVersion" with "." turned into ","
};

// Reads "LastDirs" and "Information" from the given "MonS3.ini".
LastUsed ReadLastUsed(const std::string& moneyIniFile, const std::string& dataRoot);

// `parent` + `name` + separator, spelled as the folder on disk is when one
// exists regardless of letter case ("AGENDA.PRO" finds "Agenda.pro").
std::string SubFolder(const std::string& parent, const std::string& name);

}  // namespace velorin::launcher
