// The run of the accounting system's XML import: "mons3" of the Money main
// folder started with the parameter string as one argument (no shell, so a
// password with blanks arrives as it is), watched every 10 ms while the
// bridge's windows keep repainting, then its report file checked.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <istream>
#include <string>

#include "central/CentralContext.h"
#include "common/ui/Outcome.h"
#include "common/ui/Reporter.h"

namespace velorin::central {

inline constexpr const char* kMoneyImportProgram = "mons3";

struct MoneyImportOutcome {
    bool warnings = false;  // the report says "WARNINGERROR" or "FATALERROR"
    // The run ended with a failure status (it failed as a whole: sign-in,
    // agenda, a document it could not read), whatever its report says.
    bool failed = false;
};

// Whether the report says "WARNINGERROR" or "FATALERROR", in any letter
// case. The report grows with the documents: it is read `pieceBytes` at a
// time, never whole.
bool ReportNamesErrors(std::istream& report, std::size_t pieceBytes = 1u << 16);

// Deletes the old report, runs the import and reads the new report. Failed
// after a report (the start failed, or the run ended without a report file).
// The password never appears in a message or in the log. `bringToFront`
// raises the bridge's window over Money's once the run has ended.
[[nodiscard]] Outcome RunMoneyImport(const CentralContext& context,
                                     const std::filesystem::path& xmlFile, Reporter& reporter,
                                     MoneyImportOutcome& outcome,
                                     const std::function<void()>& bringToFront = {});

}  // namespace velorin::central
