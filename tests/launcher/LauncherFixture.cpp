/*
 * Builds a working installation in a temporary folder for the launcher tests by filling option
 * structures and passing them to the money library. SetUp has to run before the helpers, since it
 * sets the program folder they all refer to or build on. Agendas and users can then be added in
 * the order a test needs.
 */
#include "LauncherFixture.h"

#include "accounting/TBFTable.h"
#include "common/context/MoneyFolders.h"
#include "money/installation/Installation.h"

namespace velorin::launcher::test {

void LauncherFixture::SetUp() {
    money = temp.path() / "Money";
    money::InitOptions init;
    init.programDir = money;
    dataRoot = money::initInstallation(init);
    reporter.setLogFile(temp.path() / "log.txt");
}

fs::path LauncherFixture::addAgenda(const std::string& code, const std::string& name,
                                    const std::vector<std::string>& years, bool shop) {
    money::AgendaOptions options;
    options.programDir = money;
    options.code = code;
    options.name = name;
    options.years = years;
    options.shop = shop;
    return money::createAgenda(options);
}

void LauncherFixture::addUser(const std::string& name, const std::string& password,
                              const std::string& config, const std::string& defaultAgenda,
                              const std::string& defaultYear) {
    money::UserOptions options;
    options.programDir = money;
    options.name = name;
    options.password = password;
    options.configName = config;
    options.defaultAgenda = defaultAgenda;
    options.defaultYear = defaultYear;
    money::addUser(options);
}

void LauncherFixture::addRecord(const fs::path& table) {
    auto file = money::CreateTBFTable();
    // In a helper this assertion leaves just the helper; the calling test goes on with the failure
    // recorded.
    ASSERT_EQ(file->Open(table.string()), money::kStatusOk) << table;
    file->Append();
    ASSERT_EQ(file->Post(), money::kStatusOk);
    file->Close();
}

std::string LauncherFixture::folder(const fs::path& path) {
    // Expected paths go through the launchers' own function, so both sides spell them alike.
    return WithTrailingSeparator(path.string());
}

}  // namespace velorin::launcher::test
