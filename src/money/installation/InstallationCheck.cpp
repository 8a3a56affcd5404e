/*
 * Walks a folder tree, collects the table files by extension, then runs the integrity check on
 * each and ends with a total. Sorting the collected paths before the first check keeps the report
 * in the same order from run to run.
 */
#include "money/installation/InstallationCheck.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "money/TableFile.h"

namespace money {

namespace fs = std::filesystem;

int checkInstallation(const fs::path& folder, std::ostream& out) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        throw std::runtime_error(folder.string() + " is not a folder");
    }
    std::vector<fs::path> files;
    // Passing `ec` to the increment makes a failing step end the walk instead of throwing; the
    // files found so far are still checked.
    for (auto it = fs::recursive_directory_iterator(
             folder, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && tablefile::hasTableExtension(it->path())) {
            files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());
    int failed = 0;
    for (const fs::path& file : files) {
        const std::string problems = tablefile::checkIntegrity(file);
        if (problems.empty()) {
            out << file.string() << ": ok\n";
            continue;
        }
        ++failed;
        std::string indented = problems;
        // Indents the continuation lines of a report. Stepping on by 3 skips the inserted newline
        // and two spaces; otherwise the same newline would be found again without end.
        for (std::size_t at = 0; (at = indented.find('\n', at)) != std::string::npos; at += 3) {
            indented.replace(at, 1, "\n  ");
        }
        out << file.string() << ": " << indented << "\n";
    }
    out << files.size() << " table files, " << failed << " with problems\n";
    return failed;
}

}  // namespace money
