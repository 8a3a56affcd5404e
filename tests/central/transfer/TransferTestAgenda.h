// A central agenda made by the installation library for the container and
// delivery tests: year 2016 with sample number series, a shop card in the
// registry, and the bridge's temporary and last-export folders.
#pragma once

#include <filesystem>
#include <string>

#include "central/CentralContext.h"
#include "central/ShopRegistry.h"
#include "common/ui/Reporter.h"
#include "money/installation/MoneyConfigFile.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempFolder.h"

namespace velorin::central::test {

inline constexpr const char* kCentralGuid = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}";

class TransferTestAgenda {
  public:
    explicit TransferTestAgenda(money::ConfigForm form = money::ConfigForm::Ini, int stores = 1,
                                int cards = 5, int addresses = 2);

    // Adds a card and makes it current; `series` is its `CisRady`.
    void addShop(int id, const std::string& name, const std::string& series, int lastExport);

    static std::string readFile(const std::filesystem::path& file);
    static void writeFile(const std::filesystem::path& file, const std::string& bytes);

    velorin::testing::TempFolder rootFolder{"vlr-transfer-"};
    std::filesystem::path root = rootFolder.path();
    CentralContext context;
    velorin::test::ScriptedUserInterface ui;
    Reporter reporter;
    ShopRegistry registry;
};

}  // namespace velorin::central::test
