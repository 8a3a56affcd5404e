/*
 * Replaces a file by copying to a temporary name in the target's folder and renaming it, so the
 * target keeps its old content until the copy is complete. Leftovers of interrupted copies are
 * cleared first.
 */
#include "bridge/transfer/ReplacingCopy.h"

#include <random>

namespace velorin {

namespace fs = std::filesystem;

void RemoveLeftoverCopies(const fs::path& target) {
    // "~NAME.<number>.part": what a copy killed half-way leaves beside NAME.
    const std::string prefix = "~" + target.filename().string() + ".";
    std::error_code ec;
    for (fs::directory_iterator it(target.parent_path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // For target "data.db" the prefix has 9 characters. "~data.db.42.part" has 16, and its
        // first non-digit after the prefix is at 11, which is 16 - 5, so it is removed;
        // "~data.db.x.part" is kept. The length check demands at least one digit.
        if (name.size() > prefix.size() + 5 && name.starts_with(prefix) &&
            name.ends_with(".part") &&
            name.find_first_not_of("0123456789", prefix.size()) == name.size() - 5) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

bool CopyReplacing(const fs::path& source, const fs::path& target) {
    std::error_code ec;
    if (!fs::is_regular_file(source, ec) || !fs::is_directory(target.parent_path(), ec)) {
        return false;
    }
    // Must run before the new part file exists, whose name fits the same pattern.
    RemoveLeftoverCopies(target);
    std::random_device random;
    const fs::path part = target.parent_path() / ("~" + target.filename().string() + "." +
                                                  std::to_string(random()) + ".part");
    if (!fs::copy_file(source, part, fs::copy_options::overwrite_existing, ec)) {
        fs::remove(part, ec);
        return false;
    }
    fs::rename(part, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(part, ignored);
        return false;
    }
    return true;
}

std::string CopyFailureText(const fs::path& source, const fs::path& target) {
    return "Při kopírování z " + source.string() + " na " + target.string() + " došlo k chybě.";
}

}  // namespace velorin
