/*
 * Builds the sample shop by running money-admin for the installation, the agenda, the user and the
 * sales, in that order, since later commands work in what earlier ones set up. The shop's paths
 * are then filled in and its settings written directly.
 */
#include "SampleSalesShop.h"

#include <gtest/gtest.h>

#include "common/ini/IniFile.h"
#include "support/ToolRun.h"

namespace velorin::shop::test {

namespace fs = std::filesystem;

void MoneyAdmin(const std::vector<std::string>& arguments) {
    const auto run = testing::runProgram(fs::path(VELORIN_BIN_DIR) / "money-admin", arguments);
    // A fatal assertion leaves just this function, so the caller goes on to its next step.
    ASSERT_EQ(run.exitCode, 0) << run.output;
}

SalesShop BuildSampleSalesShop(const fs::path& folder) {
    const fs::path prog = folder / "prog";
    MoneyAdmin({"init", prog.string()});
    MoneyAdmin({"agenda", prog.string(), "--code", "PRO", "--name", "Prodejna Brno", "--year",
                "2026", "--shop"});
    MoneyAdmin({"user", prog.string(), "--name", "Novák", "--password", "heslo"});
    SalesShop shop;
    shop.root = folder;
    shop.agenda = prog / "DATA" / "AGENDA.PRO";
    shop.year = shop.agenda / "ROK.2026";
    // The fixed seed keeps the sales the same from run to run.
    MoneyAdmin({"sample", "shop", shop.agenda.string(), "--receipts", "60", "--cash-documents", "8",
                "--lines", "3", "--seed", "5"});
    shop.temp = prog / "Vln_prod" / "Temp";
    shop.lastExport = prog / "Vln_prod" / "LastExp";
    shop.archive = prog / "Vln_prod" / "Archiv";
    IniFile settings(shop.settingsFile());
    settings.WriteInteger("MAIN", "IDProdejny", 7);
    settings.WriteString("MAIN", "NazevProdejny", "Prodejna Brno");
    return shop;
}

}  // namespace velorin::shop::test
