// Builds what the accounting system keeps on disk: the program folder with
// "MonS3.ini" and the version record, the data root with the user table and
// the "XMLDE" folders, agendas "AGENDA.<code>" with their configuration and
// tables, accounting years "ROK.<code>", and users.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "money/catalogue/MoneyTables.h"
#include "money/installation/MoneyConfigFile.h"
#include "money/installation/VersionRecord.h"

namespace money {

class InstallationError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kMoneyIniName = "MonS3.ini";
inline constexpr const char* kDefaultMoneyVersion = "17.100";

// The folders of the "XMLDE" tree under the data root that the XML import uses.
const std::vector<std::filesystem::path>& xmldeFolders();

struct InitOptions {
    std::filesystem::path programDir;
    std::string version = kDefaultMoneyVersion;
    std::filesystem::path dataRoot;       // empty: programDir/DATA
    std::filesystem::path documentsRoot;  // empty: programDir
};

// Creates the program folder, "MonS3.ini", the version record, the data root,
// an empty `PRISTUP` and the "XMLDE" folders. "Directory"/"DATAROOT" and
// "DOCUMENTS_ROOT" are written when the roots are given, and always for a
// version of 13 or later, whose installations would otherwise keep their data
// under the common documents folder. Returns the data root.
std::filesystem::path initInstallation(const InitOptions& options);

// The XML import run of the accounting system (`mons3`) lives in the program
// folder: copies `program` there under that name, replacing an older copy.
// Throws InstallationError when it cannot be copied.
inline constexpr const char* kImportProgramName = "mons3";
void installImportProgram(const std::filesystem::path& programDir,
                          const std::filesystem::path& program);

// The data root of an installation: "Directory"/"DATAROOT" of "MonS3.ini"
// when set, else the subfolder "DATA" of the program folder.
std::filesystem::path installationDataRoot(const std::filesystem::path& programDir);

struct AgendaOptions {
    std::filesystem::path programDir;
    std::string code;                // "AGENDA.<code>"
    std::string name;                // "Údaje o firmě"/"Název-obchodní"
    std::vector<std::string> years;  // four-digit years, "ROK.<year>"
    ConfigForm config = ConfigForm::Ini;
    bool shop = false;
    std::string ico;
    std::string dic;
    TableForms forms;
    bool setLastDirs = false;  // also when "LastDirs"/"LastFirm" is already set
};

// Creates (or completes) the agenda: folder, "Agenda.ini"/"Agenda.DAT", the
// agenda tables, and each year with "Rok.ini"/"Rok.DAT" and the year tables.
// Existing tables are kept. "LastDirs" of "MonS3.ini" names the agenda and its
// latest year when it named none before (or when asked). Returns the agenda
// folder.
std::filesystem::path createAgenda(const AgendaOptions& options);

// One accounting year in an existing agenda folder.
std::filesystem::path createYear(const std::filesystem::path& agendaDir, int year,
                                 ConfigForm config, const TableForms& forms);

// The marks of a shop agenda, as the shop launcher writes them.
void markAgendaAsShop(const std::filesystem::path& agendaDir, ConfigForm config);

struct UserOptions {
    std::filesystem::path programDir;
    std::string name;
    std::string password;
    std::string exportRight = "A";  // "A" full access, "N" none
    std::string importRight = "A";
    std::string configName = "Default";
    std::string defaultAgenda;  // agenda code; with defaultYear sets "UseAgRok"
    std::string defaultYear;
};

// Appends a user to `PRISTUP` with the scrambled password.
void addUser(const UserOptions& options);

// A code may become a folder name: letters, digits, "_" and "-" only.
bool isValidCode(const std::string& code);

}  // namespace money
