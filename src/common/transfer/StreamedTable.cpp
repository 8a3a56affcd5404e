/*
 * Starts a table's file and completes it after posted() has handed over the full pieces; without a
 * folder no writer exists and finish() does nothing.
 */
#include "common/transfer/StreamedTable.h"

#include "common/platform/FileNames.h"

namespace velorin::transfer {

StreamedTable::StreamedTable(MemTable& table, const TransferTable& declaration,
                             const std::filesystem::path& folder)
    : table_(table), declaration_(declaration) {
    table_.emptyTable();
    if (folder.empty())
        return;
    // Repeats until nothing is removed, as several spellings may exist side by side.
    while (FileNames::removeIgnoreCase(folder / declaration_.fileName)) {
    }
    path_ = folder / declaration_.fileName;
    writer_.emplace(path_, table_.layout());
}

void StreamedTable::finish(std::map<std::string, std::size_t>& written) {
    if (!writer_)
        return;
    // Records left since the last full piece must be written before the file is finished and
    // counted.
    writer_->write(table_);
    writer_->finish();
    written[declaration_.fileName] = writer_->recordCount();
}

}  // namespace velorin::transfer
