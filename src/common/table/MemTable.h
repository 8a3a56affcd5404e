// The in-memory table: a fixed field list, records kept in memory, a current
// record with browse/edit/insert states, locate, sort, filter, and save/load of
// the whole table (field definitions included) to one file (TableFile.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/table/FieldValue.h"
#include "common/table/PackedRecord.h"
#include "common/table/TableFile.h"

namespace velorin {

class MemTable;

namespace detail {

// The record being edited or inserted: a slot per field (a number, or offset
// and length of its text in `text`), then the null bits. Stored records are
// kept packed (PackedRecord.h) and unpacked into this buffer to be edited.
struct TableRow {
    std::vector<std::uint64_t> cells;
    std::string text;
};

// The record a Record reads: the edit buffer, a stored record, or none.
struct RowRef {
    const TableRow* buffer = nullptr;
    const std::string* packed = nullptr;

    bool exists() const { return buffer != nullptr || packed != nullptr; }
};

}  // namespace detail

// Read-only view of one record of a table. Valid until the table changes.
class Record {
  public:
    Record(const MemTable& table, detail::RowRef row) : table_(&table), row_(row) {}

    bool isNull(std::size_t field) const;
    bool isNull(std::string_view field) const;
    FieldValue value(std::size_t field) const;
    FieldValue value(std::string_view field) const;

    std::string asString(std::size_t field) const;
    std::string asString(std::string_view field) const;
    // The text of a string or memo field without a copy, valid until the
    // table changes; "" for a null field. Throws TableError for another type.
    std::string_view text(std::size_t field) const;
    std::int32_t asInteger(std::size_t field) const;
    std::int32_t asInteger(std::string_view field) const;
    bool asBoolean(std::size_t field) const;
    bool asBoolean(std::string_view field) const;
    double asFloat(std::size_t field) const;
    double asFloat(std::string_view field) const;

    const MemTable& table() const { return *table_; }

  private:
    const MemTable* table_;
    detail::RowRef row_;  // none when there is no record: every field reads as null
};

// One field of the current record (or of the record being edited): read it,
// and write it while the table is in edit or insert state.
class FieldRef {
  public:
    FieldRef(MemTable& table, std::size_t index) : table_(&table), index_(index) {}

    const FieldDef& def() const;
    bool isNull() const;
    FieldValue value() const;
    std::string asString() const;
    std::int32_t asInteger() const;
    bool asBoolean() const;
    double asFloat() const;

    // Writes convert to the field's type (text to a number must read as one);
    // text longer than a string field is cut to its size.
    void set(const FieldValue& value);
    void setNull() { set(FieldValue{}); }
    FieldRef& operator=(const FieldValue& value) {
        set(value);
        return *this;
    }

  private:
    MemTable* table_;
    std::size_t index_;
};

struct LocateOptions {
    bool ignoreCase = false;  // text compares without regard to letter case
    bool partialKey = false;  // text matches when it starts with the searched text
};

struct SortOptions {
    bool ignoreCase = false;
    bool descending = false;
};

class MemTable {
  public:
    enum class State { Inactive, Browse, Edit, Insert };
    using Filter = std::function<bool(const Record&)>;

    MemTable() = default;
    // An open, empty table with this field list; throws TableError for an
    // invalid list (empty or duplicate name, bad string size, unknown type).
    explicit MemTable(TableLayout layout, std::string name = {});

    const std::string& name() const { return name_; }
    const TableLayout& layout() const { return layout_; }
    std::size_t fieldCount() const { return layout_.size(); }
    const FieldDef& fieldDef(std::size_t index) const { return layout_.at(index); }
    // Case-insensitive; -1 when there is no such field.
    int findField(std::string_view name) const;
    // Case-insensitive; throws TableError naming the field when it is missing.
    std::size_t fieldIndex(std::string_view name) const;

    // Open makes an inactive table active and empty; Close drops every record.
    void open();
    void close();
    bool isOpen() const { return state_ != State::Inactive; }
    State state() const { return state_; }
    // Drops every record and restarts the auto-increment numbering at 1.
    void emptyTable();

    // Records that pass the filter.
    std::size_t recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }

    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool hasRecord() const { return cur_ < rows_.size(); }

    // The current record (the edit buffer in edit or insert state).
    Record current() const;
    FieldRef field(std::string_view name) { return FieldRef(*this, fieldIndex(name)); }
    FieldRef field(std::size_t index);
    FieldValue value(std::string_view name) const { return current().value(name); }

    // Append starts a new record (all fields null) at the end; Edit starts
    // editing the current one. Post stores the buffer (a new record numbers
    // its auto-increment fields and becomes current); Cancel drops it.
    void append();
    void edit();
    void post();
    void cancel();
    // Deletes the current record; the next one (or the last) becomes current.
    void deleteRecord();

    // Moves to the first record (passing the filter) whose fields equal the
    // values; false and no move when none does.
    bool locate(const std::vector<std::string>& fields, const std::vector<FieldValue>& values,
                LocateOptions options = {});
    bool locate(std::string_view field, const FieldValue& value, LocateOptions options = {}) {
        return locate(std::vector<std::string>{std::string(field)}, std::vector<FieldValue>{value},
                      options);
    }

    // Stable sort of all records by the fields; null sorts first. Moves to the first record.
    void sort(const std::vector<std::string>& fields, SortOptions options = {});

    // Only records for which the predicate holds are seen by navigation,
    // recordCount and locate. Moves to the first record.
    void setFilter(Filter filter);
    void clearFilter() { setFilter({}); }
    bool filtered() const { return static_cast<bool>(filter_); }

    // Every record passing the filter, in order: for (Record r : table.records()).
    std::vector<Record> records() const;

    // Whole-table file (format in docs/table-file-format.md). Throws
    // TableFileError. Loading requires the file's field list to equal this
    // table's (names without regard to case, types and sizes exactly), checked
    // before any record is read; a file that would exceed `limits` is refused
    // before its records are allocated. The table is unchanged when loading fails.
    void saveToFile(const std::filesystem::path& path) const;
    void loadFromFile(const std::filesystem::path& path, tablefile::ReadLimits limits = {});
    std::string saveToBuffer() const;
    void loadFromBuffer(std::string_view bytes, tablefile::ReadLimits limits = {});
    // A table with the field list the file carries (for files of an older
    // layout and for inspection).
    static MemTable fromFile(const std::filesystem::path& path, tablefile::ReadLimits limits = {});
    static MemTable fromBuffer(std::string_view bytes, tablefile::ReadLimits limits = {});

    // Copies every record of `source`, field by field by name; fields this
    // table has and the source lacks stay null. Values convert by type.
    void copyRecordsFrom(const MemTable& source);

  private:
    friend class Record;
    friend class FieldRef;
    friend struct TableFileCodec;

    void clearBuffer();
    // The buffer's record packed as it is stored, and a stored record
    // unpacked into the buffer.
    std::string pack(const detail::TableRow& row);
    void unpack(const std::string& packed);
    detail::RowRef currentRow() const;
    detail::RowRef stored(std::size_t row) const { return {nullptr, &rows_[row]}; }
    bool visible(std::size_t row) const;
    void requireActive() const;
    void setCell(detail::TableRow& row, std::size_t field, const FieldValue& value) const;
    bool cellIsNull(detail::RowRef row, std::size_t field) const;
    FieldValue cell(detail::RowRef row, std::size_t field) const;
    std::string_view cellText(detail::RowRef row, std::size_t field) const;
    std::size_t nullWord(std::size_t field) const { return layout_.size() + field / 64; }
    bool bufferIsNull(std::size_t field) const {
        return (buffer_.cells[nullWord(field)] >> (field % 64)) & 1u;
    }
    void moveToFirstVisibleFrom(std::size_t start);

    std::string name_;
    TableLayout layout_;
    std::unordered_map<std::string, std::size_t> index_;  // ASCII-lower-case name -> field
    std::vector<std::string> rows_;                       // packed records (PackedRecord.h)
    detail::TableRow buffer_;                             // the record being edited or inserted
    detail::PackedRecordWriter writer_{0};
    State state_ = State::Inactive;
    std::size_t cur_ = 0;  // == rows_.size() when there is no current record
    bool eof_ = true;
    bool bof_ = true;
    std::int32_t nextAutoInc_ = 1;
    Filter filter_;
};

}  // namespace velorin
