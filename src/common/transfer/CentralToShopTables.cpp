#include "common/transfer/CentralToShopTables.h"

#include "common/transfer/TransferFileLoading.h"

namespace velorin::transfer {

OutcomeText LoadCentralToShopTables(const std::filesystem::path& folder,
                                    CentralToShopTables& tables) {
    std::string failure =
        LoadTransferTables(folder, tables.inSaveOrder(), Direction::CentralToShop);
    return failure.empty() ? OutcomeText::done() : OutcomeText::failure(std::move(failure));
}

}  // namespace velorin::transfer
