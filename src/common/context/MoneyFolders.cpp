/*
 * Takes folder paths and version texts apart by string rules. Splitting works on the last "/" or
 * "\", so trailing separators come off first; otherwise the last component would be empty. The
 * year folder is peeled twice, from year to agenda to data root, and each name is checked before
 * the next step.
 */
#include "common/context/MoneyFolders.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "common/platform/FileNames.h"
#include "common/text/NumberFormat.h"
#include "common/text/TextCase.h"

namespace velorin {

namespace {

bool startsWithIgnoreCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && equalsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

// Splits "a/b/c" into "a/b" and "c".
std::pair<std::string, std::string> splitLast(const std::string& path) {
    // Both separators count, whatever the platform. Without one the whole text is the name and the
    // parent is empty.
    const auto pos = path.find_last_of("/\\");
    if (pos == std::string::npos) {
        return {std::string(), path};
    }
    return {path.substr(0, pos), path.substr(pos + 1)};
}

}  // namespace

std::string WithTrailingSeparator(std::string folder) {
    return FileNames::withTrailingSeparator(FileNames::withoutTrailingSeparators(std::move(folder)))
        .string();
}

// "/data/AGENDA.CEN/ROK.24/" gives "/data/AGENDA.CEN/" and "/data/"; a path that fails either name
// check gives two empty strings.
DerivedFolders DeriveFromYearFolder(const std::string& yearFolder) {
    const std::string year = FileNames::withoutTrailingSeparators(trim(yearFolder));
    const auto [agenda, yearName] = splitLast(year);
    if (!startsWithIgnoreCase(yearName, "ROK") || agenda.empty()) {
        return {};
    }
    const auto [root, agendaName] = splitLast(agenda);
    if (!startsWithIgnoreCase(agendaName, "AGENDA")) {
        return {};
    }
    // "AGENDA.CEN/ROK.24" has nothing above the agenda folder, so the data root stays empty while
    // the agenda folder is filled.
    return DerivedFolders{WithTrailingSeparator(agenda),
                          root.empty() ? std::string() : WithTrailingSeparator(root)};
}

std::string FolderCode(const std::string& folder) {
    const auto [parent, name] = splitLast(FileNames::withoutTrailingSeparators(folder));
    // The last dot counts: "AGENDA.A.CEN" gives "CEN". A name without a dot has no code.
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) {
        return {};
    }
    return upperCase(name.substr(dot + 1));
}

std::string CleanConfigurationName(const std::string& name) {
    std::string cleaned = name;
    for (char& c : cleaned) {
        if (std::string_view("\"*/:<>?\\|").find(c) != std::string_view::npos) {
            c = '_';
        }
    }
    // Trimming serves the blank test only; a name that passes keeps its outer blanks.
    return trim(cleaned).empty() ? std::string("Default") : cleaned;
}

double MoneyVersionNumber(const std::string& versionText, const RegionalFormats& formats) {
    // Without a blank, find returns npos and the whole text is taken. "v3.50a beta" is cut to
    // "v3.50a" and then filtered to "3.50".
    const std::string head = versionText.substr(0, versionText.find(' '));
    std::string kept;
    for (char c : head) {
        if (std::isdigit(static_cast<unsigned char>(c)) || c == ',' || c == '.') {
            kept += c;
        }
    }
    return StrToFloat(kept, formats).value_or(0);
}

}  // namespace velorin
