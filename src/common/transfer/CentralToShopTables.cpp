/*
 * Hands the central's tables to the shared loader, which charges them to one memory budget and
 * stops at the first failure.
 */
#include "common/transfer/CentralToShopTables.h"

#include "common/transfer/TransferFileLoading.h"

namespace velorin::transfer {

OutcomeText LoadCentralToShopTables(const std::filesystem::path& folder,
                                    CentralToShopTables& tables) {
    return LoadTransferTables(folder, tables.inSaveOrder(), Direction::CentralToShop);
}

}  // namespace velorin::transfer
