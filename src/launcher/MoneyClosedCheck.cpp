/*
 * Turns the attempt to delete the data root's "NET.ACC" into an outcome: success lets the caller
 * go on, refusal logs a warning and yields Failed.
 */
#include "launcher/MoneyClosedCheck.h"

#include "accounting/MoneyRunning.h"

namespace velorin::launcher {

Outcome MoneyIsClosedEverywhere(const std::string& dataRoot, LauncherLog& log) {
    if (money::deleteNetAccIfFree(dataRoot)) {
        return Outcome::Done;
    }
    log.Fail(
        "Před spuštěním tohoto programu je nutné ukončit na všech stanicích (včetně tohoto "
        "počítače) program Money S3 nebo Money S3 KASA.",
        MessageBoxType::Warning);
    return Outcome::Failed;
}

}  // namespace velorin::launcher
