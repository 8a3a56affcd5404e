// The first two steps of the stock import: the accounting constants copied
// from the central's descriptor into "Rok.ini" and "Agenda.ini", and the
// number series of the year made equal to the central's lists.
#pragma once

#include <string>
#include <vector>

#include "common/ui/Outcome.h"
#include "shop/import/ImportSession.h"
#include "shop/import/StockImportOptions.h"

namespace velorin::shop {

// One number series of the central's lists.
struct ImportedSeries {
    std::string prefix;
    bool leadingZeros = false;
    int digits = 0;
    std::string name;
};

// The series of the four lists, checked before anything is written: every
// prefix needs a flag (a number, non-zero for true, or "True"/"False"), a
// whole digit count and a name, into `series`. Failed, with the message and
// no series, when a list does not fit.
OutcomeText ParseNumberSeries(const CentralFileValues& file, std::vector<ImportedSeries>& series);

// Constants: "Rok.ini" section "Global" and "Účetnictví", "Agenda.ini" firm
// data and slave number, and the central GUID when the shop has none yet.
// Returns the slave number. A settings file that cannot be written ends the run.
int ImportConstants(const StockImportOptions& options, ImportSession& session);

// Number series of `CISRADY` in the year folder.
void ImportNumberSeries(const StockImportOptions& options,
                        const std::vector<ImportedSeries>& series, ImportSession& session);

}  // namespace velorin::shop
