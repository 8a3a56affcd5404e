// Installing a module's files into a Money folder, as the setup programs do:
// every file is first copied beside its target under a temporary name and
// only when all copies succeeded renamed over the old ones, so a failure
// leaves the previous installation as it was. Only the module's own files
// are written: settings, logs, registries and send archives stay untouched,
// so running it again upgrades in place.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "installer/ModuleFiles.h"

namespace velorin::installer {

struct InstallReport {
    bool ok = false;
    std::string error;                     // why nothing was installed
    std::vector<std::string> installed;    // Money-folder paths written
    std::vector<std::string> missing;      // programs not in the installation set
    std::vector<std::string> notReplaced;  // files that could not be renamed into place

    // The report as the setup program shows it (Czech, "\r" line breaks).
    std::string text(Module module, const std::filesystem::path& moneyFolder) const;
};

InstallReport InstallModuleFiles(Module module, const std::filesystem::path& sourceFolder,
                                 const std::filesystem::path& moneyFolder);

}  // namespace velorin::installer
