#include "common/transfer/CentralToShopTables.h"

#include "common/transfer/TransferFileLoading.h"

namespace velorin::transfer {

std::string LoadCentralToShopTables(const std::filesystem::path& folder,
                                    CentralToShopTables& tables) {
    return LoadTransferTables(folder, tables.inSaveOrder(), Direction::CentralToShop);
}

}  // namespace velorin::transfer
