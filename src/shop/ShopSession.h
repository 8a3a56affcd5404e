// What every shop operation works with, bundled once instead of passed as
// four parameters: the context, the Money table objects of the main form,
// the reporter (log, boxes, flags) and the regional formats.
#pragma once

#include "common/context/MoneyTableSet.h"
#include "common/text/RegionalFormats.h"
#include "common/ui/Reporter.h"
#include "shop/ShopContext.h"

namespace velorin::shop {

struct ShopSession {
    ShopContext& context;
    MoneyTableSet& moneyTables;  // `BFTable1`..`BFTable4`
    Reporter& reporter;
    RegionalFormats formats;
};

}  // namespace velorin::shop
