/*
 * Maps each problem of the shared password file reader to a Czech message that names the file, so
 * the caller gets either the reader's password or a text ready to report.
 */
#include "launcher/PasswordFile.h"

#include <utility>

#include "common/platform/PasswordInput.h"

namespace velorin::launcher {

PasswordFileResult ReadPasswordFile(const std::string& path) {
    PasswordFileResult result;
    PasswordFileContent content = readPasswordFile(path);
    const std::string file = "CHYBA: soubor s heslem \"" + path + "\"";
    switch (content.problem) {
        // An empty file is no error here: the reader's content is passed on just as for a normal
        // file, and judging it is left to the caller.
        case PasswordFileProblem::None:
        case PasswordFileProblem::Empty:
            result.password = std::move(content.password);
            break;
        case PasswordFileProblem::Missing:
            result.error = file + " neexistuje.";
            break;
        case PasswordFileProblem::SharedWithOthers:
            result.error = file +
                           " mohou číst nebo měnit i jiní uživatelé. Nastavte mu práva jen pro "
                           "vlastníka (chmod 600).";
            break;
        case PasswordFileProblem::Unreadable:
            result.error = file + " nelze přečíst.";
            break;
        case PasswordFileProblem::TooLarge:
            result.error = file + " je příliš velký.";
            break;
    }
    return result;
}

}  // namespace velorin::launcher
