#include "installer/InstallerIni.h"

#include "common/ini/IniFile.h"
#include "common/platform/FileNames.h"

namespace velorin::installer {

namespace fs = std::filesystem;

namespace {

bool markedReadOnly(const fs::path& file) {
    std::error_code ec;
    const auto permissions = fs::status(file, ec).permissions();
    return !ec && (permissions & fs::perms::owner_write) == fs::perms::none;
}

}  // namespace

bool WriteInstallerIni(const fs::path& installerFolder, const std::string& moneyFolder,
                       std::string& error) {
    const fs::path file = installerFolder / kInstallerIniName;
    if (const auto existing = FileNames::findExistingPath(file)) {
        std::error_code ec;
        if (markedReadOnly(*existing) || !fs::remove(*existing, ec) || ec) {
            error = "Chyba: nelze přepsat soubor " + existing->string();
            return false;
        }
    }
    try {
        IniFile(file).WriteString("MAIN", "MoneyPath",
                                  FileNames::withoutTrailingSeparators(moneyFolder));
    } catch (const std::exception&) {
        error = "Nastala chyba při zápisu do souboru " + file.string();
        return false;
    }
    return true;
}

std::string ReadInstallerIni(const fs::path& installerFolder) {
    return IniFile(installerFolder / kInstallerIniName).ReadString("MAIN", "MoneyPath", "");
}

}  // namespace velorin::installer
