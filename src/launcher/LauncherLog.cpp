#include "launcher/LauncherLog.h"

namespace velorin::launcher {

LauncherLog::LauncherLog(Reporter& reporter) : reporter_(reporter) {}

void LauncherLog::setParametric(bool on) {
    parametric_ = on;
    reporter_.setAutomaticMode(on);
    reporter_.setCloseErrorWindows(on);
}

void LauncherLog::Write(const std::string& message, bool show, LogKind kind) {
    reporter_.WriteLog(message, show, kind);
}

void LauncherLog::Fail(const std::string& message, MessageBoxType type) {
    reporter_.ReportError(message, type);
}

}  // namespace velorin::launcher
