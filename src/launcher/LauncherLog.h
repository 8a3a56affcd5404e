// `LauncherLog`: the launcher's log writer and failure report. Entries go to
// the launcher's own log file; a failure is also shown: in parametric mode in
// the protocol window (which then closes itself even after an error),
// otherwise in a message box. A failed parametric run hands its failures to
// the scheduler on standard error when it ends (ExitStatus.h).
#pragma once

#include <string>

#include "common/ui/Outcome.h"
#include "common/ui/Reporter.h"

namespace velorin::launcher {

class LauncherLog {
  public:
    explicit LauncherLog(Reporter& reporter);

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
    bool parametric_ = false;
};

}  // namespace velorin::launcher
