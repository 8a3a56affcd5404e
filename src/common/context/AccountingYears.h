// The accounting years of an agenda (`mtYear`): one row per "ROK.*" folder of
// the agenda folder, with the display name from its "ROK.INI".
#pragma once

#include <string>
#include <vector>

namespace velorin {

struct AccountingYear {
    std::string YearName;    // "Global"/"Účetní rok" of the year, "---" when missing
    std::string YearNumber;  // the folder name's extension, at most 10 characters
    bool Zpracovano = false;
};

// The "Rok.*" folders of the agenda folder (any letter case), in name order.
// Empty when there are none or the folder cannot be read.
std::vector<AccountingYear> CollectAccountingYears(const std::string& agendaFolder);

// The display name of one year folder: "ROK.INI" "Global"/"Účetní rok", "---"
// when missing.
std::string YearDisplayName(const std::string& yearFolder);

// The display name of one agenda folder: "AGENDA.INI" "Údaje o firmě"/"Název-obchodní".
std::string AgendaDisplayName(const std::string& agendaFolder);

}  // namespace velorin
