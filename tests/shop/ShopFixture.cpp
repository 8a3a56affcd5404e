/*
 * Builds a shop installation on disk and the start-up environment that points at it. The
 * constructor lays out the installation first, then the agenda inside it, and stores the paths
 * that the other methods turn into parameters. Clock and regional formats are fixed, so results
 * don't depend on the machine.
 */
#include "ShopFixture.h"

#include <fstream>
#include <iterator>

#include "common/text/Codec.h"
#include "money/installation/Installation.h"

namespace velorin::shop::test {

namespace fs = std::filesystem;

ShopFixture::ShopFixture(bool shopAgenda) {
    programFolder = temp / "Money S3";
    money::InitOptions init;
    init.programDir = programFolder;
    dataRoot = money::initInstallation(init);
    money::AgendaOptions agenda;
    agenda.programDir = programFolder;
    agenda.code = "PROD1";
    agenda.name = "Prodejna Brno";
    agenda.years = {"2026"};
    agenda.shop = shopAgenda;
    agendaFolder = money::createAgenda(agenda);
    yearFolder = agendaFolder / "ROK.2026";
}

void ShopFixture::writeFile(const fs::path& file, const std::string& text) {
    // Binary mode keeps a test's "\r\n" byte for byte on each platform.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << toWin1250(text);
}

std::string ShopFixture::readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return fromWin1250(std::string(std::istreambuf_iterator<char>(in), {}));
}

std::string ShopFixture::parameterString(const std::string& omit, const std::string& extra) const {
    const std::pair<std::string, std::string> items[] = {
        {"MAIN", programFolder.string()},
        {"AKTROK", yearFolder.string()},
        {"MVERZE", "17,100"},
        {"AKTDATUMM", "14.12.2026"},
        {"AKTHESLO", ""},
        {"AKTJMENO", " "},
        {"AKTCFGNAME", "Pokladna"},
    };
    std::string text;
    for (const auto& [name, value] : items) {
        if (name != omit) {
            // Gives "?MVERZE=17,100?MVERZE " with a closing space, so `extra` can follow directly.
            text += "?" + name + "=" + value + "?" + name + " ";
        }
    }
    return text + extra;
}

StartupEnvironment ShopFixture::environment(const std::string& parameters) const {
    StartupEnvironment environment;
    environment.programFolder = programFolder.string();
    // An empty string means no argument at all, not one empty argument.
    if (!parameters.empty()) {
        environment.arguments = {parameters};
    }
    environment.formats = RegionalFormats::czech();
    // The callback keeps `this`, so the fixture must outlive the environment.
    environment.openInShell = [this](const std::string& path) {
        const_cast<ShopFixture*>(this)->opened.push_back(path);
    };
    environment.now = [] { return std::string("14.12.2026 10:00:00"); };
    return environment;
}

}  // namespace velorin::shop::test
