// The SQLite table cursor: index orders, seeks, walks and writes of one table file.
#include "money/SqliteTable.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "common/text/TextCase.h"
#include "money/TableFile.h"

namespace money {

namespace {

// Names and GUID texts may stand between spaces (a tab belongs to the text).
std::string_view trimBlanks(std::string_view s) {
    return velorin::trimAnyOf(s, " ");
}

std::string textColumn(sqlite3_stmt* st, int col) {
    const unsigned char* text = sqlite3_column_text(st, col);
    if (!text)
        return {};
    return std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(st, col));
}

// Anything but a blob of 16 bytes, NULL included, gives a default Guid and no error.
Guid guidFromBytes(const void* data, int size) {
    Guid guid;
    if (data && size == 16)
        std::memcpy(guid.bytes.data(), data, 16);
    return guid;
}

}  // namespace

std::unique_ptr<TBFTable> CreateTBFTable() {
    return std::make_unique<SqliteTable>();
}

// Close also rolls back a batch that is still open.
SqliteTable::~SqliteTable() {
    Close();
}

// Ends in a throw on every path, which is why functions with a result can finish on a call to it.
void SqliteTable::fail(const std::string& what) const {
    throw EngineError(what + (file_.empty() ? "" : " (" + file_ + ")"));
}

void SqliteTable::requireOpen() const {
    if (!db_)
        throw EngineError("The table is not open");
}

// reads_ counts the BeginRead calls not yet ended. Post and Delete ask this; setting field values
// stays allowed because that only touches memory.
void SqliteTable::requireWritable() const {
    if (reads_ > 0)
        throw EngineError("The table is being read from one moment (no writes until EndRead)");
}

// An empty handle means failure, and the reason can still be read from the connection. The
// persistent flag tells SQLite that the statement will be kept for long, as the ones here are
// until Close.
StatementHandle SqliteTable::prepare(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    const int rc = sqlite3_prepare_v3(db_.get(), sql.c_str(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    StatementHandle handle(st);
    if (rc != SQLITE_OK)
        handle.reset();
    return handle;
}

// ---------------------------------------------------------------- open / close

int SqliteTable::Open(const std::string& path) {
    // Opening again on the same object first drops everything of the former table, its uncommitted
    // batch included.
    Close();
    std::filesystem::path file = tablefile::resolvePath(path);
    int status = kStatusOk;
    db_ = tablefile::openDatabase(file, status, schema_);
    if (!db_)
        return status;
    file_ = file.string();

    const int n = static_cast<int>(schema_.size());
    // "rowid" stands first, so in every row selected with columns_ the rowid is column 0 and field
    // i is column i + 1. The INSERT needs the fields alone, and substr(7) cuts off "rowid, ",
    // which is 7 characters.
    columns_ = "rowid";
    std::string placeholders;
    for (int i = 0; i < n; ++i) {
        columns_ += ", " + tablefile::columnName(i);
        placeholders += (i ? ", ?" : "?");
        foldedNames_.emplace(velorin::foldCase(schema_[i].name), i);
    }
    std::vector<std::string> names;
    for (const FieldDef& field : schema_) names.push_back(field.name);
    exactNames_ = FieldNameIndex(std::move(names));
    insert_ =
        prepare("INSERT INTO records(" + columns_.substr(7) + ") VALUES(" + placeholders + ")");
    remove_ = prepare("DELETE FROM records WHERE rowid = ?1");
    count_ = prepare("SELECT count(*) FROM records");
    byRowid_ = prepare("SELECT " + columns_ + " FROM records WHERE rowid = ?1");
    // One empty place for each field; storedValue prepares a statement when the field is first
    // asked for.
    fieldById_.resize(schema_.size());
    changed_.assign(schema_.size(), 0);
    // The plan without fields is plain rowid order, which is active until SetIndex chooses
    // another.
    plan_ = preparePlan({}, status);
    if (!insert_ || !remove_ || !count_ || !byRowid_ || !plan_) {
        Close();
        return kStatusNotATable;
    }
    return kStatusOk;
}

void SqliteTable::Close() {
    // A batch nobody committed is not half a result to keep: it is rolled back.
    if (db_ && inBatch_)
        RollbackBatch();
    inBatch_ = false;
    reads_ = 0;  // closing the connection ends an open read snapshot
    // live_ and heldSeek_ only point at statements owned by the members released below, so they
    // are cleared before those go, and the connection goes last.
    live_ = nullptr;
    heldSeek_ = nullptr;
    for (StatementHandle* st : {&insert_, &remove_, &count_, &byRowid_}) st->reset();
    plans_.clear();
    fieldById_.clear();
    updates_.clear();
    plan_ = nullptr;
    db_.reset();
    file_.clear();
    schema_.clear();
    exactNames_ = {};
    foldedNames_.clear();
    buf_.clear();
    changed_.clear();
    pos_ = Position::None;
    loaded_ = true;
    sought_ = false;
    dirty_ = false;
}

// ---------------------------------------------------------------- fields

int SqliteTable::fieldIndex(const std::string& name) const {
    requireOpen();
    // The exact spelling goes first, so of two names that differ only in case each is still found
    // by its own. Only then does the case-folded name decide.
    if (const int field = exactNames_.find(name); field >= 0)
        return field;
    if (auto it = foldedNames_.find(velorin::foldCase(name)); it != foldedNames_.end())
        return it->second;
    fail("Unknown field \"" + name + "\"");
}

int SqliteTable::FieldCount() {
    requireOpen();
    return static_cast<int>(schema_.size());
}

std::string SqliteTable::FieldName(int index) {
    requireOpen();
    if (index < 0 || index >= static_cast<int>(schema_.size()))
        fail("Field index " + std::to_string(index) + " out of range");
    return schema_[index].name;
}

// A Guid cell has 16 bytes from the start, since guidFromBytes accepts no other length. The other
// types take the cell as constructed.
SqliteTable::Cell SqliteTable::defaultCell(int field) const {
    Cell cell;
    if (schema_[field].type == FieldType::Guid)
        cell.s.assign(16, '\0');
    return cell;
}

// Converts a value to the form the field is stored in. cutText is true for values to be stored and
// false for search keys: with a field of 3 characters the key "ABCD" would otherwise be cut to
// "ABC" and find a record it does not equal.
SqliteTable::Cell SqliteTable::toCell(const Variant& value, int field, bool cutText) const {
    const FieldDef& def = schema_[field];
    Cell cell;
    switch (def.type) {
        case FieldType::Text:
            cell.s = value.toString();
            if (cutText)
                cutToCharacters(cell.s, def.size);
            break;
        case FieldType::Memo:
            cell.s = value.toString();
            break;
        case FieldType::Integer:
            cell.i = value.toInt();
            break;
        case FieldType::Boolean:
            cell.i = value.toBool() ? 1 : 0;
            break;
        case FieldType::Float:
            cell.d = value.toDouble();
            break;
        case FieldType::Date:
            cell.d = value.toDayNumber().value;
            break;
        case FieldType::Guid: {
            std::string text = value.toString();
            Guid guid;
            // Blank text stands for the default Guid. Other text that does not parse throws, which
            // seekKeys turns into "not found".
            if (!trimBlanks(text).empty()) {
                auto parsed = Guid::parse(trimBlanks(text));
                if (!parsed)
                    throw VariantConversionError("\"" + text + "\" is not a GUID");
                guid = *parsed;
            }
            cell.s.assign(reinterpret_cast<const char*>(guid.bytes.data()), 16);
            break;
        }
    }
    return cell;
}

SqliteTable::Cell SqliteTable::readCell(sqlite3_stmt* st, int field) const {
    // Expects a row selected with columns_, where column 0 is the rowid.
    const int col = field + 1;
    Cell cell;
    switch (schema_[field].type) {
        case FieldType::Text:
        case FieldType::Memo:
            cell.s = textColumn(st, col);
            break;
        case FieldType::Integer:
        case FieldType::Boolean:
            cell.i = sqlite3_column_int64(st, col);
            break;
        case FieldType::Float:
        case FieldType::Date:
            cell.d = sqlite3_column_double(st, col);
            break;
        case FieldType::Guid: {
            Guid guid = guidFromBytes(sqlite3_column_blob(st, col), sqlite3_column_bytes(st, col));
            cell.s.assign(reinterpret_cast<const char*>(guid.bytes.data()), 16);
            break;
        }
    }
    return cell;
}

// The column is passed apart from the field because the two callers differ: a live row has field i
// in column i + 1, while storedValue selects a single field as column 0.
Variant SqliteTable::readValue(sqlite3_stmt* st, int col, int field) const {
    switch (schema_[field].type) {
        case FieldType::Text:
        case FieldType::Memo:
            return Variant(textColumn(st, col));
        case FieldType::Integer:
            return Variant(static_cast<std::int64_t>(sqlite3_column_int64(st, col)));
        case FieldType::Boolean:
            return Variant(sqlite3_column_int64(st, col) != 0);
        case FieldType::Float:
            return Variant(sqlite3_column_double(st, col));
        case FieldType::Date:
            return Variant(DayNumber{sqlite3_column_double(st, col)});
        case FieldType::Guid:
            return Variant(
                guidFromBytes(sqlite3_column_blob(st, col), sqlite3_column_bytes(st, col))
                    .toString());
    }
    return {};
}

// The counterpart of readValue for buffered cells. Both must give the same Variant type for a
// field type, or a value would change its type once the record is read into memory.
Variant SqliteTable::cellValue(const Cell& cell, int field) const {
    switch (schema_[field].type) {
        case FieldType::Text:
        case FieldType::Memo:
            return Variant(cell.s);
        case FieldType::Integer:
            return Variant(cell.i);
        case FieldType::Boolean:
            return Variant(cell.i != 0);
        case FieldType::Float:
            return Variant(cell.d);
        case FieldType::Date:
            return Variant(DayNumber{cell.d});
        case FieldType::Guid:
            return Variant(
                guidFromBytes(cell.s.data(), static_cast<int>(cell.s.size())).toString());
    }
    return {};
}

// SQLITE_STATIC makes SQLite keep the pointer and not a copy, so the cell must stay alive and
// unchanged until the statement is reset or bound again.
void SqliteTable::bindCell(sqlite3_stmt* st, int param, const Cell& cell, int field) const {
    switch (schema_[field].type) {
        case FieldType::Text:
        case FieldType::Memo:
            sqlite3_bind_text(st, param, cell.s.data(), static_cast<int>(cell.s.size()),
                              SQLITE_STATIC);
            break;
        case FieldType::Integer:
        case FieldType::Boolean:
            sqlite3_bind_int64(st, param, cell.i);
            break;
        case FieldType::Float:
        case FieldType::Date:
            sqlite3_bind_double(st, param, cell.d);
            break;
        case FieldType::Guid:
            sqlite3_bind_blob(st, param, cell.s.data(), static_cast<int>(cell.s.size()),
                              SQLITE_STATIC);
            break;
    }
}

// ---------------------------------------------------------------- cursor state

void SqliteTable::dropLive() {
    if (live_)
        sqlite3_reset(live_);
    live_ = nullptr;
    releaseSeek();
}

// The seek that found the current record keeps its read open, so that the
// fields read after it come from the same moment without a read of their own;
// it ends before any write and when the cursor moves.
void SqliteTable::releaseSeek() {
    if (heldSeek_)
        sqlite3_reset(heldSeek_);
    heldSeek_ = nullptr;
}

// Moves the current record out of its running statement into buf_ and stops the statement. A
// record found by a seek is not read here: only its open read ends, and loaded_ stays false.
void SqliteTable::materialize() {
    releaseSeek();
    if (!live_)
        return;
    // Statements bind buf_'s texts without copying: reset before replacing them.
    std::vector<Cell> row(schema_.size());
    for (int i = 0; i < static_cast<int>(schema_.size()); ++i) row[i] = readCell(live_, i);
    dropLive();
    buf_ = std::move(row);
    loaded_ = true;
    dirty_ = false;
}

// Replaces unposted changes of the current record with its stored values (the
// key it is stored under is where the walk continues). A record that another
// process deleted keeps the values in memory when a walk came to it; false
// when a seek found it: the walk ends there.
bool SqliteTable::reloadStored() {
    const bool found = loadRow(false);
    clearChanges();
    return found || !sought_;
}

// Reads the stored current record into buf_, over changed fields too unless
// `keepChanges`. False when the record is gone (buf_ is left as it was).
bool SqliteTable::loadRow(bool keepChanges) {
    dropLive();
    sqlite3_stmt* st = byRowid_.get();
    sqlite3_bind_int64(st, 1, rowid_);
    const bool found = sqlite3_step(st) == SQLITE_ROW;
    if (found) {
        buf_.resize(schema_.size());
        for (int i = 0; i < static_cast<int>(schema_.size()); ++i)
            if (!keepChanges || !changed_[i])
                buf_[i] = readCell(st, i);
        loaded_ = true;
    }
    sqlite3_reset(st);
    return found;
}

// A field of the record a seek found, read alone from its row.
Variant SqliteTable::storedValue(int field) {
    StatementHandle& prepared = fieldById_[field];
    if (!prepared) {
        prepared =
            prepare("SELECT " + tablefile::columnName(field) + " FROM records WHERE rowid = ?1");
        if (!prepared)
            fail(std::string("Cannot prepare a read: ") + sqlite3_errmsg(db_.get()));
    }
    sqlite3_stmt* st = prepared.get();
    sqlite3_bind_int64(st, 1, rowid_);
    const int rc = sqlite3_step(st);
    // The value is taken before the reset, because a reset makes the row's columns unavailable.
    // The reset comes before the check so that a failure leaves no read open either.
    Variant value = rc == SQLITE_ROW ? readValue(st, 0, field) : Variant();
    sqlite3_reset(st);
    if (rc != SQLITE_ROW)
        fail("The current record no longer exists");
    return value;
}

void SqliteTable::clearChanges() {
    // changed_ has no marks while dirty_ is false, so the fill can be skipped during a walk, where
    // this runs for each record.
    if (dirty_)
        std::fill(changed_.begin(), changed_.end(), 0);
    dirty_ = false;
}

// Advances a statement and makes the row it gives the current record. The values stay in the
// statement and buf_ keeps its old contents, which the walk over equal keys relies on. At the end
// it returns false and leaves pos_ for the caller to set; a read error clears the position and
// throws.
bool SqliteTable::stepInto(sqlite3_stmt* st, LiveKind kind) {
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        live_ = st;
        liveKind_ = kind;
        rowid_ = sqlite3_column_int64(st, 0);
        pos_ = Position::Row;
        loaded_ = true;
        sought_ = false;
        clearChanges();
        return true;
    }
    sqlite3_reset(st);
    if (live_ == st)
        live_ = nullptr;
    if (rc != SQLITE_DONE) {
        pos_ = Position::None;
        fail(std::string("Cannot read the table: ") + sqlite3_errmsg(db_.get()));
    }
    return false;
}

// Positions on the record that follows the current one (by its key and rowid)
// in the active order. The current key is in buf_. Records of equal key are
// looked up by rowid first, so that a long run of duplicates is not scanned.
int SqliteTable::moveAfterCurrent() {
    // Rowids are unique, so in plain rowid order one lookup of the next greater rowid is enough.
    if (plan_->fields.empty()) {
        sqlite3_bind_int64(plan_->after.get(), 1, rowid_);
        if (stepInto(plan_->after.get(), LiveKind::Walk))
            return kStatusOk;
        pos_ = Position::End;
        return kStatusEnd;
    }
    // Take an index on one field and the records A with rowid 3, A with rowid 7 and B with rowid
    // 1. From rowid 3 this statement finds rowid 7; after that it has no more rows, and
    // moveAfterKey goes on to B although its rowid is lower.
    sqlite3_stmt* st = plan_->afterSame.get();
    int param = 1;
    for (int f : plan_->fields) bindCell(st, param++, buf_[f], f);
    sqlite3_bind_int64(st, param, rowid_);
    if (stepInto(st, LiveKind::SameKey))
        return kStatusOk;
    return moveAfterKey();
}

// Positions on the first record whose key is greater than the key in buf_.
int SqliteTable::moveAfterKey() {
    sqlite3_stmt* st = plan_->after.get();
    int param = 1;
    for (int f : plan_->fields) bindCell(st, param++, buf_[f], f);
    // The statement has no upper limit, so it delivers the rest of the order by stepping alone,
    // and Next treats it as a Walk.
    if (stepInto(st, LiveKind::Walk))
        return kStatusOk;
    pos_ = Position::End;
    return kStatusEnd;
}

// ---------------------------------------------------------------- walking

int SqliteTable::RecordCount() {
    requireOpen();
    int rc = sqlite3_step(count_.get());
    std::int64_t n = rc == SQLITE_ROW ? sqlite3_column_int64(count_.get(), 0) : 0;
    // Reset at once, before the error check, so that counting leaves no read open.
    sqlite3_reset(count_.get());
    if (rc != SQLITE_ROW)
        fail(std::string("Cannot count the records: ") + sqlite3_errmsg(db_.get()));
    return static_cast<int>(n);
}

int SqliteTable::First() {
    requireOpen();
    dropLive();
    if (stepInto(plan_->first.get(), LiveKind::Walk))
        return kStatusOk;
    // An empty table leaves no position at all, unlike a walk that ran past its last record and
    // stands at End.
    pos_ = Position::None;
    return kStatusEnd;
}

int SqliteTable::Last() {
    requireOpen();
    dropLive();
    // This statement runs backwards and stops after one row, so it cannot be stepped on. Single
    // makes Next look up the follower by key.
    if (stepInto(plan_->last.get(), LiveKind::Single))
        return kStatusOk;
    pos_ = Position::None;
    return kStatusEnd;
}

int SqliteTable::Next() {
    requireOpen();
    if (pos_ != Position::Row) {
        // Moving on from a new record that was not posted discards it.
        if (pos_ == Position::Appending)
            pos_ = Position::None;
        return kStatusEnd;
    }
    if (live_ && liveKind_ == LiveKind::Walk) {
        if (stepInto(live_, LiveKind::Walk))
            return kStatusOk;
        pos_ = Position::End;
        return kStatusEnd;
    }
    if (live_ && liveKind_ == LiveKind::SameKey) {
        // buf_ still holds the key the duplicates share.
        if (stepInto(live_, LiveKind::SameKey))
            return kStatusOk;
        return moveAfterKey();
    }
    // Left are a row from Last, whose key must first be read into buf_, and a record held in
    // memory. The latter is reloaded when it was changed or never read, because moveAfterCurrent
    // takes the key from buf_, and an unposted new key would continue the walk at the wrong place.
    if (live_) {
        materialize();
    } else if ((dirty_ || !loaded_) && !reloadStored()) {
        pos_ = Position::End;
        return kStatusEnd;
    }
    return moveAfterCurrent();
}

// ---------------------------------------------------------------- writing

void SqliteTable::Append() {
    requireOpen();
    dropLive();
    buf_.resize(schema_.size());
    // Every field gets a value, since Post inserts the whole row and not only the fields that were
    // set.
    for (int i = 0; i < static_cast<int>(schema_.size()); ++i) buf_[i] = defaultCell(i);
    pos_ = Position::Appending;
    loaded_ = true;
    sought_ = false;
    clearChanges();
}

void SqliteTable::SetFieldValue(const std::string& field, const Variant& value) {
    SetFieldValueAt(fieldIndex(field), value);
}

int SqliteTable::FieldIndex(const std::string& field) {
    return fieldIndex(field);
}

void SqliteTable::SetFieldValueAt(int index, const Variant& value) {
    requireOpen();
    if (index < 0 || index >= static_cast<int>(schema_.size()))
        fail("Field index " + std::to_string(index) + " out of range");
    if (pos_ != Position::Row && pos_ != Position::Appending)
        fail("No current record to change");
    // Converted before anything else is touched, so a value the field cannot hold throws and
    // leaves the record as it was.
    Cell cell = toCell(value, index, true);
    // Needed before the change, because Value reads from a live row first and would not see a
    // change made in buf_.
    materialize();
    buf_[index] = std::move(cell);
    // Only a stored record needs the marks, as a new one is inserted whole. For a record just
    // sought, the marked cells are then the only ones in buf_ that count.
    if (pos_ == Position::Row) {
        changed_[index] = 1;
        dirty_ = true;
    }
}

int SqliteTable::Post() {
    requireOpen();
    requireWritable();
    releaseSeek();
    if (pos_ == Position::Appending) {
        for (int i = 0; i < static_cast<int>(schema_.size()); ++i)
            bindCell(insert_.get(), i + 1, buf_[i], i);
        // Every parameter is bound again before the next step: no need to clear them.
        int rc = sqlite3_step(insert_.get());
        sqlite3_reset(insert_.get());
        if (rc != SQLITE_DONE)
            return kStatusIoError;
        // The inserted record becomes the current one with its values still in buf_, so Next
        // follows it in the active order.
        rowid_ = sqlite3_last_insert_rowid(db_.get());
        pos_ = Position::Row;
        dirty_ = false;
        return kStatusOk;
    }
    if (pos_ != Position::Row)
        return kStatusNoCurrentRecord;
    // A row still being read from its statement is never dirty, because setting a field
    // materializes it first. Post then returns here and the walk goes on undisturbed.
    if (!dirty_)
        return kStatusOk;
    return postChanges();
}

// Writes the changed fields of the current record (an update statement is
// prepared once for each set of fields).
int SqliteTable::postChanges() {
    std::vector<int> fields;
    for (int i = 0; i < static_cast<int>(changed_.size()); ++i)
        if (changed_[i])
            fields.push_back(i);
    // The field list is the key. Changing fields 0 and 2 gives one statement with ?1 and ?2 for
    // the values and ?3 for the rowid, used again whenever just these two change. A failed
    // preparation leaves an empty handle, and the next call tries again.
    StatementHandle& prepared = updates_[fields];
    if (!prepared) {
        std::string assignments;
        for (std::size_t i = 0; i < fields.size(); ++i)
            assignments +=
                (i ? ", " : "") + tablefile::columnName(fields[i]) + " = ?" + std::to_string(i + 1);
        prepared = prepare("UPDATE records SET " + assignments + " WHERE rowid = ?" +
                           std::to_string(fields.size() + 1));
        if (!prepared)
            return kStatusIoError;
    }
    sqlite3_stmt* st = prepared.get();
    int param = 1;
    for (int f : fields) bindCell(st, param++, buf_[f], f);
    sqlite3_bind_int64(st, param, rowid_);
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    // The bindings point into buf_, whose cells are replaced as the cursor moves, so the kept
    // statement lets go of them.
    sqlite3_clear_bindings(st);
    if (rc != SQLITE_DONE)
        return kStatusIoError;
    // An UPDATE that matches no row is no error to SQLite; only the count of changes shows that
    // the record is gone.
    if (sqlite3_changes(db_.get()) == 0)
        return kStatusNoCurrentRecord;  // deleted meanwhile
    clearChanges();
    return kStatusOk;
}

// Removes the current record and moves to the one after it, so the status tells whether there is a
// next record. A new record that was not posted is only discarded.
int SqliteTable::Delete() {
    requireOpen();
    requireWritable();
    releaseSeek();
    if (pos_ != Position::Row) {
        if (pos_ == Position::Appending)
            pos_ = Position::None;
        return kStatusEnd;
    }
    // The stored key has to be in buf_ before the row is removed, since moveAfterCurrent finds the
    // follower by that key and the old rowid.
    if (live_) {
        materialize();
    } else if ((dirty_ || !loaded_) && !reloadStored()) {
        pos_ = Position::End;  // deleted meanwhile, before anything of it was read
        return kStatusEnd;
    }
    sqlite3_bind_int64(remove_.get(), 1, rowid_);
    int rc = sqlite3_step(remove_.get());
    sqlite3_reset(remove_.get());
    if (rc != SQLITE_DONE)
        fail(std::string("Cannot delete the record: ") + sqlite3_errmsg(db_.get()));
    return moveAfterCurrent();
}

// ---------------------------------------------------------------- indexes and seeks

bool SqliteTable::parseIndexExpression(const std::string& expression,
                                       std::vector<int>& fields) const {
    fields.clear();
    std::size_t start = 0;
    while (true) {
        // Without another "+" the length passed to substr is npos, which takes the rest of the
        // expression.
        std::size_t plus = expression.find('+', start);
        std::string part =
            expression.substr(start, plus == std::string::npos ? plus : plus - start);
        // The part as written first ("Datum " keeps its blank), then without the
        // blanks around "+", then any field whose name equals it without blanks.
        int found = exactNames_.find(part);
        if (found < 0) {
            if (auto it = foldedNames_.find(velorin::foldCase(part)); it != foldedNames_.end())
                found = it->second;
        }
        std::string trimmed = velorin::foldCase(trimBlanks(part));
        if (found < 0) {
            if (auto it = foldedNames_.find(trimmed); it != foldedNames_.end())
                found = it->second;
        }
        for (int i = 0; found < 0 && i < static_cast<int>(schema_.size()); ++i)
            if (velorin::foldCase(trimBlanks(schema_[i].name)) == trimmed)
                found = i;
        // An empty part, as in "A++B" or in an empty expression, makes the whole expression
        // invalid. The fields collected so far are then of no use to the caller.
        if (found < 0 || trimmed.empty())
            return false;
        fields.push_back(found);
        if (plus == std::string::npos)
            break;
        start = plus + 1;
    }
    return !fields.empty();
}

SqliteTable::IndexPlan* SqliteTable::preparePlan(const std::vector<int>& fields, int& status) {
    // Plans stay until Close, so going back to an earlier order costs one lookup and prepares
    // nothing.
    if (auto it = plans_.find(fields); it != plans_.end())
        return it->second.get();
    std::string cols, orderBy, orderByDesc, name = "ix";
    for (int f : fields) {
        std::string col = tablefile::columnName(f);
        cols += (cols.empty() ? "" : ", ") + col;
        orderBy += col + ", ";
        orderByDesc += col + " DESC, ";
        // The order of the fields counts: fields 2 and 0 give "ix_2_0", which is another index
        // than "ix_0_2".
        name += "_" + std::to_string(f);
    }
    if (!fields.empty()) {
        // Indexes are kept in the file: created once, then every process uses them.
        std::string sql = "CREATE INDEX IF NOT EXISTS " + name + " ON records(" + cols + ")";
        int rc = sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, nullptr);
        // The mask reduces an extended result code to its primary one. A read-only file is
        // accepted without the index, because the queries below name their order themselves and
        // still return it, only with a sort.
        if (rc != SQLITE_OK && (rc & 0xFF) != SQLITE_READONLY) {
            status = kStatusIoError;
            return nullptr;
        }
    }
    auto plan = std::make_unique<IndexPlan>();
    plan->fields = fields;
    const std::string select = "SELECT " + columns_ + " FROM records ";
    // The rowid closes every order, so records with equal keys have a fixed sequence and a walk
    // neither skips nor repeats one of them.
    plan->first = prepare(select + "ORDER BY " + orderBy + "rowid");
    plan->last = prepare(select + "ORDER BY " + orderByDesc + "rowid DESC LIMIT 1");
    if (fields.empty()) {
        plan->after = prepare(select + "WHERE rowid > ?1 ORDER BY rowid");
    } else {
        std::string params, equal;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            std::string param = "?" + std::to_string(i + 1);
            params += (i ? ", " : "") + param;
            equal += tablefile::columnName(fields[i]) + " = " + param + " AND ";
        }
        // Row values compare field by field from the left: after the key (1, 5) come (1, 6) and
        // (2, 0), but not (1, 5) itself. Further records with that same key are left to afterSame.
        plan->after = prepare(select + "WHERE (" + cols + ") > (" + params + ") ORDER BY " +
                              orderBy + "rowid");
        plan->afterSame = prepare(select + "WHERE " + equal + "rowid > ?" +
                                  std::to_string(fields.size() + 1) + " ORDER BY rowid");
    }
    // One place for each number of leading keys, filled by seekKeys when a seek with that many
    // keys first occurs.
    plan->seek.resize(fields.size());
    if (!plan->first || !plan->last || !plan->after || (!fields.empty() && !plan->afterSame)) {
        status = kStatusIoError;
        return nullptr;
    }
    // Taken before the move into plans_; the plan itself stays at its address, so plan_ may keep
    // pointing to it.
    IndexPlan* result = plan.get();
    plans_.emplace(fields, std::move(plan));
    return result;
}

int SqliteTable::SetIndex(const std::string& expression) {
    requireOpen();
    std::vector<int> fields;
    // A bad expression leaves the active order and the current record as they were. plan_ likewise
    // changes only once the new plan is complete.
    if (!parseIndexExpression(expression, fields))
        return kStatusBadIndex;
    // The current record stays current; Next follows the new order from it. Its
    // statement is reset first: creating an index needs no reader on this connection.
    materialize();
    int status = kStatusOk;
    IndexPlan* plan = preparePlan(fields, status);
    if (!plan)
        return status;
    plan_ = plan;
    return kStatusOk;
}

// Finds the first record whose leading index fields equal the given keys; fewer keys than the
// index has fields are allowed. Wrong calls throw before the cursor is touched, but after that a
// seek that finds nothing leaves no current record.
int SqliteTable::seekKeys(const Variant* keys, std::size_t count) {
    requireOpen();
    const std::vector<int>& fields = plan_->fields;
    if (fields.empty())
        fail("Seek needs an index (SetIndex)");
    if (count == 0 || count > fields.size())
        fail("Seek with " + std::to_string(count) + " keys on an index of " +
             std::to_string(fields.size()) + " fields");
    dropLive();
    pos_ = Position::None;
    // The running statement keeps reading its bound keys: they live in seekCells_.
    std::vector<Cell>& cells = seekCells_;
    cells.clear();
    try {
        for (std::size_t i = 0; i < count; ++i) cells.push_back(toCell(keys[i], fields[i], false));
    } catch (const VariantConversionError&) {
        return kStatusKeyNotFound;  // a key that the field cannot hold matches nothing
    }
    StatementHandle& prepared = plan_->seek[count - 1];
    if (!prepared) {
        std::string cols, params, hit;
        // The query takes the first record at or above the keys, and the hit column tells whether
        // it really equals them. With key 5 and stored keys 3 and 7 it returns the record with 7
        // and a hit of 0, which counts as not found.
        for (std::size_t i = 0; i < count; ++i) {
            std::string col = tablefile::columnName(fields[i]);
            std::string param = "?" + std::to_string(i + 1);
            cols += (i ? ", " : "") + col;
            params += (i ? ", " : "") + param;
            hit += (i ? " AND " : "") + col + " = " + param;
        }
        std::string orderBy;
        for (int f : fields) orderBy += tablefile::columnName(f) + ", ";
        // The index alone answers it: the fields are read when they are asked for.
        prepared = prepare("SELECT rowid, (" + hit + ") FROM records WHERE (" + cols + ") >= (" +
                           params + ") ORDER BY " + orderBy + "rowid LIMIT 1");
        if (!prepared)
            fail(std::string("Cannot prepare a seek: ") + sqlite3_errmsg(db_.get()));
    }
    sqlite3_stmt* st = prepared.get();
    for (std::size_t i = 0; i < count; ++i)
        bindCell(st, static_cast<int>(i + 1), cells[i], fields[i]);
    // Unposted changes of the former record are discarded by a seek, also by one that finds
    // nothing.
    clearChanges();
    const int rc = sqlite3_step(st);
    const bool found = rc == SQLITE_ROW && sqlite3_column_int(st, 1) == 1;
    if (!found) {
        sqlite3_reset(st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            fail(std::string("Cannot read the table: ") + sqlite3_errmsg(db_.get()));
        return kStatusKeyNotFound;
    }
    rowid_ = sqlite3_column_int64(st, 0);
    // Not reset on purpose: the open statement keeps its read going until releaseSeek.
    heldSeek_ = st;
    pos_ = Position::Row;
    buf_.resize(schema_.size());
    // buf_ has its size but no values yet. Value therefore fetches single fields through
    // storedValue, and a move that needs the key reloads the row first.
    loaded_ = false;
    sought_ = true;
    return kStatusFound;
}

int SqliteTable::Seek(const Variant& key) {
    return seekKeys(&key, 1);
}

int SqliteTable::SeekTwo(const Variant& key1, const Variant& key2) {
    const Variant keys[2] = {key1, key2};
    return seekKeys(keys, 2);
}

int SqliteTable::SeekKeys(const std::vector<Variant>& keys) {
    return seekKeys(keys.data(), keys.size());
}

// ---------------------------------------------------------------- values

Variant SqliteTable::Value(const std::string& field) {
    int index = fieldIndex(field);
    // The source depends on the state: the running statement if there is one, then a single read
    // for a sought record's unchanged field, and otherwise the cell in buf_.
    if (pos_ == Position::Row && live_)
        return readValue(live_, index + 1, index);
    if (pos_ == Position::Row && !loaded_ && !changed_[index])
        return storedValue(index);
    if (pos_ == Position::Row || pos_ == Position::Appending)
        return cellValue(buf_[index], index);
    fail("No current record");
}

void SqliteTable::SetGuidField(const std::string& field, const Guid& guid) {
    int index = fieldIndex(field);
    FieldType type = schema_[index].type;
    if (type != FieldType::Guid && type != FieldType::Text && type != FieldType::Memo)
        fail("Field \"" + field + "\" cannot hold a GUID");
    // Goes through the text form, which toCell parses back for a Guid field and stores as it is in
    // a text field.
    SetFieldValue(field, Variant(guid.toString()));
}

std::string SqliteTable::GetGuidText(const std::string& field) {
    int index = fieldIndex(field);
    FieldType type = schema_[index].type;
    if (type != FieldType::Guid && type != FieldType::Text && type != FieldType::Memo)
        fail("Field \"" + field + "\" does not hold a GUID");
    std::string text = Value(field).toString();
    auto guid = Guid::parse(trimBlanks(text));
    // Text that is not a GUID, an empty one included, is reported as the null GUID and not as an
    // error.
    return guid ? guid->toString() : std::string(kNullGuidText);
}

// Brings the key to the spelling that SetGuidField writes, so that a seek on a text field can
// match it. Text that is not a GUID is passed on unchanged.
Variant SqliteTable::GuidKey(const std::string& guidText) {
    auto guid = Guid::parse(trimBlanks(guidText));
    return Variant(guid ? guid->toString() : guidText);
}

// ---------------------------------------------------------------- batches

void SqliteTable::BeginBatch() {
    requireOpen();
    // Batches are not counted: a second call does nothing, and the first CommitBatch ends the
    // batch for both.
    if (inBatch_)
        return;
    materialize();
    // IMMEDIATE takes the write lock now, so that reads inside the batch never
    // have to be upgraded to writes against another process's newer commit.
    if (sqlite3_exec(db_.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(std::string("Cannot start a batch: ") + sqlite3_errmsg(db_.get()));
    inBatch_ = true;
}

void SqliteTable::CommitBatch() {
    requireOpen();
    if (!inBatch_)
        return;
    // Ends the open reads and keeps the current record. If the commit then fails, inBatch_ is
    // still true, so the batch can be committed again or rolled back.
    materialize();
    if (sqlite3_exec(db_.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(std::string("Cannot commit a batch: ") + sqlite3_errmsg(db_.get()));
    inBatch_ = false;
}

void SqliteTable::RollbackBatch() noexcept {
    if (!db_ || !inBatch_)
        return;
    // The row is dropped and not saved, since the position is given up below anyway.
    dropLive();
    sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    inBatch_ = false;
    // The current record may be one the rollback took away.
    clearChanges();
    buf_.clear();
    pos_ = Position::None;
    loaded_ = true;
}

// ---------------------------------------------------------------- read snapshots

// A deferred transaction: the first read takes the snapshot and every seek
// after it reads from the same one, until COMMIT ends it. Inside a batch the
// batch's transaction already does that.
void SqliteTable::BeginRead() {
    requireOpen();
    // Ends the read of an earlier seek, so that its older moment is not carried into the new
    // snapshot.
    releaseSeek();
    // The count rises inside a batch too, so Post and Delete are refused there as well until
    // EndRead.
    if (reads_++ > 0 || inBatch_)
        return;
    if (sqlite3_exec(db_.get(), "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
        reads_ = 0;
        fail(std::string("Cannot start reading: ") + sqlite3_errmsg(db_.get()));
    }
}

void SqliteTable::EndRead() noexcept {
    // The order of the tests matters: a count of 0 is never lowered, and the count falls even
    // inside a batch. After two BeginRead calls the first EndRead goes from 2 to 1 and returns,
    // and the second reaches 0 and ends the transaction.
    if (reads_ == 0 || --reads_ > 0 || !db_ || inBatch_)
        return;
    // The current record stays current, read into memory first (as it was
    // in the snapshot).
    try {
        materialize();
        // A record found by a seek is not in memory yet. It is read while the transaction is still
        // open, and unposted changes are kept over the stored values.
        if (pos_ == Position::Row && !loaded_)
            loadRow(true);
    } catch (...) {
        // An exception may not leave this function, so the row is given up; the statements still
        // have to stop before the transaction ends.
        dropLive();
    }
    // If the commit fails, the rollback ends the transaction, so that a later BEGIN does not meet
    // one still open.
    if (sqlite3_exec(db_.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace money
