// The accounting system's table engine, as the programs see it: one object
// serves one open table (use it from one thread). Statuses are those of the
// engine: 0 for a successful Open, SetIndex and Post; 7 when a seek found a
// record; 1 from Next and Delete when no record follows. A failed call throws
// EngineError: an unknown field name, a call on a closed table, reading with no
// current record, a seek without an index or with more keys than it has fields.
//
// Order: the active index orders by its fields (texts ignoring letter case,
// Czech letters included), records with equal keys in insertion order; without
// an index, insertion order. Moving the cursor (First, Last, Next, a seek,
// Append, Delete) drops field changes that were not posted.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "accounting/Guid.h"
#include "accounting/TableSchema.h"
#include "accounting/Variant.h"

namespace money {

class EngineError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

inline constexpr int kStatusOk = 0;
inline constexpr int kStatusEnd = 1;
inline constexpr int kStatusFound = 7;
// Other statuses of this engine (callers only test for "not 0" / "not 7").
inline constexpr int kStatusIoError = 2;          // the database refused a read or write
inline constexpr int kStatusKeyNotFound = 4;      // seek found nothing
inline constexpr int kStatusBadIndex = 6;         // index expression names an unknown field
inline constexpr int kStatusNoCurrentRecord = 8;  // Post without a current or appended record
inline constexpr int kStatusFileNotFound = 12;    // Open: no such file
inline constexpr int kStatusNotATable = 30;       // Open: a directory or not a table file

class TBFTable {
  public:
    virtual ~TBFTable() = default;

    // Opens the table at `path` (with or without ".DAT"). 0 = opened; a file
    // that is missing or not a table gives another status.
    virtual int Open(const std::string& path) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    virtual int RecordCount() = 0;
    // Cursor to the first / last record in index order (natural order
    // without an index). The result is 0, or 1 for an empty table.
    virtual int First() = 0;
    virtual int Last() = 0;
    // 0 = moved, 1 = past the last record (also with no current record, e.g.
    // after a failed seek). After a Post that changed key fields, Next goes on
    // from the record's new place in the order.
    virtual int Next() = 0;

    // New empty current record (text "", numbers 0, false, null GUID, date 0),
    // not stored until Post.
    virtual void Append() = 0;
    // Converts the value to the field's type (VariantConversionError when it
    // cannot); text longer than a Text field's size is cut to it.
    virtual void SetFieldValue(const std::string& field, const Variant& value) = 0;
    // Writes the appended or changed current record, committed at once.
    // 0 = success; 8 = no current record; 2 = the database refused the write.
    virtual int Post() = 0;
    // Removes the current record; the cursor moves to the next one.
    // 1 = none follows (also when there was no current record).
    virtual int Delete() = 0;

    // Activates the index on "A+B+..." (created in the file on first use;
    // blanks around "+" are allowed). 0 = active, 6 = unknown field. The
    // current record stays current.
    virtual int SetIndex(const std::string& expression) = 0;
    // Seeks the first record (in index order) whose leading index fields equal
    // the keys; fewer keys than index fields match a leading part. Keys are
    // converted to the fields' types. 7 = found, cursor on it; 4 = not found,
    // no current record.
    virtual int Seek(const Variant& key) = 0;
    virtual int SeekTwo(const Variant& key1, const Variant& key2) = 0;
    virtual int SeekKeys(const std::vector<Variant>& keys) = 0;

    virtual int FieldCount() = 0;
    virtual std::string FieldName(int index) = 0;

    virtual void SetGuidField(const std::string& field, const Guid& guid) = 0;
    // Braced upper-case text; the null GUID text when the field holds none.
    virtual std::string GetGuidText(const std::string& field) = 0;
    // The key that Seek takes on an index over a GUID field.
    virtual Variant GuidKey(const std::string& guidText) = 0;

    // Field of the current record; an unknown field name throws.
    virtual Variant Value(const std::string& field) = 0;

    // Not part of the accounting system's interface: tools that write many
    // records at once (sample data) group their Posts into one transaction.
    // Until CommitBatch, other processes do not see them and a crash loses them;
    // RollbackBatch, and Close of a table with an open batch, drop them all.
    // Begin and commit throw EngineError when the database refuses. Use them
    // through money::Batch (TableBatch.h), which rolls back unless committed.
    virtual void BeginBatch() {}
    virtual void CommitBatch() {}
    virtual void RollbackBatch() noexcept {}

    // Not part of the accounting system's interface either: a writer that sets
    // the same fields of many records finds each field's number once
    // (FieldIndex finds a name as SetFieldValue does; an unknown name throws
    // EngineError) and sets the field by its number (as SetFieldValue does).
    virtual int FieldIndex(const std::string& field);
    virtual void SetFieldValueAt(int index, const Variant& value) {
        SetFieldValue(FieldName(index), value);
    }

    // Not part of the accounting system's interface either: a reader that
    // seeks record by record (the stock export seeks a card for every item)
    // reads from one moment of the table, without starting a read for every
    // seek, until EndRead. Commits of other processes stay unseen meanwhile;
    // Post and Delete throw EngineError. Use it through money::ReadSnapshot
    // (ReadSnapshot.h), which ends it with the scope.
    virtual void BeginRead() {}
    virtual void EndRead() noexcept {}
};

// The engine the program was built with (each program links one back end;
// the libraries only see this declaration): a new, closed table.
std::unique_ptr<TBFTable> CreateTBFTable();

// The fields of a table file in table order. Throws EngineError when it is
// not a table.
TableSchema ReadTableSchema(const std::string& path);

}  // namespace money
