// The ten tables of a central-to-shop transfer file: the central's stock export
// fills them and the container writer saves them; the shop loads them from the
// unpacked file and its stock import writes them into Money.
#pragma once

#include "common/table/MemTable.h"
#include "common/transfer/TransferTables.h"

namespace velorin::transfer {

struct CentralToShopTables {
    MemTable mtExpSkl = centralToShop::expSkl().create();
    MemTable mtExpZas = centralToShop::expZas().create();
    MemTable mtExpSady = centralToShop::expSady().create();
    MemTable mtExpPopl = centralToShop::expPopl().create();
    MemTable mtExpSkup = centralToShop::expSkup().create();
    MemTable mtExpHlad = centralToShop::expHlad().create();
    MemTable mtExpPla2 = centralToShop::expPla2().create();
    MemTable mtExpPla3 = centralToShop::expPla3().create();
    MemTable mtExpASkup = centralToShop::expASkup().create();
    MemTable mtExpAdr = centralToShop::expAdr().create();
};

}  // namespace velorin::transfer

namespace velorin::central {
using transfer::CentralToShopTables;
}  // namespace velorin::central
