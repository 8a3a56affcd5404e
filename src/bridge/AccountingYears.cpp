/*
 * Replaces whatever the caller's vector held with the agenda's years and reports an empty result,
 * so true means at least one year.
 */
#include "bridge/AccountingYears.h"

namespace velorin {

bool ListAccountingYears(const std::string& agendaFolder, Reporter& reporter,
                         std::vector<AccountingYear>& years) {
    years = CollectAccountingYears(agendaFolder);
    if (years.empty()) {
        reporter.ReportError("Chyba: vybraná agenda neobsahuje žádný účetní rok.",
                             MessageBoxType::Error);
        return false;
    }
    return true;
}

}  // namespace velorin
