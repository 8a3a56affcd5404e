// The central's file as the shop's import works on it. The small tables
// (stores, stock groups, price levels, payment means, rates, address groups)
// are loaded whole; the four that grow with the central's agenda (stock
// items, sets, fees, firms) stay in their files: loading reads each of them
// through once with every check a whole load makes and every value rule, and
// the import reads them again, record by record, as it writes them.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "common/table/MemTable.h"
#include "common/table/TableFileReader.h"
#include "common/transfer/CentralToShopTables.h"
#include "common/ui/Outcome.h"

namespace velorin::shop {

// Stock items, sets, fees and firms: read from their files, never held whole.
bool IsStreamedTable(const transfer::TransferTable& table);

// Loads the small tables into `tables` and reads the streamed ones through
// (the names of the unpacked files found regardless of letter case), in the
// order of the file. Every value is held against its rule; the small tables
// share the file's memory bound. Done, with `tables.stream` set and
// the streamed tables' record counts in `tables.written` (what the preview
// shows); else Failed with the Czech text of the first table that did not
// load or that holds a value Money cannot keep.
OutcomeText LoadCentralFileTables(const std::filesystem::path& folder,
                                  transfer::CentralToShopTables& tables);

// A streamed table's file went bad between loading and writing (or cannot be
// read): what() is the Czech text to report.
class CentralFileUnreadable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One streamed table of the unpacked file, a record at a time. Throws
// CentralFileUnreadable.
class CentralTableStream {
  public:
    CentralTableStream(const std::filesystem::path& folder,
                       const transfer::TransferTable& declaration);

    std::size_t recordCount() const { return reader_->recordCount(); }
    // Reads the next record into current(); false after the last one (once
    // the file's end was checked).
    bool next();
    // The record read last; valid until next().
    Record current() const { return buffer_.current(); }
    // Its number in the file, from 1.
    std::size_t number() const { return reader_->recordsRead(); }
    const std::string& fileName() const { return declaration_.fileName; }

  private:
    const transfer::TransferTable& declaration_;
    std::filesystem::path path_;
    MemTable buffer_;
    std::unique_ptr<TableFileReader> reader_;
};

}  // namespace velorin::shop
