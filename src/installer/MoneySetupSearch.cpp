/*
 * Builds an ordered list of root folders, from the environment variable or the platform's
 * defaults, and reads the installation path from the first root that holds the setup file. The
 * order decides: later roots are not consulted after a hit, even if that file lacks the key.
 * Finding nothing is a normal result, passed on as nullopt or an empty string.
 */
#include "installer/MoneySetupSearch.h"

#include <algorithm>
#include <cstdlib>

#include "common/ini/IniFile.h"
#include "common/platform/FileNames.h"

namespace velorin::installer {

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
constexpr char kListSeparator = ';';
#else
constexpr char kListSeparator = ':';

// The folders inside `folder`, in name order (none when it is missing).
void appendSubfolders(const fs::path& folder, std::vector<fs::path>& roots) {
    std::error_code ec;
    std::vector<fs::path> found;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_directory(typeError)) {
            found.push_back(it->path());
        }
    }
    // Directory iteration has no defined order, so sorting makes the search repeatable. Only this
    // batch is sorted, which keeps roots added earlier in front.
    std::sort(found.begin(), found.end());
    roots.insert(roots.end(), found.begin(), found.end());
}
#endif

}  // namespace

std::vector<fs::path> DefaultSearchRoots() {
    std::vector<fs::path> roots;
#ifdef _WIN32
    // Letters are listed without checking that the drive exists.
    for (char drive = 'C'; drive <= 'Z'; ++drive) {
        roots.emplace_back(std::string(1, drive) + ":\\");
    }
#else
    roots.emplace_back("/");
    appendSubfolders("/mnt", roots);
    appendSubfolders("/media", roots);
    // Mounts under a user's own folder lie one level deeper than the subfolders of "/media" added
    // above.
    if (const char* user = std::getenv("USER"); user != nullptr && *user != '\0') {
        appendSubfolders(fs::path("/media") / user, roots);
        appendSubfolders(fs::path("/run/media") / user, roots);
    }
#endif
    return roots;
}

std::vector<fs::path> SearchRoots(const std::string& variableValue) {
    if (variableValue.empty()) {
        return DefaultSearchRoots();
    }
    std::vector<fs::path> roots;
    std::size_t start = 0;
    // Traced on "/a::/b": "/a" is taken, the empty piece at position 3 is skipped, "/b" runs to
    // the end at 6, and start becomes 7, which ends the loop.
    while (start <= variableValue.size()) {
        std::size_t end = variableValue.find(kListSeparator, start);
        if (end == std::string::npos) {
            end = variableValue.size();
        }
        if (end > start) {
            roots.emplace_back(variableValue.substr(start, end - start));
        }
        start = end + 1;
    }
    return roots;
}

std::vector<fs::path> SearchRootsFromEnvironment() {
    const char* value = std::getenv(kSearchRootsVariable);
    // An unset variable is treated like an empty one, so both give the default list.
    return SearchRoots(value != nullptr ? value : "");
}

std::optional<fs::path> FindMoneySetupIni(const std::vector<fs::path>& roots) {
    for (const fs::path& root : roots) {
        if (auto found = FileNames::findExistingPath(root / kSetupIniRelativePath)) {
            std::error_code ec;
            // A folder that happens to have this name does not count, and the search moves on to
            // the next root.
            if (fs::is_regular_file(*found, ec)) {
                return found;
            }
        }
    }
    return std::nullopt;
}

std::string LastMoneyInstallation(const std::vector<fs::path>& roots) {
    const auto setupIni = FindMoneySetupIni(roots);
    if (!setupIni) {
        return {};
    }
    return IniFile(*setupIni).ReadString("InstParams", "LocalPath", "");
}

}  // namespace velorin::installer
