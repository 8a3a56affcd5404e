/*
 * Turns a run's flags into its exit status and writes the error entries of a failed automatic run
 * to a stream.
 */
#include "common/ui/ExitStatus.h"

namespace velorin {

int RunExitStatus(const Reporter& reporter, bool startupFailed) {
    if (startupFailed) {
        return kExitStartupFailed;
    }
    if (!reporter.automaticMode()) {
        return kExitDone;
    }
    // Tested before errorFlag, so a run with nothing to do keeps its status when that flag was set
    // without ReportError.
    if (reporter.nothingToDo() && !reporter.failureReported()) {
        return kExitNothingToDo;
    }
    return reporter.errorFlag() ? kExitFailed : kExitDone;
}

void WriteFailureLines(std::ostream& out, std::string_view program, const Reporter& reporter,
                       int status) {
    if (!reporter.automaticMode() || (status != kExitFailed && status != kExitStartupFailed)) {
        return;
    }
    for (const std::string& entry : reporter.errorEntries()) {
        out << program << ": " << OneLine(entry) << '\n';
    }
    out.flush();
}

}  // namespace velorin
