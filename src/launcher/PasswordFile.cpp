#include "launcher/PasswordFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace velorin::launcher {

namespace fs = std::filesystem;

PasswordFileResult ReadPasswordFile(const std::string& path) {
    PasswordFileResult result;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::is_regular_file(status)) {
        result.error = "CHYBA: soubor s heslem \"" + path + "\" neexistuje.";
        return result;
    }
    const fs::perms others = fs::perms::group_read | fs::perms::group_write |
                             fs::perms::others_read | fs::perms::others_write;
    if ((status.permissions() & others) != fs::perms::none) {
        result.error = "CHYBA: soubor s heslem \"" + path +
                       "\" mohou číst nebo měnit i jiní uživatelé. Nastavte mu práva jen pro "
                       "vlastníka (chmod 600).";
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    if (in) {
        bytes.resize(kMaxPasswordFileSize + 1);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<std::size_t>(in.gcount()));
    }
    if (!in && !in.eof()) {
        result.error = "CHYBA: soubor s heslem \"" + path + "\" nelze přečíst.";
        return result;
    }
    if (bytes.size() > kMaxPasswordFileSize) {
        result.error = "CHYBA: soubor s heslem \"" + path + "\" je příliš velký.";
        return result;
    }
    const std::size_t lineEnd = bytes.find_first_of("\r\n");
    result.password = bytes.substr(0, lineEnd);
    return result;
}

}  // namespace velorin::launcher
