// The exit statuses both bridges and both launchers end with, the same for
// all four so that a scheduler (cron, a systemd timer) can act on them, and
// the failure lines an unattended run leaves on standard error.
#pragma once

#include <ostream>
#include <string_view>

#include "common/ui/Reporter.h"

namespace velorin {

inline constexpr int kExitDone = 0;
// The run failed; the reason is in the log and on standard error.
inline constexpr int kExitFailed = 1;
// Start-up failed: parameters, the accounting system's version, the agenda,
// the password, a missing or broken installation.
inline constexpr int kExitStartupFailed = 2;
// Nothing to do: no new sales to export, no file waiting, a file that was
// booked before.
inline constexpr int kExitNothingToDo = 3;

// A bridge's status from its run: interactive runs end with 0 unless start-up
// failed; an automatic run that found nothing to do ends with 3 unless a
// failure was reported as well.
int RunExitStatus(const Reporter& reporter, bool startupFailed);

// After a failed automatic run (status 1 or 2): each error entry of the run
// as "<program>: <entry>", one line each, UTF-8. Nothing for other statuses.
void WriteFailureLines(std::ostream& out, std::string_view program, const Reporter& reporter,
                       int status);

}  // namespace velorin
