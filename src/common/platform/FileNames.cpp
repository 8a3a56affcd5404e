/*
 * Finds files whose names may differ in case from the path asked for, on file systems that tell
 * case apart. findExistingPath does the search, one path element at a time through findChild, and
 * the exists, remove and write helpers build on its result. The separator helpers work on the text
 * alone and do not touch the disk.
 */
#include "common/platform/FileNames.h"

#include <system_error>

#include "common/text/TextCase.h"

namespace velorin {

namespace fs = std::filesystem;

namespace {

std::string utf8Name(const fs::path& name) {
    const std::u8string u8 = name.u8string();
    return std::string(reinterpret_cast<const char*>(u8.data()), u8.size());
}

// The child of `folder` named `name` regardless of case.
std::optional<fs::path> findChild(const fs::path& folder, const fs::path& name) {
    std::error_code ec;
    const fs::path exact = folder / name;
    // symlink_status looks at the link itself, so a link with a missing target still counts as
    // existing.
    if (fs::exists(fs::symlink_status(exact, ec))) {
        return exact;
    }
    const std::string wanted = foldCase(utf8Name(name));
    std::optional<fs::path> best;
    // An empty folder is listed as ".", but the result is joined to the empty path, so a relative
    // path stays relative.
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
    if (ec) {
        return std::nullopt;
    }
    for (const fs::directory_entry& entry : it) {
        if (foldCase(utf8Name(entry.path().filename())) == wanted) {
            const fs::path found = folder / entry.path().filename();
            // Directory order is unspecified, so the smallest name is taken to keep the choice
            // stable: of "A.txt" and "a.txt", a search for "a.TXT" gives "A.txt".
            if (!best || found.filename() < best->filename()) {
                best = found;
            }
        }
    }
    return best;
}

}  // namespace

std::optional<fs::path> FileNames::findExistingPath(const fs::path& path) {
    std::error_code ec;
    if (path.empty()) {
        return std::nullopt;
    }
    if (fs::exists(fs::symlink_status(path, ec))) {
        return path;
    }
    // Empty for a relative path. With "data/file.ini" on disk, "Data/FILE.ini" is resolved to
    // "data" and then to "data/file.ini".
    fs::path current = path.root_path();
    for (const fs::path& part : path.relative_path()) {
        if (part.empty()) {
            continue;  // the empty last element of a path with a trailing separator
        }
        // A directory listing does not contain these two, so they are appended as they stand.
        if (part == "." || part == "..") {
            current /= part;
            continue;
        }
        const auto child = findChild(current, part);
        if (!child) {
            return std::nullopt;
        }
        current = *child;
    }
    return current;
}

bool FileNames::existsIgnoreCase(const fs::path& path) {
    return findExistingPath(path).has_value();
}

bool FileNames::removeIgnoreCase(const fs::path& path) {
    const auto found = findExistingPath(path);
    if (!found) {
        return false;
    }
    std::error_code ec;
    // False also when the removal fails, for instance on a folder that is not empty.
    return fs::remove(*found, ec) && !ec;
}

fs::path FileNames::pathForWriting(const fs::path& path) {
    if (auto found = findExistingPath(path)) {
        return *found;
    }
    const fs::path parent = path.parent_path();
    if (parent.empty() || !path.has_filename()) {
        return path;
    }
    // For a new file only the folder's spelling is adapted: "DATA/New.txt" becomes "data/New.txt"
    // when "data" exists.
    const auto folder = findExistingPath(parent);
    return folder ? *folder / path.filename() : path;
}

fs::path FileNames::clearedForWriting(const fs::path& path) {
    // Several spellings may exist side by side, and each pass removes one. A failed removal ends
    // the loop as well, so it cannot run forever.
    while (removeIgnoreCase(path)) {
    }
    return path;
}

fs::path FileNames::withTrailingSeparator(const fs::path& path) {
    // Adding a separator to an empty path would turn it into the root folder.
    if (path.empty()) {
        return path;
    }
    const auto& native = path.native();
    if (native.back() == fs::path::preferred_separator || native.back() == '/') {
        return path;
    }
    return fs::path(native + fs::path::preferred_separator);
}

std::string FileNames::withoutTrailingSeparators(std::string path) {
    // The last character is kept, so "/" stays the root, while "data//" becomes "data".
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) {
        path.pop_back();
    }
    return path;
}

}  // namespace velorin
