#include "launcher/AgendaFacts.h"

#include "common/settings/TS3IniFile.h"
#include "common/text/DateNumbers.h"
#include "launcher/MoneyDataLocation.h"

namespace velorin::launcher {

bool IsShopAgenda(const std::string& agendaFolder) {
    // The file name is simply appended, so the folder must end with a separator; a missing value
    // means not a shop.
    return TS3IniFile(agendaFolder + "Agenda.ini").ReadBool("VLN_PROD", "Prodejna", false);
}

std::string YearFolderOf(const std::string& agendaFolder, const std::string& yearNumber) {
    return SubFolder(agendaFolder, "ROK." + yearNumber);
}

Outcome ListYears(const std::string& agendaFolder, bool shopLauncher, LauncherLog& log,
                  std::vector<AccountingYear>& years) {
    years = CollectAccountingYears(agendaFolder);
    if (!years.empty()) {
        return Outcome::Done;
    }
    log.Fail(shopLauncher ? "Chyba: vybraná agenda neobsahuje žádný účetní rok."
                          : "CHYBA: vybraná agenda neobsahuje žádný účetní rok.");
    return Outcome::Failed;
}

std::string CurrentYear(const std::string& agendaFolder, double today, LauncherLog& log) {
    std::vector<AccountingYear> years;
    if (failed(ListYears(agendaFolder, false, log, years))) {
        return {};
    }
    const double day = DateNumbers::toMoneyDay(DateNumbers::datePart(today)).value;
    for (const AccountingYear& year : years) {
        TS3IniFile rok(YearFolderOf(agendaFolder, year.YearNumber) + "ROK.INI");
        const int from = rok.ReadInteger("Global", "Hospodářský rok od", 0);
        const int to = rok.ReadInteger("Global", "Hospodářský rok do", 0);
        if (from <= day && day <= to) {
            return year.YearNumber;
        }
    }
    return {};
}

}  // namespace velorin::launcher
