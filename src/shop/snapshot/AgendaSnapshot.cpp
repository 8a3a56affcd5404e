#include "shop/snapshot/AgendaSnapshot.h"

#include <exception>

namespace velorin::shop {

namespace {

Outcome restore(money::FileSnapshot& snapshot, const SnapshotTexts& texts,
                const std::string& protocolLine, Reporter& reporter) {
    try {
        snapshot.restore();
        snapshot.drop();
    } catch (const std::exception& error) {
        reporter.ReportError(texts.restoreFailed + error.what() +
                             "\rProgram se o to pokusí znovu při příštím spuštění.");
        return Outcome::Failed;
    }
    reporter.WriteLog(protocolLine, false, LogKind::Error);
    return Outcome::Done;
}

}  // namespace

std::filesystem::path AgendaSnapshotFolder(const std::string& agendaFolder, const char* name) {
    return std::filesystem::path(agendaFolder) / name;
}

Outcome RestoreAgendaSnapshot(money::FileSnapshot& snapshot, const SnapshotTexts& texts,
                              Reporter& reporter) {
    return restore(snapshot, texts, texts.restored, reporter);
}

int RecoverAgendaSnapshot(const std::string& agendaFolder, const char* name,
                          const SnapshotTexts& texts, Reporter& reporter) {
    if (agendaFolder.empty())
        return 0;
    auto snapshot = money::OpenFileSnapshot(AgendaSnapshotFolder(agendaFolder, name));
    if (!snapshot->pending()) {
        // Copies without their list are of a run cut off before its first
        // copy was complete or while it dropped the snapshot: the agenda was
        // never changed, or the change was complete. Dropping removes them.
        try {
            snapshot->drop();
        } catch (const std::exception&) {
        }
        return 0;
    }
    return succeeded(restore(*snapshot, texts, texts.restoredAfterCrash, reporter)) ? 1 : -1;
}

}  // namespace velorin::shop
