/*
 * Opens a table and sets its index, and gives failures one common ending: all tables of the set
 * are closed, the working display is switched off, and only then is the error reported. A caller
 * that gets Failed must therefore count its other tables in the set as closed too.
 */
#include "common/context/MoneyTableOpening.h"

namespace velorin {

Outcome OpenMoneyTable(MoneyTableSet& tables, std::size_t slot, const std::string& path,
                       const std::string& index, Reporter& reporter) {
    if (tables.open(slot, path) != money::kStatusOk) {
        tables.closeAll();
        reporter.ui().showWorking(false, "", false);
        reporter.ReportError("Nastala chyba při otevírání databáze " + path + ".DAT",
                             MessageBoxType::Error);
        return Outcome::Failed;
    }
    if (index.empty()) {
        return Outcome::Done;
    }
    // Starts as a failure, so a SetIndex that throws a standard exception ends in the same report
    // as one that returns a bad status.
    int status = -1;
    try {
        status = tables[slot].SetIndex(index);
    } catch (const std::exception&) {
    }
    if (status != money::kStatusOk) {
        tables.closeAll();
        reporter.ui().showWorking(false, "", false);
        reporter.ReportError("Nastala chyba při nastavení indexu v " + path + ".DAT",
                             MessageBoxType::Error);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

void ReportPostFailure(MoneyTableSet& tables, const std::string& path, Reporter& reporter) {
    tables.closeAll();
    reporter.ui().showWorking(false, "", false);
    reporter.ReportError("Nastala chyba při ukládání záznamu v " + path + ".DAT",
                         MessageBoxType::Error);
}

}  // namespace velorin
