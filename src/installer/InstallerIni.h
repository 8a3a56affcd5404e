// "insvlr.ini" in the installer's folder: the installer records the Money
// folder there (section "MAIN", key "MoneyPath", no trailing separator) for
// the module's setup program, which reads it back.
#pragma once

#include <filesystem>
#include <string>

#include "common/ui/Outcome.h"

namespace velorin::installer {

inline constexpr const char* kInstallerIniName = "insvlr.ini";

// Replaces the file with one holding `moneyFolder`. A file that cannot be
// deleted (also one marked read-only, as the platform refuses to delete
// those) gives "Chyba: nelze přepsat soubor " + path; a failed write
// "Nastala chyba při zápisu do souboru " + path. Failed with that message.
OutcomeText WriteInstallerIni(const std::filesystem::path& installerFolder,
                              const std::string& moneyFolder);

// The recorded Money folder; "" when the file or the key is missing.
std::string ReadInstallerIni(const std::filesystem::path& installerFolder);

}  // namespace velorin::installer
