// The notices of a shop-file import that only inform (the duplicate list, the
// accounting-year warning, the return-goods notice, why the file is kept): a
// person reads them in the free-text window or an information box; an
// unattended import, where nobody would close a window, writes them to the
// log instead.
#pragma once

#include <string>
#include <vector>

#include "common/ui/Reporter.h"

namespace velorin::central {

inline void ShowImportNotice(Reporter& reporter, const std::vector<std::string>& lines) {
    if (!reporter.automaticMode()) {
        reporter.ui().showFreeText(lines);
        return;
    }
    std::string entry;
    for (const std::string& line : lines) {
        entry += entry.empty() && line.empty() ? "" : line + "\r";
    }
    reporter.WriteLog(entry);
}

inline void ShowImportInformation(Reporter& reporter, const std::string& text) {
    if (reporter.automaticMode()) {
        reporter.WriteLog(text);
    } else {
        reporter.ui().showMessage(text, MessageBoxType::Information);
    }
}

}  // namespace velorin::central
