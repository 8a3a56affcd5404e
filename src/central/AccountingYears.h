// The list of accounting years of an agenda (`mtYear`), rebuilt before every run.
#pragma once

#include <string>
#include <vector>

#include "common/ui/Reporter.h"

namespace velorin::central {

struct AccountingYear {
    std::string YearName;    // "Global"/"Účetní rok" of the year, "---" when missing
    std::string YearNumber;  // the folder name's extension, at most 10 characters
    bool Zpracovano = false;
};

// Fills `years` from the "Rok.*" folders of the agenda folder; false (reported)
// when the agenda has none.
bool ListAccountingYears(const std::string& agendaFolder, Reporter& reporter,
                         std::vector<AccountingYear>& years);

}  // namespace velorin::central
