// A stand-in accounting-system installation in a temporary folder for the
// launcher tests: the program folder "Money" with "MonS3.ini" and its data
// root "Money/DATA", agendas and users made as money-admin makes them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "launcher/LauncherContext.h"
#include "launcher/LauncherLog.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempFolder.h"

namespace velorin::launcher::test {

namespace fs = std::filesystem;

class LauncherFixture : public ::testing::Test {
  protected:
    void SetUp() override;

    // "AGENDA.<code>" with the years, as INI configuration.
    fs::path addAgenda(const std::string& code, const std::string& name,
                       const std::vector<std::string>& years, bool shop = false);
    void addUser(const std::string& name, const std::string& password,
                 const std::string& config = "Default", const std::string& defaultAgenda = "",
                 const std::string& defaultYear = "");
    // Appends one empty record to a table file.
    void addRecord(const fs::path& tableWithoutExtension);

    // The folder as the launchers spell folders: with a trailing separator.
    static std::string folder(const fs::path& path);

    velorin::testing::TempFolder temp;
    fs::path money;     // program folder
    fs::path dataRoot;  // money/DATA
    velorin::test::ScriptedUserInterface ui;
    Reporter reporter{"", ui};
    LauncherLog log{reporter};
};

}  // namespace velorin::launcher::test
