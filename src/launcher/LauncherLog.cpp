/*
 * Forwards entries and failures to the shared `Reporter`; parametric mode, off until set, adds a
 * copy of each failure on the error stream.
 */
#include "launcher/LauncherLog.h"

namespace velorin::launcher {

LauncherLog::LauncherLog(Reporter& reporter, std::ostream* errors)
    : reporter_(reporter), errors_(errors) {}

void LauncherLog::setParametric(bool on) {
    parametric_ = on;
    reporter_.setAutomaticMode(on);
    reporter_.setCloseErrorWindows(on);
}

void LauncherLog::Write(const std::string& message, bool show, LogKind kind) {
    reporter_.WriteLog(message, show, kind);
}

void LauncherLog::Fail(const std::string& message, MessageBoxType type) {
    if (parametric_ && errors_ != nullptr) {
        // Messages break lines with '\r'; the copy gets '\n' for the stream while the reporter
        // receives the original text.
        std::string lines = message;
        for (char& c : lines) {
            if (c == '\r') {
                c = '\n';
            }
        }
        *errors_ << lines << std::endl;
    }
    reporter_.ReportError(message, type);
}

}  // namespace velorin::launcher
