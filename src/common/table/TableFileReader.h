// A table file read one record at a time, for tables too big to hold whole:
// the same checks as MemTable::loadFromFile (the field list against the
// declared one, every length, type and bit, the end mark and nothing after
// it), but memory for one record, not for the table. A file is only known to
// be sound once next() has returned false; a caller that must not act on a
// damaged file reads it through once before it writes anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "common/table/MemTable.h"
#include "common/table/TableFile.h"

namespace velorin {

class TableFileReader {
  public:
    // Opens the file and reads its header and field definitions, which must
    // equal `layout` as loading a declared table requires; `table` names the
    // table in messages. Records beyond limits.maxRecords are refused here,
    // and a text beyond limits.maxMemoryBytes when it is read. Throws
    // TableFileError (with the file's path).
    TableFileReader(const std::filesystem::path& path, const TableLayout& layout,
                    const std::string& table = {}, tablefile::ReadLimits limits = {});
    ~TableFileReader();
    TableFileReader(const TableFileReader&) = delete;
    TableFileReader& operator=(const TableFileReader&) = delete;

    // The field list a table file declares, from its header, for readers of
    // any table file (support tools). Throws TableFileError (with the file's
    // path) as loading the file with its own field list would, also for a
    // field list no table can take.
    static TableLayout fileLayout(const std::filesystem::path& path);

    const TableLayout& layout() const;
    // The records the header announces.
    std::size_t recordCount() const;
    // Records read so far.
    std::size_t recordsRead() const;

    // Where the next record starts and its number (0 for the first): a
    // reader of this file may go back or on to it with seek(), and every
    // record read from there is checked as any other. Positions of records
    // read once let a caller read them again in another order.
    struct Position {
        std::uint64_t offset = 0;
        std::size_t record = 0;
    };
    Position position() const;
    // Throws TableFileError for a position outside the records.
    void seek(Position position);

    // Appends the next record to `buffer` (the reader's field list, nothing
    // being edited; the record becomes current) and returns true; after the
    // last record checks the end mark and returns false. Throws TableFileError.
    bool next(MemTable& buffer);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace velorin
