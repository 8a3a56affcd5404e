// Each run of a bridge builds its files (unpacked transfer tables, the
// descriptor, the XML for the accounting system and its report) in a folder
// of its own under the bridge's "Temp", so two runs never read each other's
// files. The run holds the lock file beside its folder ("Beh<id>.lck" beside
// "Beh<id>") for as long as it lives; the folders of runs that have ended
// are deleted when the next run starts.
#pragma once

#include <memory>
#include <string>

#include "common/platform/FileLock.h"
#include "common/ui/Reporter.h"

namespace velorin {

class RunTempFolder {
  public:
    // RunTempFolder::create with its failure reported as a folder that cannot
    // be made ("Nelze vytvořit adresář "); nullptr then.
    std::unique_ptr<RunTempFolder> OpenRunTempFolder(const std::string& tempRoot,
                                                     Reporter& reporter);

    // Deletes the folders of ended runs under `tempRoot` and makes this run's
    // folder. Throws FileLockError or std::filesystem::filesystem_error.
    static std::unique_ptr<RunTempFolder> create(const std::string& tempRoot);

    // The run's folder, with a trailing separator.
    const std::string& folder() const { return folder_; }

  private:
    RunTempFolder(std::string folder, std::unique_ptr<FileLock> lock)
        : folder_(std::move(folder)), lock_(std::move(lock)) {}

    std::string folder_;
    std::unique_ptr<FileLock> lock_;
};

// RunTempFolder::create with its failure reported as a folder that cannot
// be made ("Nelze vytvořit adresář "); nullptr then.
std::unique_ptr<RunTempFolder> OpenRunTempFolder(const std::string& tempRoot, Reporter& reporter);

// Deletes the folders of ended runs under `tempRoot` (a live run's folder
// stays); what cannot be deleted stays for the next start.
void RemoveEndedRunFolders(const std::string& tempRoot);

}  // namespace velorin
