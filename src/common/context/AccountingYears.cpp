/*
 * Finds the year folders of an agenda and reads display names from the INI files of years and
 * agendas. The folder listing is completed and sorted before any INI file is read, because a
 * directory iterator promises no order.
 */
#include "common/context/AccountingYears.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/settings/TS3IniFile.h"
#include "common/text/TextCase.h"

namespace velorin {

namespace fs = std::filesystem;

std::vector<AccountingYear> CollectAccountingYears(const std::string& agendaFolder) {
    std::error_code ec;
    std::vector<fs::path> folders;
    // Errors land in ec and end the loop, leaving the folders found so far. An empty folder name
    // means the current directory.
    for (fs::directory_iterator it(agendaFolder.empty() ? "." : agendaFolder, ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (upperCase(name.substr(0, 4)) == "ROK." && it->is_directory(ec)) {
            folders.push_back(it->path());
        }
    }
    std::sort(folders.begin(), folders.end());
    std::vector<AccountingYear> years;
    for (const fs::path& folder : folders) {
        AccountingYear year;
        // Joining with "" adds the separator that YearDisplayName needs, as it puts "ROK.INI"
        // directly after its argument.
        year.YearName = YearDisplayName((folder / "").string());
        // The first four characters are the matched "ROK.", so "ROK.2024" gives "2024".
        year.YearNumber = folder.filename().string().substr(4, 10);
        years.push_back(std::move(year));
    }
    return years;
}

std::string YearDisplayName(const std::string& yearFolder) {
    return TS3IniFile(yearFolder + "ROK.INI").ReadString("Global", "Účetní rok", "---");
}

std::string AgendaDisplayName(const std::string& agendaFolder) {
    return TS3IniFile(agendaFolder + "AGENDA.INI")
        .ReadString("Údaje o firmě", "Název-obchodní", "");
}

}  // namespace velorin
