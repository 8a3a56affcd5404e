// The TBFTable back end on SQLite: a cursor over one table file "<NAME>.DAT".
//
// The cursor is in one of these states (`pos_`, and where a record's fields
// are read from):
//   none       no current record (after Open, a failed seek, First or Last of
//              an empty table, a rollback);
//   on a row   First, Last and Next leave it on the row of a running
//              statement (`live_`): a field is read from that row when asked;
//   found      a seek reads the index alone and knows the record by its rowid
//              (`loaded_` false). Reads stay lazy: every Value asked of it is
//              one read of that field alone from its row, whatever was read
//              before (a seek and k Values cost 1 + k small reads). Until the
//              cursor moves or writes, the seek's statement stays open, so
//              these reads see the table as the seek did. The row is read
//              whole only when the cursor needs all of it: for Next, Delete
//              and the end of a read snapshot. Changed fields wait in `buf_`
//              (marked in `changed_`) over the stored row. Should another
//              writer delete the record, Next and Delete from it end
//              (kStatusEnd);
//   in memory  a copy of the row in `buf_` (`loaded_`): a walked record once
//              a field is changed or the running statement must end (before
//              a write, a batch, a change of index), and any record after
//              Post. Next from a record that another writer deleted goes on
//              from its key;
//   appending  a new record in `buf_` (Append) until Post stores it;
//   end        Next went past the last record.
// Post writes only the fields that were changed. Every write resets the
// running statement first, so that no read transaction is held open across a
// write, and Next then finds the record that follows the current one's key in
// index order with a fresh query. Moving the cursor (First, Last, Next, a
// seek, Append, Delete) drops changes that were not posted.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "accounting/TBFTable.h"
#include "money/FieldNameIndex.h"
#include "money/SqliteHandles.h"

namespace money {

// The cursor is either on a row of a running statement (read lazily, stepped by
// Next), on a copy of the row in memory (after a write, or while fields are
// being changed), or, after a seek, on a row known by its rowid only: a seek
// reads the index alone, a first field is read alone from the row, and so is a
// second one unless the record the seek before found was read for three fields
// or more; the next one brings the whole row as a walk reads it (so a reader
// of two fields a record reads just those, and a reader of many has the whole
// record from its second field on). Post writes only the fields
// that were changed. Every write resets the running statement first, so that
// no read transaction is held open across a write, and Next then finds the
// record that follows the current one's key in index order with a fresh query.
// Moving the cursor (First, Last, Next, a seek, Append, Delete) drops changes
// that were not posted.
class SqliteTable final : public TBFTable {
  public:
    SqliteTable() = default;
    ~SqliteTable() override;
    SqliteTable(const SqliteTable&) = delete;
    SqliteTable& operator=(const SqliteTable&) = delete;

    int Open(const std::string& path) override;
    void Close() override;
    bool IsOpen() const override { return db_ != nullptr; }

    int RecordCount() override;
    int First() override;
    int Last() override;
    int Next() override;

    void Append() override;
    void SetFieldValue(const std::string& field, const Variant& value) override;
    int FieldIndex(const std::string& field) override;
    void SetFieldValueAt(int index, const Variant& value) override;
    int Post() override;
    int Delete() override;

    int SetIndex(const std::string& expression) override;
    int Seek(const Variant& key) override;
    int SeekTwo(const Variant& key1, const Variant& key2) override;
    int SeekKeys(const std::vector<Variant>& keys) override;

    int FieldCount() override;
    std::string FieldName(int index) override;

    void SetGuidField(const std::string& field, const Guid& guid) override;
    std::string GetGuidText(const std::string& field) override;
    Variant GuidKey(const std::string& guidText) override;

    Variant Value(const std::string& field) override;

    void BeginBatch() override;
    void CommitBatch() override;
    void RollbackBatch() noexcept override;
    void BeginRead() override;
    void EndRead() noexcept override;

  private:
    // One stored value in the form SQLite holds it: texts and GUID bytes in s,
    // integers and booleans in i, floats and dates in d.
    struct Cell {
        std::int64_t i = 0;
        double d = 0;
        std::string s;
    };
    // The prepared statements that walk one index order.
    struct IndexPlan {
        std::vector<int> fields;
        StatementHandle first;
        StatementHandle last;
        StatementHandle after;              // records with a greater key
        StatementHandle afterSame;          // records with an equal key and a greater rowid
        std::vector<StatementHandle> seek;  // by number of keys - 1, prepared on first use
    };
    enum class Position { None, Row, End, Appending };
    // How stepping live_ continues the walk: it gives the next record (Walk),
    // it gives nothing useful (Single, from Last), or it gives the next record of
    // equal key and then the walk goes on with the greater keys (SameKey).
    enum class LiveKind { Walk, Single, SameKey };

    void requireOpen() const;
    void requireWritable() const;
    int fieldIndex(const std::string& name) const;
    bool parseIndexExpression(const std::string& expression, std::vector<int>& fields) const;
    IndexPlan* preparePlan(const std::vector<int>& fields, int& status);
    StatementHandle prepare(const std::string& sql);
    [[noreturn]] void fail(const std::string& what) const;

    Cell defaultCell(int field) const;
    Cell toCell(const Variant& value, int field, bool cutText) const;
    Cell readCell(sqlite3_stmt* st, int field) const;
    Variant readValue(sqlite3_stmt* st, int column, int field) const;
    Variant cellValue(const Cell& cell, int field) const;
    void bindCell(sqlite3_stmt* st, int param, const Cell& cell, int field) const;

    void dropLive();
    void releaseSeek();
    void materialize();
    bool reloadStored();
    bool loadRow(bool keepChanges);
    Variant storedValue(int field);
    void clearChanges();
    int postChanges();
    bool stepInto(sqlite3_stmt* st, LiveKind kind);
    int moveAfterKey();
    int moveAfterCurrent();
    int seekKeys(const Variant* keys, std::size_t count);

    // Declared first so that it is released after every statement below.
    DatabaseHandle db_;
    std::string file_;
    TableSchema schema_;
    FieldNameIndex exactNames_;
    std::unordered_map<std::string, int> foldedNames_;
    std::string columns_;  // "rowid, c0, c1, ..." for every SELECT of whole records

    StatementHandle insert_;
    StatementHandle remove_;
    StatementHandle count_;
    StatementHandle byRowid_;
    std::map<std::vector<int>, std::unique_ptr<IndexPlan>> plans_;
    std::vector<StatementHandle> fieldById_;               // one field of a row, by field
    std::map<std::vector<int>, StatementHandle> updates_;  // by the fields they write
    IndexPlan* plan_ = nullptr;

    Position pos_ = Position::None;
    std::int64_t rowid_ = 0;
    sqlite3_stmt* live_ = nullptr;      // statement standing on the current row
    sqlite3_stmt* heldSeek_ = nullptr;  // the seek that found it, still open
    LiveKind liveKind_ = LiveKind::Walk;
    std::vector<Cell> buf_;        // the current row when live_ is null
    bool loaded_ = true;           // buf_ holds the whole row (false after a seek)
    bool sought_ = false;          // the current record is the one a seek found
    bool dirty_ = false;           // buf_ holds changes not yet posted
    std::vector<char> changed_;    // by field: changed and not yet posted
    std::vector<Cell> seekCells_;  // keys bound to the running seek statement
    bool inBatch_ = false;
    int reads_ = 0;  // open ReadSnapshots; the first began the transaction
};

}  // namespace money
