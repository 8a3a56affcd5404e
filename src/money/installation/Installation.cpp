// Installation, agenda, year and user creation of money-admin.
#include "money/installation/Installation.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "accounting/MoneyPassword.h"
#include "accounting/TBFTable.h"
#include "common/ini/IniFile.h"
#include "common/platform/FileNames.h"
#include "common/text/DateNumbers.h"
#include "money/TableCreation.h"

namespace fs = std::filesystem;

namespace money {

namespace {

// Success is judged by the folder being there afterwards, not by the error code: an existing
// folder is fine, while a plain file of that name ends in InstallationError.
void makeFolder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder))
        throw InstallationError("cannot create the folder " + folder.string());
}

// Works on the text of the path: "/opt/m/../data" becomes "/opt/data". The folder need not exist
// and symbolic links are not resolved; if the current folder cannot be determined, the path comes
// back as given.
fs::path absoluteOf(const fs::path& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    return error ? path : absolute.lexically_normal();
}

// The path as the configuration files keep it: with a trailing separator.
std::string folderText(const fs::path& folder) {
    return velorin::FileNames::withTrailingSeparator(absoluteOf(folder)).string();
}

// A file already there is kept whatever its fields are, so `forms` matters only for tables created
// now. This is what lets initInstallation, createAgenda and createYear run again over existing
// data.
void createTableIfMissing(const fs::path& folder, const CatalogueTable& table,
                          const TableForms& forms) {
    const fs::path file = folder / (table.name + ".DAT");
    std::error_code error;
    if (fs::exists(file, error))
        return;
    CreateTableFile(file.string(), moneyTableSchema(table.name, forms));
}

// The catalogue alone decides what is created: a table added there with the folder Agenda or Year
// appears the next time an agenda or year is created or completed.
void createTables(const fs::path& folder, TableFolder kind, const TableForms& forms) {
    for (const auto& table : moneyTables()) {
        if (table.folder == kind)
            createTableIfMissing(folder, table, forms);
    }
}

std::optional<int> yearNumber(const std::string& text) {
    // The digits are checked before std::stoi, which would otherwise throw on letters and accept a
    // sign or leading blanks. "24" and "+202" give nullopt here, and "1899" falls to the lower
    // limit below; "1900" is the first year that passes.
    if (text.size() != 4 || !std::all_of(text.begin(), text.end(),
                                         [](unsigned char c) { return std::isdigit(c) != 0; })) {
        return std::nullopt;
    }
    const int year = std::stoi(text);
    if (year < 1900)
        return std::nullopt;
    return year;
}

// Turns a calendar date into the accounting system's day number, cast to int because
// MoneyConfigFile::writeInteger takes one. A date that DateNumbers rejects throws instead of
// yielding a number.
int moneyDayOf(int year, int month, int day) {
    const auto date = velorin::DateNumbers::fromDate(year, month, day);
    if (!date)
        throw InstallationError("invalid date");
    return static_cast<int>(velorin::DateNumbers::toMoneyDay(*date).value);
}

// "LastDirs" of the program folder's "MonS3.ini" and, when the documents root
// is another folder, of the "MonS3.ini" there.
void setLastDirs(const fs::path& programDir, const std::string& agendaFolder,
                 const std::string& yearFolder, bool force) {
    // Only the program folder's file decides whether to go on. The empty "LastFirm" that
    // initInstallation writes counts as not set, so the first agenda created fills it and later
    // ones leave it alone unless `force` is given.
    velorin::IniFile ini(programDir / kMoneyIniName);
    if (!force && !ini.ReadString("LastDirs", "LastFirm", "").empty())
        return;
    std::vector<fs::path> files = {programDir / kMoneyIniName};
    const std::string documents = ini.ReadString("Directory", "DOCUMENTS_ROOT", "");
    if (!documents.empty() && absoluteOf(documents) != absoluteOf(programDir))
        files.push_back(fs::path(documents) / kMoneyIniName);
    for (const auto& file : files) {
        velorin::IniFile target(file);
        target.WriteString("LastDirs", "LastFirm", agendaFolder);
        target.WriteString("LastDirs", "LastYear", yearFolder);
    }
}

}  // namespace

// Dots and path separators are refused, so "AGENDA." plus the code stays a single folder name
// directly under the data root. An empty code or one of more than 64 characters is refused too.
bool isValidCode(const std::string& code) {
    return !code.empty() && code.size() <= 64 &&
           std::all_of(code.begin(), code.end(), [](unsigned char c) {
               return std::isalnum(c) != 0 || c == '_' || c == '-';
           });
}

// The paths are relative; initInstallation joins them to the data root. The list is built on the
// first call and lives until the program ends, so the reference may be kept.
const std::vector<fs::path>& xmldeFolders() {
    static const std::vector<fs::path> folders = {
        fs::path("XMLDE") / "Config" / "Command" / "Import",
        fs::path("XMLDE") / "documents" / "report",
        fs::path("XMLDE") / "Templates" / "preview",
    };
    return folders;
}

void installImportProgram(const fs::path& programDir, const fs::path& program) {
    std::error_code ec;
    // The program folder must exist already, since copy_file creates no folders. Without
    // overwrite_existing a second installation would fail on the older copy.
    fs::copy_file(program, programDir / kImportProgramName, fs::copy_options::overwrite_existing,
                  ec);
    if (ec) {
        throw InstallationError("cannot copy " + program.string() + " to " + programDir.string() +
                                ": " + ec.message());
    }
}

// createAgenda and addUser find the data through this function, so its fallback must stay the same
// as the default in initInstallation, which does not always write "DATAROOT". An empty value
// counts as not set.
fs::path installationDataRoot(const fs::path& programDir) {
    velorin::IniFile ini(programDir / kMoneyIniName);
    const std::string root = ini.ReadString("Directory", "DATAROOT", "");
    return root.empty() ? programDir / "DATA" : fs::path(root);
}

// The program folder comes first because the version record and "MonS3.ini" are written into it,
// and the data root must exist before the user table and the "XMLDE" folders. A repeated run keeps
// an existing user table.
fs::path initInstallation(const InitOptions& options) {
    if (options.programDir.empty())
        throw InstallationError("no program folder given");
    makeFolder(options.programDir);
    const fs::path dataRoot =
        absoluteOf(options.dataRoot.empty() ? options.programDir / "DATA" : options.dataRoot);
    makeFolder(dataRoot);

    const MoneyVersionRecord version{options.version, options.version};
    writeMoneyVersionRecord(options.programDir, version);
    const bool modernLayout = moneyMajorVersion(version) >= 13;

    velorin::IniFile ini(options.programDir / kMoneyIniName);
    // With the default version "17.100" the key is written even when no root was given. For a
    // version before 13 without a given root it is left out, and installationDataRoot falls back
    // to "DATA".
    if (!options.dataRoot.empty() || modernLayout)
        ini.WriteString("Directory", "DATAROOT", folderText(dataRoot));
    // The default needs no makeFolder, as the program folder was created above.
    fs::path documentsRoot = options.programDir;
    if (!options.documentsRoot.empty()) {
        documentsRoot = options.documentsRoot;
        makeFolder(documentsRoot);
    }
    if (!options.documentsRoot.empty() || modernLayout)
        ini.WriteString("Directory", "DOCUMENTS_ROOT", folderText(documentsRoot));
    // The central launcher reads "LastDirs" and "Information" from the
    // "MonS3.ini" of the documents root.
    std::vector<fs::path> files = {options.programDir / kMoneyIniName};
    if (absoluteOf(documentsRoot) != absoluteOf(options.programDir))
        files.push_back(documentsRoot / kMoneyIniName);
    for (const auto& file : files) {
        velorin::IniFile target(file);
        // Testing for existence keeps the last agenda and year when init runs again, whereas
        // "ProgVersion" below is overwritten on each run.
        if (!target.ValueExists("LastDirs", "LastFirm"))
            target.WriteString("LastDirs", "LastFirm", "");
        if (!target.ValueExists("LastDirs", "LastYear"))
            target.WriteString("LastDirs", "LastYear", "");
        target.WriteString("Information", "ProgVersion", options.version);
    }

    // `PRISTUP` has to stay in the catalogue under this name: the lookup result is used directly,
    // and addUser later opens the same file.
    const CatalogueTable* users = findMoneyTable("PRISTUP");
    createTableIfMissing(dataRoot, *users, {});
    for (const auto& folder : xmldeFolders()) makeFolder(dataRoot / folder);
    return dataRoot;
}

// Has to run after createAgenda has written "Stav" as "NORMAL", because "SLAVE" replaces that
// value. The agenda's other settings are not touched.
void markAgendaAsShop(const fs::path& agendaDir, ConfigForm config) {
    MoneyConfigFile agenda(agendaDir / "Agenda.ini", config);
    agenda.writeBool("VLN_PROD", "Prodejna", true);
    agenda.writeString("Export/Import", "Stav", "SLAVE");
    agenda.writeString("Export/Import", "Číslo slave", "1");
    agenda.save();
}

fs::path createYear(const fs::path& agendaDir, int year, ConfigForm config,
                    const TableForms& forms) {
    const fs::path yearDir = agendaDir / ("ROK." + std::to_string(year));
    makeFolder(yearDir);
    MoneyConfigFile rok(yearDir / "Rok.ini", config);
    rok.writeString("Global", "Účetní rok", std::to_string(year));
    // The fiscal year is set equal to the calendar year, 1 January to 31 December, and both ends
    // are stored as day numbers, not as date text.
    rok.writeInteger("Global", "Hospodářský rok od", moneyDayOf(year, 1, 1));
    rok.writeInteger("Global", "Hospodářský rok do", moneyDayOf(year, 12, 31));
    rok.save();
    createTables(yearDir, TableFolder::Year, forms);
    return yearDir;
}

// The code, the years and the installation are checked before the first folder is made, so a
// refused call leaves no half-built agenda behind.
fs::path createAgenda(const AgendaOptions& options) {
    if (!isValidCode(options.code))
        throw InstallationError("invalid agenda code \"" + options.code +
                                "\" (letters, digits, \"_\" and \"-\" only)");
    if (options.years.empty())
        throw InstallationError("an agenda needs at least one year");
    // Converting the whole list first means one bad entry stops the call before any year is
    // created. Duplicates are kept: the second pass writes the same settings and finds the tables
    // present.
    std::vector<int> years;
    for (const auto& text : options.years) {
        const auto year = yearNumber(text);
        if (!year)
            throw InstallationError("invalid year \"" + text + "\" (four digits)");
        years.push_back(*year);
    }
    if (!fs::is_regular_file(options.programDir / kMoneyIniName))
        throw InstallationError("no " + std::string(kMoneyIniName) + " in " +
                                options.programDir.string() + " (run init first)");
    const fs::path dataRoot = installationDataRoot(options.programDir);
    if (!fs::is_directory(dataRoot))
        throw InstallationError("the data root " + dataRoot.string() + " does not exist");

    const fs::path agendaDir = dataRoot / ("AGENDA." + options.code);
    makeFolder(agendaDir);
    const fs::path agendaIni = agendaDir / "Agenda.ini";
    // MoneyConfigFile::existingForm reports the table form whenever the table exists, so an
    // "Agenda.ini" written beside it would go unnoticed by callers that ask there.
    if (fs::exists(agendaDir / "Agenda.DAT") && options.config == ConfigForm::Ini)
        throw InstallationError("the agenda keeps its configuration as Agenda.DAT already");
    {
        // This object lives only to the end of the block, so a configuration table is closed again
        // before markAgendaAsShop opens the same one.
        MoneyConfigFile agenda(agendaIni, options.config);
        agenda.writeString("Údaje o firmě", "Název-obchodní", options.name);
        agenda.writeString("Údaje o firmě", "IČO", options.ico);
        agenda.writeString("Údaje o firmě", "DIČ", options.dic);
        agenda.writeString("Export/Import", "Stav", "NORMAL");
        agenda.save();
    }
    if (options.shop)
        markAgendaAsShop(agendaDir, options.config);
    createTables(agendaDir, TableFolder::Agenda, options.forms);
    for (int year : years) createYear(agendaDir, year, options.config, options.forms);

    // Comes last, so "LastDirs" never names an agenda whose creation threw. The years 2022, 2024
    // and 2023 give "ROK.2024"; the list cannot be empty here, which max_element relies on.
    setLastDirs(options.programDir, "AGENDA." + options.code,
                "ROK." + std::to_string(*std::max_element(years.begin(), years.end())),
                options.setLastDirs);
    return agendaDir;
}

void addUser(const UserOptions& options) {
    // Accepts either letter case and returns the capital: "a" is stored as "A", while "X" or an
    // empty text throws.
    auto right = [](const std::string& value, const char* what) {
        std::string upper = value;
        std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
        if (upper != "A" && upper != "N")
            throw InstallationError(std::string("the ") + what + " right must be A or N");
        return upper;
    };
    const std::string exportRight = right(options.exportRight, "export");
    const std::string importRight = right(options.importRight, "import");
    // The two tests differ only when exactly one of the values is given; both or neither pass.
    if (options.defaultAgenda.empty() != options.defaultYear.empty())
        throw InstallationError("a default agenda needs a default year and the other way round");
    if (!options.defaultAgenda.empty() &&
        (!isValidCode(options.defaultAgenda) || !isValidCode(options.defaultYear)))
        throw InstallationError("invalid default agenda or year code");

    const fs::path dataRoot = installationDataRoot(options.programDir);
    // The path goes to Open without ".DAT"; only the messages add it.
    const std::string path = (dataRoot / "PRISTUP").string();
    auto table = CreateTBFTable();
    if (table->Open(path) != kStatusOk)
        throw InstallationError("cannot open the user table " + path + ".DAT (run init first)");
    // No search for a user of the same name comes first: each call appends a new record, which is
    // stored by Post.
    table->Append();
    table->SetFieldValue("Jmeno", options.name);
    table->SetFieldValue("Password", ScrambleMoneyPassword(options.password));
    table->SetFieldValue("SkRegExpor", exportRight);
    table->SetFieldValue("SkRegImpor", importRight);
    // Testing the agenda is enough, since agenda and year were checked above to come together.
    // Agenda "001" with year "2024" is stored as "AGENDA.001" and "ROK.2024".
    table->SetFieldValue("UseAgRok", !options.defaultAgenda.empty());
    table->SetFieldValue("DefAgenda",
                         options.defaultAgenda.empty() ? "" : "AGENDA." + options.defaultAgenda);
    table->SetFieldValue("DefRok", options.defaultYear.empty() ? "" : "ROK." + options.defaultYear);
    table->SetFieldValue("KonfigName", options.configName);
    // The status is kept so that the table is closed before a failure is thrown.
    const int status = table->Post();
    table->Close();
    if (status != kStatusOk)
        throw InstallationError("cannot store the user in " + path + ".DAT");
}

}  // namespace money
