/*
 * Keeps two writing runs out of the same agenda by means of an exclusively locked file in its
 * folder. `LockAgendaForRun` waits and reports, `TryLockAgenda` does neither, and both lock the
 * same path, so they exclude each other. The caller has to keep the returned object for as long as
 * the agenda must stay its own.
 */
#include "bridge/run/AgendaRunLock.h"

#include <filesystem>

namespace velorin {

namespace {

std::filesystem::path lockFile(const std::string& agendaFolder) {
    return std::filesystem::path(agendaFolder) / kAgendaLockFileName;
}

}  // namespace

std::string AgendaBusyMessage(const std::string& module) {
    return "V této agendě právě probíhá jiný import nebo export modulu " + module +
           ".\r\rPočkejte na jeho dokončení a akci spusťte znovu.";
}

std::unique_ptr<FileLock> LockAgendaForRun(const std::string& agendaFolder,
                                           const std::string& module, Reporter& reporter,
                                           std::chrono::milliseconds wait) {
    const std::filesystem::path file = lockFile(agendaFolder);
    try {
        // A first try without the wait spares the working window when the agenda is free.
        if (auto lock = FileLock::acquire(file, LockMode::Exclusive))
            return lock;
        reporter.ui().showWorking(
            true, "Čekání na dokončení jiného importu nebo exportu\rčekejte prosím...", false);
        auto lock = FileLock::acquire(file, LockMode::Exclusive, wait);
        // The window goes down before the outcome is looked at, so it stays up neither during the
        // run nor behind the error message.
        reporter.ui().showWorking(false, "", false);
        if (lock)
            return lock;
        reporter.ReportError(AgendaBusyMessage(module), MessageBoxType::Error);
    } catch (const FileLockError& error) {
        // An exception during the wait skips the hiding above, so it is repeated here.
        reporter.ui().showWorking(false, "", false);
        reporter.ReportError(error.what(), MessageBoxType::Error);
    }
    return nullptr;
}

std::unique_ptr<FileLock> TryLockAgenda(const std::string& agendaFolder) {
    try {
        return FileLock::acquire(lockFile(agendaFolder), LockMode::Exclusive);
    } catch (const FileLockError&) {
        // A busy agenda and a failed lock look the same to the caller: in both cases it must leave
        // the agenda's files alone.
        return nullptr;
    }
}

}  // namespace velorin
