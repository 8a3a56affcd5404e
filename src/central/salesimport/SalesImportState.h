// What the preview of a shop file leaves for the checks and the import: the
// descriptor, the loaded sales tables, the duplicate list, the shop and the
// administration mode of the preview grid.
#pragma once

#include <string>

#include "bridge/transfer/TransferDescriptor.h"
#include "central/salesimport/DuplicateList.h"
#include "common/transfer/ShopToCentralTables.h"

namespace velorin::central {

struct SalesImportState {
    TransferDescriptor descriptor;
    transfer::ShopToCentralTables tables;
    DuplicateList duplicates;   // `mtDuplDokl`
    int shopId = 0;             // the card of the file's shop in the registry
    std::string shopName;       // its `Nazev`
    bool gridEditable = false;  // administration mode of `grExpDokl`
};

}  // namespace velorin::central
