// File names on a case-sensitive file system used by programs that assume a
// case-insensitive one ("ROK.INI" and "Rok.ini" are the same file): find, test
// and delete files regardless of letter case. Czech letters are matched too.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace velorin {

struct FileNames {
    // The entry on disk that `path` names when every component is compared
    // without regard to case (an exact match is preferred, otherwise the
    // first match in name order). nullopt when there is none.
    static std::optional<std::filesystem::path> findExistingPath(const std::filesystem::path& path);

    static bool existsIgnoreCase(const std::filesystem::path& path);

    // Deletes the file found by findExistingPath. False when there was none
    // or it could not be deleted.
    static bool removeIgnoreCase(const std::filesystem::path& path);

    // `path` after every entry that names the same file regardless of case
    // has been deleted: a new file there gets the spelling the caller chose.
    static std::filesystem::path clearedForWriting(const std::filesystem::path& path);

    // Where to write `path`: the existing entry if there is one, otherwise the
    // path with its folder found regardless of case and its own name spelled
    // as given (new files get the spelling the caller chose).
    static std::filesystem::path pathForWriting(const std::filesystem::path& path);

    // The path with one trailing separator ("C:\Money" -> "C:\Money\",
    // "/srv/money" -> "/srv/money/"); an empty path stays empty.
    static std::filesystem::path withTrailingSeparator(const std::filesystem::path& path);

    // The text without its trailing "/" and "\\" ("C:\\Money\\" -> "C:\\Money");
    // a path that is only a separator keeps it ("/" stays "/").
    static std::string withoutTrailingSeparators(std::string path);
};

}  // namespace velorin
