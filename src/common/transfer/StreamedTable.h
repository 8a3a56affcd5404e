// One big transfer table on its way out: kept whole in its MemTable, or, when
// the run streams, passed through it into the table's file a piece at a time
// (TableFileWriter), so that memory does not grow with the table. The file is
// the same to the byte either way.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "common/table/MemTable.h"
#include "common/table/TableFileWriter.h"
#include "common/transfer/TransferTables.h"

namespace velorin::transfer {

class StreamedTable {
  public:
    // Records gathered in the table before they go to the file.
    static constexpr std::size_t kPiece = 1024;

    // Empties `table`. With a `folder` the file `folder/<file name>` is
    // started (other spellings of the name removed first); without one the
    // table is kept whole. Throws TableFileError.
    StreamedTable(MemTable& table, const TransferTable& declaration,
                  const std::filesystem::path& folder);

    MemTable& table() { return table_; }
    const std::filesystem::path& path() const { return path_; }
    bool streams() const { return writer_.has_value(); }

    // After each post: hands a full piece to the file. Throws TableFileError.
    void posted() {
        if (writer_ && table_.recordCount() >= kPiece)
            writer_->write(table_);
    }

    // Writes the rest and puts the file in place; its record count goes into
    // `written` under the file name. Nothing for a table kept whole. Throws
    // TableFileError. An unfinished file is removed with the object.
    void finish(std::map<std::string, std::size_t>& written);

  private:
    MemTable& table_;
    const TransferTable& declaration_;
    std::filesystem::path path_;
    std::optional<TableFileWriter> writer_;
};

}  // namespace velorin::transfer
