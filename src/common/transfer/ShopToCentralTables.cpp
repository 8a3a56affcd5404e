/*
 * Loads the shop's tables in save order through the shared loader, under the memory bound of the
 * shop's direction.
 */
#include "common/transfer/ShopToCentralTables.h"

#include "common/transfer/TransferFileLoading.h"

namespace velorin::transfer {

OutcomeText LoadShopToCentralTables(const std::filesystem::path& folder,
                                    ShopToCentralTables& tables) {
    std::string failure = LoadTransferTables(folder, tables.inSaveOrder(), Direction::ShopToCentral,
                                             TableLoading::AtOnce);
    // An empty text stands for success; any other becomes the failure's message.
    return failure.empty() ? OutcomeText::done() : OutcomeText::failure(std::move(failure));
}

}  // namespace velorin::transfer
