/*
 * Builds the mail text for a transfer file, whose number comes from the descriptor inside the
 * archive and is 0 when it cannot be read, in which case the text leaves it out.
 */
#include "bridge/transport/TransferMailText.h"

#include <sstream>

#include "common/archive/TransferArchive.h"

namespace velorin {

int TransferNumberOf(const std::filesystem::path& transferFile) {
    try {
        TransferArchive archive(transferFile);
        std::istringstream text(archive.read("Prenos.def", 64 * 1024));
        std::string line;
        while (std::getline(text, line)) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (line.rfind("IDPrenosu=", 0) == 0) {
                // The prefix is 10 characters long, so "IDPrenosu=57" gives 57; a value that is no
                // number or too large for an int throws and ends as 0.
                return std::stoi(line.substr(10));
            }
        }
    } catch (const std::exception&) {
    }
    return 0;
}

std::string TransferMailBody(const std::string& what, int transferNumber) {
    std::string body = "Dobrý den,\n\nv příloze je " + what;
    if (transferNumber > 0) {
        body += " (přenos číslo " + std::to_string(transferNumber) + ")";
    }
    body +=
        ".\n\nSoubor načtěte programem Velorin obvyklým způsobem.\n\n"
        "Tato zpráva byla odeslána automaticky programem Velorin.\n";
    return body;
}

}  // namespace velorin
