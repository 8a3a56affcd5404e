/*
 * Collects the year folders of an agenda, sorts them and reads each one's title from its ROK.INI.
 * A folder that cannot be listed ends up as an empty list and gets the same report as an agenda
 * without years.
 */
#include "central/AccountingYears.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/settings/TS3IniFile.h"
#include "common/text/TextCase.h"

namespace velorin::central {

bool ListAccountingYears(const std::string& agendaFolder, Reporter& reporter,
                         std::vector<AccountingYear>& years) {
    namespace fs = std::filesystem;
    years.clear();
    std::error_code ec;
    std::vector<fs::path> folders;
    // increment() overwrites `ec`, so a failed is_directory() skips just that entry, while a
    // failed step ends the loop.
    for (fs::directory_iterator it(agendaFolder.empty() ? "." : agendaFolder, ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (upperCase(name.substr(0, 4)) == "ROK." && it->is_directory(ec)) {
            folders.push_back(it->path());
        }
    }
    // Directory order is unspecified. The sort is textual, so "Rok.10" comes before "Rok.9".
    std::sort(folders.begin(), folders.end());
    for (const fs::path& folder : folders) {
        AccountingYear year;
        year.YearName =
            TS3IniFile((folder / "ROK.INI").string()).ReadString("Global", "Účetní rok", "---");
        // Skips the four characters of "ROK.": "Rok.2024" gives "2024".
        year.YearNumber = folder.filename().string().substr(4, 10);
        years.push_back(std::move(year));
    }
    if (years.empty()) {
        reporter.ReportError("Chyba: vybraná agenda neobsahuje žádný účetní rok.",
                             MessageBoxType::Error);
        return false;
    }
    return true;
}

}  // namespace velorin::central
