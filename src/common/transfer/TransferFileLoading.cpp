#include "common/transfer/TransferFileLoading.h"

#include <exception>
#include <future>

#include "common/platform/FileNames.h"
#include "common/transfer/TransferFileLimits.h"
#include "common/transfer/TransferValueRules.h"

namespace velorin::transfer {

namespace fs = std::filesystem;

namespace {

// "" or the refusal of this one table.
std::string loadOne(const fs::path& file, MemTable& table, const TransferTable& declaration,
                    tablefile::MemoryBudget& budget) {
    try {
        table = declaration.create();
        table.loadFromFile(file, tableReadLimits(declaration, budget));
        return {};
    } catch (const TableFileTooLarge& error) {
        return TooLargeTableText(declaration.fileName, error.wholeBudget());
    } catch (const std::exception&) {
        return LoadFailureText(file);
    }
}

}  // namespace

std::string LoadFailureText(const fs::path& file) {
    return "Nastala chyba při načítání uložených záznamů ze souboru\r" + file.string();
}

std::string LoadTransferTables(
    const fs::path& folder, const std::vector<std::pair<MemTable*, const TransferTable*>>& tables,
    TableLoading loading) {
    tablefile::MemoryBudget budget(kMaxFileTableMemory);
    std::vector<fs::path> files;
    for (const auto& [table, declaration] : tables) {
        const fs::path wanted = folder / declaration->fileName;
        files.push_back(FileNames::findExistingPath(wanted).value_or(wanted));
    }
    if (loading == TableLoading::AtOnce) {
        std::vector<std::future<std::string>> loads;
        for (std::size_t i = 0; i < tables.size(); ++i) {
            loads.push_back(std::async(std::launch::async, [&, i] {
                return loadOne(files[i], *tables[i].first, *tables[i].second, budget);
            }));
        }
        std::string failure;
        for (auto& load : loads) {  // every load ends before `budget` goes
            std::string result = load.get();
            if (failure.empty()) {
                failure = std::move(result);
            }
        }
        if (!failure.empty()) {
            return failure;
        }
    } else {
        for (std::size_t i = 0; i < tables.size(); ++i) {
            if (std::string failure =
                    loadOne(files[i], *tables[i].first, *tables[i].second, budget);
                !failure.empty()) {
                return failure;
            }
        }
    }
    std::vector<std::pair<const MemTable*, const TransferTable*>> loaded;
    for (const auto& [table, declaration] : tables) {
        loaded.emplace_back(table, declaration);
    }
    return CheckTransferValues(loaded);
}

}  // namespace velorin::transfer
