// Fuzzes unpacking as a bridge does it: open the archive, extract it under the
// direction's limits into a folder, then load every table of the direction
// from its file into its declared layout. Every failure must be an
// ArchiveError or a TableFileError; nothing may crash, fill the disk or use
// memory beyond the readers' limits.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "common/archive/TransferArchive.h"
#include "common/table/MemTable.h"
#include "common/transfer/TransferFileLimits.h"
#include "common/transfer/TransferTables.h"

namespace {

void unpackAndLoad(const velorin::TransferArchive& archive, velorin::transfer::Direction direction,
                   const std::filesystem::path& folder) {
    try {
        archive.extractAll(folder, velorin::transfer::extractionLimits(direction));
    } catch (const velorin::ArchiveError&) {
        return;
    }
    const auto& tables = direction == velorin::transfer::Direction::CentralToShop
                             ? velorin::transfer::centralToShop::tablesInArchiveOrder()
                             : velorin::transfer::shopToCentral::tablesInArchiveOrder();
    for (const velorin::transfer::TransferTable* t : tables) {
        try {
            velorin::MemTable table = t->create();
            table.loadFromFile(folder / t->fileName);
        } catch (const velorin::TableFileError&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("fuzz-unpack-" + std::to_string(::getpid()));
    try {
        const auto archive = velorin::TransferArchive::fromMemory(
            std::string(reinterpret_cast<const char*>(data), size));
        for (auto direction : {velorin::transfer::Direction::ShopToCentral,
                               velorin::transfer::Direction::CentralToShop}) {
            std::filesystem::remove_all(folder);
            std::filesystem::create_directories(folder);
            unpackAndLoad(archive, direction, folder);
        }
    } catch (const velorin::ArchiveError&) {
    }
    return 0;
}
