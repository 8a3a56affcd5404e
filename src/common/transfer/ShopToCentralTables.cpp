#include "common/transfer/ShopToCentralTables.h"

#include "common/transfer/TransferFileLoading.h"

namespace velorin::transfer {

std::string LoadShopToCentralTables(const std::filesystem::path& folder,
                                    ShopToCentralTables& tables) {
    return LoadTransferTables(folder, tables.inSaveOrder(), Direction::ShopToCentral,
                              TableLoading::AtOnce);
}

}  // namespace velorin::transfer
