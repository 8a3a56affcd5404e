// The seven tables of a shop-to-central transfer file that carry data, as the
// shop's sales export fills them (the central's import reads the file itself:
// central/salesimport/ShopFileTables.h). The
// control table "KontrDokl.dat" is not among them: it is always empty.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/table/MemTable.h"
#include "common/transfer/TransferTables.h"
#include "common/ui/Outcome.h"

namespace velorin::transfer {

struct ShopToCentralTables {
    MemTable mtExpDokl = shopToCentral::expDokl().create();
    MemTable mtExpPol = shopToCentral::expPol().create();
    MemTable mtExpSkl = shopToCentral::expSkl().create();
    MemTable mtExpAdr = shopToCentral::expAdr().create();
    MemTable mtExpPla1 = shopToCentral::expPla1().create();
    MemTable mtExpPla2 = shopToCentral::expPla2().create();
    MemTable mtExpPla3 = shopToCentral::expPla3().create();

    // With `stream` set, the sales export writes the tables that grow with
    // the documents (documents, items, partners, payments) into their files
    // in the run's temporary folder as it reads them: those tables stay empty
    // here and `written` holds their record counts by file name. Without it
    // every table is filled whole.
    bool stream = false;
    std::map<std::string, std::size_t> written;

    // Each table with its declaration, in the order the shop saves them and
    // the central loads them: documents, items, stores, partners, payments,
    // payment means, rates.
    std::vector<std::pair<MemTable*, const TransferTable*>> inSaveOrder() {
        return {{&mtExpDokl, &shopToCentral::expDokl()}, {&mtExpPol, &shopToCentral::expPol()},
                {&mtExpSkl, &shopToCentral::expSkl()},   {&mtExpAdr, &shopToCentral::expAdr()},
                {&mtExpPla1, &shopToCentral::expPla1()}, {&mtExpPla2, &shopToCentral::expPla2()},
                {&mtExpPla3, &shopToCentral::expPla3()}};
    }
};

}  // namespace velorin::transfer
