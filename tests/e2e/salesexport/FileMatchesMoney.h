// Every table of a shop-to-central transfer file against the shop's Money
// tables, field by field.
#pragma once

#include "SalesFixture.h"
#include "common/transfer/ShopToCentralTables.h"

namespace velorin::shop::test {

// Receipts, their items in line order, cash documents, payments, partners,
// payment means and their "P" rates.
void ExpectFileMatchesMoney(const SalesShop& shop, const transfer::ShopToCentralTables& file);

}  // namespace velorin::shop::test
