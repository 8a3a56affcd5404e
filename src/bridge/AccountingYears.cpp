#include "bridge/AccountingYears.h"

namespace velorin {

Outcome ListAccountingYears(const std::string& agendaFolder, Reporter& reporter,
                            std::vector<AccountingYear>& years) {
    years = CollectAccountingYears(agendaFolder);
    if (years.empty()) {
        reporter.ReportError("Chyba: vybraná agenda neobsahuje žádný účetní rok.",
                             MessageBoxType::Error);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

}  // namespace velorin
