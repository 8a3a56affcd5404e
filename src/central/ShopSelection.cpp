/*
 * Turns the text of a shop choice into an ordered list of export runs in two stages.
 * ParseShopSelection splits the text without looking at the registry; PlanExports then matches the
 * items with the shop cards. With shops 1 and 4, "4,x,4,1" is planned as 1, 4, x.
 */
#include "central/ShopSelection.h"

#include <algorithm>
#include <set>

#include "common/text/NumberFormat.h"
#include "common/text/TextCase.h"

namespace velorin::central {

namespace {

bool isSeparator(char c) {
    return c == ',' || c == ';' || c == ' ' || c == '\t';
}

std::vector<std::string> splitItems(const std::string& text) {
    std::vector<std::string> items;
    std::string item;
    // The added comma closes the last item, which would otherwise never be stored.
    for (char c : text + ",") {
        if (isSeparator(c)) {
            if (!item.empty()) {
                items.push_back(item);
            }
            item.clear();
        } else {
            item += c;
        }
    }
    return items;
}

}  // namespace

std::optional<ShopSelection> ParseShopSelection(const std::string& value) {
    const std::string text = trim(value);
    if (text == "*") {
        return ShopSelection{.everyShop = true, .items = {}};
    }
    // Any inner or trailing separator makes a list: "7," gives the one item "7", while "," gives
    // none and so an empty plan.
    if (std::none_of(text.begin(), text.end(), isSeparator)) {
        return std::nullopt;
    }
    ShopSelection selection;
    selection.items = splitItems(text);
    return selection;
}

std::vector<PlannedExport> PlanExports(const std::vector<ShopSummary>& shops,
                                       const ShopSelection& selection) {
    std::set<int> known;
    for (const ShopSummary& shop : shops) {
        known.insert(shop.ID);
    }
    std::set<int> chosen;
    std::vector<PlannedExport> unknown;
    std::set<std::string> unknownLabels;
    if (selection.everyShop) {
        chosen = known;
    }
    for (const std::string& item : selection.items) {
        const std::optional<int> id = StrToInt(item);
        if (id && known.contains(*id)) {
            // The set drops repeated IDs; unknown items are told apart by their text.
            chosen.insert(*id);
        } else if (unknownLabels.insert(item).second) {
            unknown.push_back({id.value_or(0), item});
        }
    }
    std::vector<PlannedExport> plan;
    for (int id : chosen) {  // a set: in ID order
        plan.push_back({id, std::to_string(id)});
    }
    plan.insert(plan.end(), unknown.begin(), unknown.end());
    return plan;
}

}  // namespace velorin::central
