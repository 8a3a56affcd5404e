// What the preview of a shop file leaves for the checks and the import: the
// descriptor, the file's sales tables (ShopFileTables.h), the duplicate list, the shop and the
// administration mode of the preview grid; and the duplicates that an earlier,
// cut-off run of the same file booked itself.
#pragma once

#include <string>
#include <string_view>

#include "bridge/transfer/TransferDescriptor.h"
#include "central/salesimport/DuplicateList.h"
#include "central/salesimport/ShopFileTables.h"

namespace velorin::central {

struct SalesImportState {
    TransferDescriptor descriptor;
    ShopFileTables tables;
    DuplicateList duplicates;  // `mtDuplDokl`
    // Duplicates booked by an earlier run of this file that ended before its
    // payments and verification (ImportJournal.h): those steps still owe them.
    DuplicateList resumed;
    int shopId = 0;             // the card of the file's shop in the registry
    std::string shopName;       // its `Nazev`
    bool gridEditable = false;  // administration mode of `grExpDokl`

    // Whether the payments and the verification take the document: it is not
    // a duplicate, or this file's own earlier run booked it.
    bool owesDocument(std::string_view doklad) const {
        return !duplicates.contains(doklad) || resumed.contains(doklad);
    }
};

}  // namespace velorin::central
