// `LauncherLog`: the launcher's log writer and failure report. Entries go to
// the launcher's own log file; a failure is also shown: in parametric mode in
// the protocol window (which then closes itself even after an error) and on
// standard error for the scheduler's mail, otherwise in a message box.
#pragma once

#include <ostream>
#include <string>

#include "common/ui/Reporter.h"

namespace velorin::launcher {

class LauncherLog {
  public:
    // `errors` receives failures in parametric mode (may be null).
    LauncherLog(Reporter& reporter, std::ostream* errors = nullptr);

    void setParametric(bool on);
    bool parametric() const { return parametric_; }

    // One entry; `show` shows the whole log in the protocol window.
    void Write(const std::string& message, bool show = false, LogKind kind = LogKind::Information);
    // A failure: logged (shown in parametric mode) and, interactively, a box.
    void Fail(const std::string& message, MessageBoxType type = MessageBoxType::Error);

    UserInterface& ui() { return reporter_.ui(); }
    Reporter& reporter() { return reporter_; }

  private:
    Reporter& reporter_;
    std::ostream* errors_;
    bool parametric_ = false;
};

}  // namespace velorin::launcher
