// The shop the sales-export end-to-end tests work on, built by the real
// money-admin: agenda "PRO" (year 2026) in the installation `folder`/"prog"
// with deterministic sample sales (60 receipts of 3 lines, 8 cash documents)
// and the user "Novák" (password "heslo"); its settings say it has imported
// once (shop ID 7, "Prodejna Brno"). Its bridge folders ("Vln_prod") are
// those of a vlrprod started from "prog".
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "SalesFixture.h"

namespace velorin::shop::test {

// Runs money-admin; a failure fails the test.
void MoneyAdmin(const std::vector<std::string>& arguments);

SalesShop BuildSampleSalesShop(const std::filesystem::path& folder);

// The installation folder of a shop built by BuildSampleSalesShop.
inline std::filesystem::path ProgramFolderOf(const SalesShop& shop) {
    return shop.agenda.parent_path().parent_path();
}

}  // namespace velorin::shop::test
