// The ten tables of a central-to-shop transfer file, as the stock export fills
// them and the container writer saves them.
#pragma once

#include "common/table/MemTable.h"
#include "common/transfer/TransferTables.h"

namespace velorin::central {

struct CentralToShopTables {
    MemTable mtExpSkl = transfer::centralToShop::expSkl().create();
    MemTable mtExpZas = transfer::centralToShop::expZas().create();
    MemTable mtExpSady = transfer::centralToShop::expSady().create();
    MemTable mtExpPopl = transfer::centralToShop::expPopl().create();
    MemTable mtExpSkup = transfer::centralToShop::expSkup().create();
    MemTable mtExpHlad = transfer::centralToShop::expHlad().create();
    MemTable mtExpPla2 = transfer::centralToShop::expPla2().create();
    MemTable mtExpPla3 = transfer::centralToShop::expPla3().create();
    MemTable mtExpASkup = transfer::centralToShop::expASkup().create();
    MemTable mtExpAdr = transfer::centralToShop::expAdr().create();
};

}  // namespace velorin::central
