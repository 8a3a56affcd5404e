/*
 * Picks the folder from the environment variable, or a platform default when that is unset or
 * empty, and adds the trailing separator so that callers can append a name directly. Nothing here
 * checks that the folder exists.
 */
#include "common/platform/CommonDocuments.h"

#include <cstdlib>
#include <filesystem>

#include "common/platform/FileNames.h"

namespace velorin {

std::string CommonDocumentsFolder() {
    const char* chosen = std::getenv(kCommonDocumentsVariable);
    std::filesystem::path folder;
    if (chosen != nullptr && *chosen != '\0') {
        folder = chosen;
    } else {
#ifdef _WIN32
        const char* publicFolder = std::getenv("PUBLIC");
        folder =
            std::filesystem::path(publicFolder != nullptr ? publicFolder : "C:\\Users\\Public") /
            "Documents";
#else
        folder = "/srv/Documents";
#endif
    }
    return FileNames::withTrailingSeparator(folder).string();
}

}  // namespace velorin
