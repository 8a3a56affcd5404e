// One run at a time per agenda: a bridge's run that writes (an import, an
// export) holds the lock file "VlrBeh.lck" of the agenda folder from its
// first look at the agenda's data to the end of the process. A second run
// waits a few seconds for it and then gives up with a message; a snapshot
// left in the agenda is only ever put back by the holder of the lock.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "common/platform/FileLock.h"
#include "common/ui/Reporter.h"

namespace velorin {

inline constexpr const char* kAgendaLockFileName = "VlrBeh.lck";
// How long a second run waits for the first before it gives up.
inline constexpr std::chrono::milliseconds kAgendaLockWait{5000};

// The text a run that found the agenda busy ends with; `module` is the
// module's name in brackets ("[Prodejna]").
std::string AgendaBusyMessage(const std::string& module);

// Takes the agenda's lock for this run, waiting up to kAgendaLockWait with
// the working window up. nullptr when another run keeps it or the lock file
// cannot be made (both reported as errors).
std::unique_ptr<FileLock> LockAgendaForRun(const std::string& agendaFolder,
                                           const std::string& module, Reporter& reporter,
                                           std::chrono::milliseconds wait = kAgendaLockWait);

// The lock only when it is free at once (nothing reported, no waiting):
// for the clean-up at start, which leaves a live run's files alone.
std::unique_ptr<FileLock> TryLockAgenda(const std::string& agendaFolder);

}  // namespace velorin
