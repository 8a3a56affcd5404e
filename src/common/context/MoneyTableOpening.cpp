/*
 * Opens a table and, when asked, sets its index, turning each failure into a message for the user.
 * The failure paths close all marked tables and end the working display before they report. One
 * failure therefore also closes tables opened earlier in the set, and the caller must not go on
 * using them.
 */
#include "common/context/MoneyTableOpening.h"

namespace velorin {

bool OpenMoneyTable(MoneyTableSet& tables, std::size_t slot, const std::string& path,
                    const std::string& index, Reporter& reporter) {
    if (tables.open(slot, path) != money::kStatusOk) {
        tables.closeAll();
        reporter.ui().showWorking(false, "", false);
        reporter.ReportError("Nastala chyba při otevírání databáze " + path + ".DAT",
                             MessageBoxType::Error);
        return false;
    }
    if (index.empty()) {
        return true;
    }
    // If SetIndex throws a std::exception, this starting value remains and the failure is reported
    // like a bad status.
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
        return false;
    }
    return true;
}

void ReportPostFailure(MoneyTableSet& tables, const std::string& path, Reporter& reporter) {
    tables.closeAll();
    reporter.ui().showWorking(false, "", false);
    reporter.ReportError("Nastala chyba při ukládání záznamu v " + path + ".DAT",
                         MessageBoxType::Error);
}

}  // namespace velorin
