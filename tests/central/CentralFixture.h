// A small central installation on disk for the central bridge's tests: the
// sample central without sample data (one agenda with the years 2026 and
// 2025, configuration as INI text, no users) and the bridge's program folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "central/CentralStartup.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempFolder.h"

namespace velorin::central::test {

class CentralFixture {
  public:
    CentralFixture();

    // Writes text (UTF-8) to a file as windows-1250.
    static void writeFile(const std::filesystem::path& file, const std::string& text);
    // Reads a windows-1250 file as UTF-8.
    static std::string readFile(const std::filesystem::path& file);

    // The parameter string as the accounting system passes it; `omit` leaves
    // one parameter out, `extra` is appended.
    std::string parameterString(const std::string& omit = "", const std::string& extra = "") const;
    StartupEnvironment environment(const std::string& parameters) const;

    // Adds a user to the user table (`PRISTUP`).
    void addUser(const std::string& name, const std::string& password,
                 const std::string& exportRight, const std::string& importRight) const;

    velorin::testing::TempFolder rootFolder{"vlrcen-test-"};
    std::filesystem::path root = rootFolder.path();
    std::filesystem::path programFolder;
    std::filesystem::path moneyMain;
    std::filesystem::path dataRoot;
    std::filesystem::path agendaFolder;
    std::filesystem::path yearFolder;
    std::string version = "17,100";
    std::vector<std::string> opened;  // documents opened in the shell
};

}  // namespace velorin::central::test
