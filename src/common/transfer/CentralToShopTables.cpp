/*
 * Recreates and loads the tables one by one and stops at the first exception, leaving earlier
 * tables loaded and later ones untouched.
 */
#include "common/transfer/CentralToShopTables.h"

#include "common/platform/FileNames.h"

namespace velorin::transfer {

std::string LoadCentralToShopTables(const std::filesystem::path& folder,
                                    CentralToShopTables& tables) {
    for (const auto& [table, definition] : tables.inSaveOrder()) {
        // If no existing name is found, the declared one is used and reported on failure.
        const std::filesystem::path file =
            FileNames::findExistingPath(folder / definition->fileName)
                .value_or(folder / definition->fileName);
        try {
            *table = definition->create();
            table->loadFromFile(file);
        } catch (const std::exception&) {
            return file.string();
        }
    }
    return {};
}

}  // namespace velorin::transfer
