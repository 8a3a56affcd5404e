// A table file written as its records come, for tables too big to hold whole:
// the caller fills a MemTable of the same fields as a small buffer and hands
// it over every so often; the file is the same to the byte as saving one
// table that held every record handed over, in the same order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/table/MemTable.h"

namespace velorin {

class TableFileWriter {
  public:
    // Starts the file beside `path` (renamed over it by finish()) with the
    // header and field definitions of `layout`. Throws TableFileError.
    TableFileWriter(const std::filesystem::path& path, const TableLayout& layout);
    // An unfinished file is removed; the target stays as it was.
    ~TableFileWriter();
    TableFileWriter(const TableFileWriter&) = delete;
    TableFileWriter& operator=(const TableFileWriter&) = delete;

    // Writes every stored record of `buffer` (the writer's field list, no
    // record being edited) and drops them from it; the buffer keeps its
    // auto-increment numbering, which finish() saves as the table would.
    void write(MemTable& buffer);
    // Writes what write() left over, the record count and the end mark, and
    // puts the file in place. Throws TableFileError.
    void finish();

    std::size_t recordCount() const { return records_; }
    const std::filesystem::path& path() const { return path_; }

  private:
    void flush();

    std::filesystem::path path_;
    std::filesystem::path temporary_;
    TableLayout layout_;
    std::ofstream out_;
    std::string pending_;
    std::string converted_;
    std::size_t records_ = 0;
    std::int32_t nextAutoInc_ = 1;
    bool finished_ = false;
};

}  // namespace velorin
