/*
 * Works out folders in two stages: defaults chosen by the major version come first, then non-empty
 * entries of "mons3.ini" replace them. ReadLastUsed takes a data root and hangs the last agenda
 * and year under it through SubFolder. Folder results end in a separator, so callers can append a
 * file name directly.
 */
#include "launcher/MoneyDataLocation.h"

#include <algorithm>
#include <filesystem>

#include "accounting/MoneyVersion.h"
#include "common/context/MoneyFolders.h"
#include "common/ini/IniFile.h"
#include "common/platform/FileNames.h"
#include "common/text/TextCase.h"

namespace velorin::launcher {

namespace fs = std::filesystem;

std::string SubFolder(const std::string& parent, const std::string& name) {
    const fs::path wanted = fs::path(parent) / name;
    // A folder that is not on disk comes back as the plain join of parent and name, so a result is
    // no proof that the folder exists.
    const auto existing = FileNames::findExistingPath(wanted);
    return WithTrailingSeparator((existing ? *existing : wanted).string());
}

MoneyRoots FindMoneyDataRoot(const std::string& programFolder,
                             const std::string& commonDocumentsFolder) {
    // The version record stands in for the version resource of the
    // accounting system's executable.
    const int major = money::moneyMajorVersion(money::readMoneyVersionRecord(programFolder));
    MoneyRoots roots;
    if (major < 13) {
        roots.dataRoot = (fs::path(programFolder) / "DATA").string();
        roots.documentsRoot = programFolder;
    } else {
        const fs::path money = fs::path(commonDocumentsFolder) / "CIGLER SOFTWARE" / "Money S3";
        roots.dataRoot = (money / "DATA").string();
        roots.documentsRoot = money.string();
    }
    const fs::path ini = fs::path(programFolder) / "mons3.ini";
    if (FileNames::existsIgnoreCase(ini)) {
        IniFile file(ini);
        const std::string dataRoot = file.ReadString("Directory", "DATAROOT", "");
        const std::string documentsRoot = file.ReadString("Directory", "DOCUMENTS_ROOT", "");
        // Each root is replaced on its own: a file naming only DATAROOT leaves the documents root
        // at its version default.
        if (!dataRoot.empty()) {
            roots.dataRoot = dataRoot;
        }
        if (!documentsRoot.empty()) {
            roots.documentsRoot = documentsRoot;
        }
    }
    roots.dataRoot = WithTrailingSeparator(roots.dataRoot);
    roots.documentsRoot = WithTrailingSeparator(roots.documentsRoot);
    return roots;
}

LastUsed ReadLastUsed(const std::string& moneyIniFile, const std::string& dataRoot) {
    IniFile ini(moneyIniFile);
    LastUsed last;
    const std::string firm = upperCase(ini.ReadString("LastDirs", "LastFirm", ""));
    // With position 0, rfind can match only at the start, which makes this a prefix test;
    // "agenda.pro" passes because it was upper-cased first.
    if (firm.rfind("AGENDA", 0) == 0) {
        last.agendaFolder = SubFolder(dataRoot, firm);
    }
    const std::string year = upperCase(ini.ReadString("LastDirs", "LastYear", ""));
    if (year.rfind("ROK", 0) == 0) {
        // Without an agenda folder the year has no parent, so "rok.001" becomes the bare relative
        // name "ROK.001" plus a separator.
        last.yearFolder = last.agendaFolder.empty() ? WithTrailingSeparator(year)
                                                    : SubFolder(last.agendaFolder, year);
    }
    last.moneyVersionText = ini.ReadString("Information", "ProgVersion", "0");
    std::replace(last.moneyVersionText.begin(), last.moneyVersionText.end(), '.', ',');
    return last;
}

}  // namespace velorin::launcher
