// A shop installation on disk for the shop bridge's tests, made as the
// accounting system's stand-in makes one: the program folder (where the shop
// bridge lives) with the data root, the user table and one shop agenda with
// its year.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "bridge/BridgeStartup.h"
#include "support/TempFolder.h"

namespace velorin::shop::test {

class ShopFixture {
  public:
    explicit ShopFixture(bool shopAgenda = true);

    // Writes text (UTF-8) to a file as windows-1250 / reads it back.
    static void writeFile(const std::filesystem::path& file, const std::string& text);
    static std::string readFile(const std::filesystem::path& file);

    // The parameter string as the accounting system passes it; `omit` leaves
    // one parameter out, `extra` is appended.
    std::string parameterString(const std::string& omit = "", const std::string& extra = "") const;
    StartupEnvironment environment(const std::string& parameters) const;
    // "VlrPSet.ini" of the agenda.
    std::filesystem::path settingsFile() const { return agendaFolder / "VlrPSet.ini"; }
    std::filesystem::path logFile() const { return programFolder / "VlrPLog.txt"; }

    testing::TempFolder temp;
    std::filesystem::path programFolder;
    std::filesystem::path dataRoot;
    std::filesystem::path agendaFolder;
    std::filesystem::path yearFolder;
    std::vector<std::string> opened;  // documents opened in the shell
};

}  // namespace velorin::shop::test
