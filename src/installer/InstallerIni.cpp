/*
 * Stores one folder path in an ini file and reads it back. Writing deletes an existing file first,
 * so no old keys survive, and reports problems as an outcome text instead of an exception.
 */
#include "installer/InstallerIni.h"

#include "common/ini/IniFile.h"
#include "common/platform/FileNames.h"

namespace velorin::installer {

namespace fs = std::filesystem;

namespace {

// A file whose status cannot be read does not count as read-only; the removal that follows then
// decides.
bool markedReadOnly(const fs::path& file) {
    std::error_code ec;
    const auto permissions = fs::status(file, ec).permissions();
    return !ec && (permissions & fs::perms::owner_write) == fs::perms::none;
}

}  // namespace

OutcomeText WriteInstallerIni(const fs::path& installerFolder, const std::string& moneyFolder) {
    const fs::path file = installerFolder / kInstallerIniName;
    if (const auto existing = FileNames::findExistingPath(file)) {
        std::error_code ec;
        // The mark is tested first because POSIX systems let a read-only file be deleted when its
        // folder is writable.
        if (markedReadOnly(*existing) || !fs::remove(*existing, ec) || ec) {
            return OutcomeText::failure("Chyba: nelze přepsat soubor " + existing->string());
        }
    }
    try {
        IniFile(file).WriteString("MAIN", "MoneyPath",
                                  FileNames::withoutTrailingSeparators(moneyFolder));
    } catch (const std::exception&) {
        return OutcomeText::failure("Nastala chyba při zápisu do souboru " + file.string());
    }
    return OutcomeText::done();
}

std::string ReadInstallerIni(const fs::path& installerFolder) {
    return IniFile(installerFolder / kInstallerIniName).ReadString("MAIN", "MoneyPath", "");
}

}  // namespace velorin::installer
