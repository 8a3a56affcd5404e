/*
 * Gives the import access to the unpacked tables in two ways. LoadCentralFileTables walks them in
 * save order, loading the small ones under one shared memory budget and only checking and counting
 * the streamed ones. CentralTableStream later opens a streamed file again and hands out its
 * records singly. Loading reports trouble as an outcome, the stream by throwing
 * CentralFileUnreadable.
 */
#include "shop/import/CentralFileTables.h"

#include <exception>

#include "common/platform/FileNames.h"
#include "common/transfer/TransferFileLimits.h"
#include "common/transfer/TransferFileLoading.h"
#include "common/transfer/TransferValueRules.h"

namespace velorin::shop {

namespace fs = std::filesystem;
using transfer::TransferTable;

namespace {

fs::path unpackedFile(const fs::path& folder, const TransferTable& declaration) {
    const fs::path wanted = folder / declaration.fileName;
    // If no such file exists, the wanted path is returned, so the later failure text can still
    // name it.
    return FileNames::findExistingPath(wanted).value_or(wanted);
}

// What reading one streamed record costs at most: its text within the
// table's share; nothing is charged to the file's bound, as nothing stays.
tablefile::ReadLimits streamLimits(const TransferTable& declaration) {
    tablefile::ReadLimits limits;
    limits.maxMemoryBytes = transfer::tableShare(declaration);
    return limits;
}

OutcomeText loadWhole(const fs::path& file, MemTable& table, const TransferTable& declaration,
                      tablefile::MemoryBudget& budget) {
    try {
        table = declaration.create();
        table.loadFromFile(file, transfer::tableReadLimits(declaration, budget));
    } catch (const TableFileTooLarge& error) {
        // Caught ahead of the general handler to give the size its own message; wholeBudget()
        // picks its wording.
        return OutcomeText::failure(
            transfer::TooLargeTableText(declaration.fileName, error.wholeBudget()));
    } catch (const std::exception&) {
        return OutcomeText::failure(transfer::LoadFailureText(file));
    }
    // The value rules need the loaded records, so they run only after a successful load.
    if (const auto problem = transfer::FindValueProblem(table, declaration))
        return OutcomeText::failure(transfer::ValueProblemText(*problem));
    return OutcomeText::done();
}

}  // namespace

bool IsStreamedTable(const TransferTable& table) {
    return transfer::centralToShopStreamed(table);
}

OutcomeText LoadCentralFileTables(const fs::path& folder, transfer::CentralToShopTables& tables) {
    tables.stream = true;
    tables.written.clear();
    // One budget passed by reference to each whole load, so the small tables draw on the same
    // bound together.
    tablefile::MemoryBudget budget(transfer::fileTableMemory(transfer::Direction::CentralToShop));
    for (const auto& [table, declaration] : tables.inSaveOrder()) {
        const fs::path file = unpackedFile(folder, *declaration);
        OutcomeText loaded;
        if (IsStreamedTable(*declaration)) {
            *table = declaration->create();
            std::size_t count = 0;
            loaded = transfer::ReadTransferTableThrough(file, *declaration, count);
            // Stored under the file name because the table itself stays empty.
            tables.written[declaration->fileName] = count;
        } else {
            loaded = loadWhole(file, *table, *declaration, budget);
        }
        // The first failure ends the loop with earlier tables already filled, so `tables` is
        // usable only after a done outcome.
        if (failed(loaded))
            return loaded;
    }
    return OutcomeText::done();
}

// Keeps a reference to the declaration, which must outlive the stream. `path_` is declared before
// `reader_` and is therefore ready when the file is opened.
CentralTableStream::CentralTableStream(const fs::path& folder, const TransferTable& declaration)
    : declaration_(declaration),
      path_(unpackedFile(folder, declaration)),
      buffer_(declaration.create()) {
    try {
        reader_ = std::make_unique<TableFileReader>(path_, declaration.layout, declaration.fileName,
                                                    streamLimits(declaration));
    } catch (const std::exception&) {
        throw CentralFileUnreadable(transfer::LoadFailureText(path_));
    }
}

bool CentralTableStream::next() {
    try {
        // Emptied first so that the buffer holds at most one record; this is what ends the
        // validity of the previous current().
        buffer_.emptyTable();
        return reader_->next(buffer_);
    } catch (const std::exception&) {
        throw CentralFileUnreadable(transfer::LoadFailureText(path_));
    }
}

}  // namespace velorin::shop
