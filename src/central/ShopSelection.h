// Which shops one unattended export serves: "/IDPRODEJNY" names one shop (the
// run of one shop, as it always was), every shop of the registry ("*") or a
// list ("1,4,7"; commas, semicolons or blanks between the IDs).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "central/CentralOperations.h"

namespace velorin::central {

struct ShopSelection {
    bool everyShop = false;
    std::vector<std::string> items;  // the IDs as written, when not every shop
};

// nullopt for a value that names one shop (or nothing): the one-shop run
// deals with it, a value that is no number included.
std::optional<ShopSelection> ParseShopSelection(const std::string& value);

// One export of a run for several shops.
struct PlannedExport {
    int shopId = 0;     // 0 when the item is no shop ID
    std::string label;  // the item as written ("7", "x")
};

// The exports in the order of the shops' IDs, each shop once; items that
// name no card of the registry come after them in the order written, so
// that their runs report them.
std::vector<PlannedExport> PlanExports(const std::vector<ShopSummary>& shops,
                                       const ShopSelection& selection);

}  // namespace velorin::central
