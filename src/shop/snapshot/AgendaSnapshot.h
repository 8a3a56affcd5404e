// The shop's all-or-nothing changes of its agenda (the stock import, the
// sales export's marks and number) keep copies of what they change in a
// snapshot folder of the agenda (money::FileSnapshot). Putting a snapshot
// back, at once after a failure or at the next start after a crash, is the
// same for both; only the texts differ.
#pragma once

#include <filesystem>
#include <string>

#include "accounting/FileSnapshot.h"
#include "common/ui/Outcome.h"
#include "common/ui/Reporter.h"

namespace velorin::shop {

struct SnapshotTexts {
    // Reported, followed by the reason, when the copies cannot be put back.
    std::string restoreFailed;
    // Logged as an error once the copies are back after a failure …
    std::string restored;
    // … and after a crash found at the next start.
    std::string restoredAfterCrash;
};

// agenda folder + `name`.
std::filesystem::path AgendaSnapshotFolder(const std::string& agendaFolder, const char* name);

// Puts the snapshot back and forgets it; Failed (reported, the snapshot stays
// for the next attempt) when that fails. No table may be open.
Outcome RestoreAgendaSnapshot(money::FileSnapshot& snapshot, const SnapshotTexts& texts,
                              Reporter& reporter);

// A snapshot left by a cut-off change is put back: 1 restored, 0 nothing to
// do, -1 the restore failed (reported).
int RecoverAgendaSnapshot(const std::string& agendaFolder, const char* name,
                          const SnapshotTexts& texts, Reporter& reporter);

}  // namespace velorin::shop
