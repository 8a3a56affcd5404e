// A bridge's accounting-year list (`mtYear`), rebuilt before every run.
#pragma once

#include <string>
#include <vector>

#include "common/context/AccountingYears.h"
#include "common/ui/Outcome.h"
#include "common/ui/Reporter.h"

namespace velorin {

// Fills `years` from the "Rok.*" folders of the agenda folder; Failed
// (reported) when the agenda has none.
Outcome ListAccountingYears(const std::string& agendaFolder, Reporter& reporter,
                            std::vector<AccountingYear>& years);

}  // namespace velorin
