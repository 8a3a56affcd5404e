/*
 * Keeps a table in memory as packed strings, one per record in rows_, with a cursor cur_ and one
 * unpacked edit buffer. append() or edit() prepares the buffer, FieldRef::set() writes converted
 * values into it, and post() packs it into rows_, while cancel() drops it. Moving, searching,
 * sorting and filtering post a pending record first, so that rows_ is complete before it is
 * scanned. Reads go through a RowRef, which points to the buffer during an edit and to a packed
 * row otherwise. A filter hides rows without removing them, and cur_ equal to the row count means
 * no current record.
 */
#include "common/table/MemTable.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

#include "common/text/TextCase.h"

namespace velorin {

using detail::TableRow;

namespace {

// Makes the keys of index_. The constructor and findField must both use it, or names differing in
// letter case would no longer meet.
std::string lowerAscii(std::string_view name) {
    std::string key(name);
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + 32);
        }
    }
    return key;
}

// Byte length of the first `characters` UTF-8 characters of `text`.
std::size_t prefixBytes(std::string_view text, std::size_t characters) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character, so only the others are counted. For the
        // bytes C5 A0 65 and one character, C5 raises the count to 1, A0 is skipped, and 65 starts
        // the second character, so the result is 2. A cut there never splits a character.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (count == characters) {
                return i;
            }
            ++count;
        }
    }
    return text.size();
}

// A text cell's slot holds the offset into the row's text in its high 32 bits and the length in
// bytes in its low 32 bits: offset 5 and length 3 give 0x0000000500000003.
constexpr std::uint64_t kLengthMask = 0xFFFFFFFFu;

}  // namespace

// ---------------------------------------------------------------- Record

bool Record::isNull(std::size_t field) const {
    // Without a row every field is null, and this is answered before the index is checked.
    if (!row_.exists()) {
        return true;
    }
    if (field >= table_->fieldCount()) {
        throw TableError("Field index " + std::to_string(field) + " out of range");
    }
    return table_->cellIsNull(row_, field);
}
bool Record::isNull(std::string_view field) const {
    return isNull(table_->fieldIndex(field));
}

FieldValue Record::value(std::size_t field) const {
    if (field >= table_->fieldCount()) {
        throw TableError("Field index " + std::to_string(field) + " out of range");
    }
    // With no current record the value is null, so the typed reads below give "", 0 or false on an
    // empty table instead of throwing.
    return row_.exists() ? table_->cell(row_, field) : FieldValue{};
}
FieldValue Record::value(std::string_view field) const {
    return value(table_->fieldIndex(field));
}

std::string Record::asString(std::size_t f) const {
    return value(f).asString();
}
std::string Record::asString(std::string_view f) const {
    return value(f).asString();
}
std::string_view Record::text(std::size_t field) const {
    const FieldType type = table_->fieldDef(field).type;
    if (type != FieldType::String && type != FieldType::Memo) {
        throw TableError("Field " + table_->fieldDef(field).name + " is not a text");
    }
    // The view owns no characters: it refers to the packed row or to the edit buffer, and must be
    // used before that record is changed, moved or removed.
    return row_.exists() ? table_->cellText(row_, field) : std::string_view();
}
std::int32_t Record::asInteger(std::size_t f) const {
    return value(f).asInteger();
}
std::int32_t Record::asInteger(std::string_view f) const {
    return value(f).asInteger();
}
bool Record::asBoolean(std::size_t f) const {
    return value(f).asBoolean();
}
bool Record::asBoolean(std::string_view f) const {
    return value(f).asBoolean();
}
double Record::asFloat(std::size_t f) const {
    return value(f).asFloat();
}
double Record::asFloat(std::string_view f) const {
    return value(f).asFloat();
}

// ---------------------------------------------------------------- FieldRef

const FieldDef& FieldRef::def() const {
    return table_->fieldDef(index_);
}
bool FieldRef::isNull() const {
    // A FieldRef keeps only the table and a field index, so it follows the cursor: after next()
    // the same reference reads the new record, and during an edit it reads the values not yet
    // posted.
    return table_->current().isNull(index_);
}
FieldValue FieldRef::value() const {
    return table_->current().value(index_);
}
std::string FieldRef::asString() const {
    return value().asString();
}
std::int32_t FieldRef::asInteger() const {
    return value().asInteger();
}
bool FieldRef::asBoolean() const {
    return value().asBoolean();
}
double FieldRef::asFloat() const {
    return value().asFloat();
}

void FieldRef::set(const FieldValue& value) {
    // Outside these states the buffer may be empty or hold an old record, and a value written
    // there would never reach rows_.
    if (table_->state_ != MemTable::State::Edit && table_->state_ != MemTable::State::Insert) {
        throw TableError("Table " + table_->name_ + " is not in edit or insert mode");
    }
    table_->setCell(table_->buffer_, index_, value);
}

// ---------------------------------------------------------------- MemTable

MemTable::MemTable(TableLayout layout, std::string name)
    : name_(std::move(name)), layout_(std::move(layout)) {
    for (std::size_t i = 0; i < layout_.size(); ++i) {
        const FieldDef& f = layout_[i];
        if (f.name.empty() || f.name.size() > 255) {
            throw TableError("Field " + std::to_string(i + 1) + " has an invalid name");
        }
        // Catches type codes that were cast from a number without being a FieldType; the switches
        // on the type further down would treat them as doubles.
        if (fieldTypeName(f.type) == std::string_view("unknown")) {
            throw TableError("Field " + f.name + " has an unknown type");
        }
        // Only a string has a size, which setCell uses as its limit in characters; the other types
        // must carry 0.
        if (f.type == FieldType::String ? (f.size < 1 || f.size > 65535) : f.size != 0) {
            throw TableError("Field " + f.name + " has an invalid size");
        }
        // emplace refuses a key that is already present, so "Cislo" and "CISLO" in one layout
        // count as the same field.
        if (!index_.emplace(lowerAscii(f.name), i).second) {
            throw TableError("Field " + f.name + " is declared twice");
        }
    }
    // The writer depends on the number of fields, so it is made once the layout is accepted. The
    // table then starts open and without records; open() is needed only after close().
    writer_ = detail::PackedRecordWriter(layout_.size());
    state_ = State::Browse;
    cur_ = 0;
}

// Returns -1 for an unknown name, which copyRecordsFrom uses to skip a field; fieldIndex turns the
// same result into an exception.
int MemTable::findField(std::string_view name) const {
    auto it = index_.find(lowerAscii(name));
    return it == index_.end() ? -1 : static_cast<int>(it->second);
}

std::size_t MemTable::fieldIndex(std::string_view name) const {
    const int index = findField(name);
    if (index < 0) {
        throw TableError(std::string(name_.empty() ? "Table" : name_) + ": field '" +
                         std::string(name) + "' not found");
    }
    return static_cast<std::size_t>(index);
}

void MemTable::clearBuffer() {
    // One 64-bit slot per field comes first, then one null bit per field, rounded up to whole
    // words. 70 fields take 70 + (70 + 63) / 64 = 72 words, the last two holding the null bits.
    // All of those bits are set below, so a new record starts with every field null.
    buffer_.cells.assign(layout_.size() + (layout_.size() + 63) / 64, 0);
    for (std::size_t w = layout_.size(); w < buffer_.cells.size(); ++w) {
        buffer_.cells[w] = ~std::uint64_t{0};
    }
    buffer_.text.clear();
}

bool MemTable::cellIsNull(detail::RowRef row, std::size_t field) const {
    if (row.packed != nullptr) {
        return detail::PackedRecordReader(*row.packed, layout_.size()).isNull(field);
    }
    // Field 69 has bit 69 % 64 = 5 of its null word; a set bit means null, whatever the slot
    // contains.
    return (row.buffer->cells[nullWord(field)] >> (field % 64)) & 1u;
}

FieldValue MemTable::cell(detail::RowRef ref, std::size_t field) const {
    if (ref.packed != nullptr) {
        return detail::packedValue(layout_, *ref.packed, field);
    }
    const TableRow& row = *ref.buffer;
    if ((row.cells[nullWord(field)] >> (field % 64)) & 1u) {
        return {};
    }
    const std::uint64_t slot = row.cells[field];
    switch (layout_[field].type) {
        case FieldType::String:
        case FieldType::Memo:
            return FieldValue(std::string_view(row.text).substr(slot >> 32, slot & kLengthMask));
        case FieldType::Integer:
        case FieldType::AutoInc:
            // setCell stored the integer as 32 unsigned bits, so -1 lies in the slot as
            // 0x00000000FFFFFFFF; going back through uint32_t restores the sign.
            return FieldValue(static_cast<std::int32_t>(static_cast<std::uint32_t>(slot)));
        case FieldType::Boolean:
            return FieldValue(slot != 0);
        default:
            // Covers currency, float, date and date-time, whose slots hold the bits of a double
            // rather than a converted number.
            return FieldValue(std::bit_cast<double>(slot));
    }
}

// Gives the text without copying it, unlike cell(). The field must be a text field, since the slot
// is read as offset and length without a check of the type.
std::string_view MemTable::cellText(detail::RowRef ref, std::size_t field) const {
    if (ref.packed != nullptr) {
        detail::PackedRecordReader reader(*ref.packed, layout_.size());
        if (reader.isNull(field)) {
            return {};
        }
        // Packed values have no fixed place, so the reader has to be moved to the field before it
        // can read.
        reader.seek(layout_, field);
        return reader.readText();
    }
    const TableRow& row = *ref.buffer;
    if ((row.cells[nullWord(field)] >> (field % 64)) & 1u) {
        return {};
    }
    const std::uint64_t slot = row.cells[field];
    return std::string_view(row.text).substr(slot >> 32, slot & kLengthMask);
}

namespace {

void storeText(TableRow& row, std::size_t field, bool wasNull, std::string_view text) {
    std::uint64_t& slot = row.cells[field];
    // A text that fits into the old one's room overwrites it. With "Praha" stored, "Brno" reuses
    // the five bytes and sets the length to 4; a later "Praha" no longer fits into 4 and is
    // appended. A null cell has no usable room, so its slot is not consulted. The text must not
    // lie inside row.text, because memcpy does not allow overlapping ranges.
    if (!wasNull && (slot & kLengthMask) >= text.size()) {
        std::memcpy(row.text.data() + (slot >> 32), text.data(), text.size());
        slot = (slot & ~kLengthMask) | text.size();
        return;
    }
    // Offset and length must each fit into 32 bits of the slot, so the whole text area is limited
    // and not just the single text.
    if (row.text.size() + text.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw TableError("Text too long for one record");
    }
    // The bytes of a replaced text stay behind unused until pack() copies only the ranges that the
    // slots name.
    const std::uint64_t offset = row.text.size();
    row.text.append(text);
    slot = (offset << 32) | text.size();
}

}  // namespace

void MemTable::setCell(TableRow& row, std::size_t field, const FieldValue& value) const {
    std::uint64_t& nullBits = row.cells[nullWord(field)];
    const std::uint64_t bit = std::uint64_t{1} << (field % 64);
    // Only the bit changes; the slot keeps its old content, which is why storeText has to be told
    // that the cell was null.
    if (value.isNull()) {
        nullBits |= bit;
        return;
    }
    const bool wasNull = (nullBits & bit) != 0;
    const FieldDef& def = layout_[field];
    std::uint64_t& slot = row.cells[field];
    switch (def.type) {
        case FieldType::String: {
            std::string text = value.asString();
            // The size limit counts characters while resize counts bytes, hence the conversion;
            // longer text is cut silently.
            text.resize(prefixBytes(text, static_cast<std::size_t>(def.size)));
            storeText(row, field, wasNull, text);
            break;
        }
        case FieldType::Memo:
            storeText(row, field, wasNull, value.asString());
            break;
        case FieldType::Integer:
        case FieldType::AutoInc:
            // The cast to unsigned keeps the high half of the slot zero for negative numbers as
            // well.
            slot = static_cast<std::uint32_t>(value.asInteger());
            break;
        case FieldType::Boolean:
            slot = value.asBoolean() ? 1 : 0;
            break;
        case FieldType::Date:
            // Drops the time of day by cutting towards zero: 45000.75 is stored as 45000.
            slot = std::bit_cast<std::uint64_t>(std::trunc(value.asFloat()));
            break;
        default:
            slot = std::bit_cast<std::uint64_t>(value.asFloat());
            break;
    }
    // Cleared last: a conversion that throws above leaves the cell with its previous value and
    // null state.
    nullBits &= ~bit;
}

// Adds the fields in layout order and leaves null ones out. unpack() reads them back in the same
// order and with the same types, so the two switches must be changed together.
std::string MemTable::pack(const TableRow& row) {
    writer_.clear();
    for (std::size_t f = 0; f < layout_.size(); ++f) {
        if ((row.cells[nullWord(f)] >> (f % 64)) & 1u) {
            continue;
        }
        const std::uint64_t slot = row.cells[f];
        switch (layout_[f].type) {
            case FieldType::String:
            case FieldType::Memo:
                writer_.addText(f,
                                std::string_view(row.text).substr(slot >> 32, slot & kLengthMask));
                break;
            case FieldType::Integer:
            case FieldType::AutoInc:
                writer_.addInteger(f, static_cast<std::int32_t>(static_cast<std::uint32_t>(slot)));
                break;
            case FieldType::Boolean:
                writer_.addBoolean(f, slot != 0);
                break;
            default:
                writer_.addNumber(f, std::bit_cast<double>(slot));
                break;
        }
    }
    return writer_.finish();
}

void MemTable::unpack(const std::string& packed) {
    // Sets every field to null first, because the loop below skips null fields and only clears the
    // bit of those it reads.
    clearBuffer();
    detail::PackedRecordReader reader(packed, layout_.size());
    for (std::size_t f = 0; f < layout_.size(); ++f) {
        // Each read moves the reader on to the next stored value. A null field has none, so
        // reading for it would take the following field's value.
        if (reader.isNull(f)) {
            continue;
        }
        std::uint64_t& slot = buffer_.cells[f];
        switch (layout_[f].type) {
            case FieldType::String:
            case FieldType::Memo:
                // Passing true makes storeText append; the cleared slot describes no earlier text.
                storeText(buffer_, f, true, reader.readText());
                break;
            case FieldType::Integer:
            case FieldType::AutoInc:
                slot = static_cast<std::uint32_t>(reader.readInteger());
                break;
            case FieldType::Boolean:
                slot = reader.readBoolean() ? 1 : 0;
                break;
            default:
                slot = std::bit_cast<std::uint64_t>(reader.readNumber());
                break;
        }
        buffer_.cells[nullWord(f)] &= ~(std::uint64_t{1} << (f % 64));
    }
}

void MemTable::requireActive() const {
    if (state_ == State::Inactive) {
        throw TableError("Table " + name_ + " is not open");
    }
}

void MemTable::open() {
    // An open table keeps its records and cursor; calling open() again changes nothing.
    if (state_ == State::Inactive) {
        rows_.clear();
        state_ = State::Browse;
        cur_ = 0;
        eof_ = bof_ = true;
    }
}

void MemTable::close() {
    rows_.clear();
    rows_.shrink_to_fit();
    // The buffer loses even its null words here. That is allowed because append() and edit()
    // rebuild it through clearBuffer() before any cell is used.
    buffer_ = {};
    state_ = State::Inactive;
    cur_ = 0;
    eof_ = bof_ = true;
    nextAutoInc_ = 1;
}

void MemTable::emptyTable() {
    requireActive();
    rows_.clear();
    // A record being edited is discarded, not posted. The layout and the filter stay, and
    // automatic numbering starts again at 1.
    buffer_ = {};
    state_ = State::Browse;
    cur_ = 0;
    eof_ = bof_ = true;
    nextAutoInc_ = 1;
}

bool MemTable::visible(std::size_t row) const {
    // The filter is shown the stored row, never the edit buffer, so changes count only once they
    // are posted.
    return !filter_ || filter_(Record(*this, stored(row)));
}

std::size_t MemTable::recordCount() const {
    // Without a filter the count is immediate; with one, each call runs the filter over all rows.
    // A record still being inserted is not included.
    if (!filter_) {
        return rows_.size();
    }
    std::size_t count = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        count += visible(i) ? 1 : 0;
    }
    return count;
}

// Sets cur_ and eof_ but leaves bof_ to the caller. If no row from start on is visible, cur_
// becomes the row count, the mark for no current record.
void MemTable::moveToFirstVisibleFrom(std::size_t start) {
    for (std::size_t i = start; i < rows_.size(); ++i) {
        if (visible(i)) {
            cur_ = i;
            eof_ = false;
            return;
        }
    }
    cur_ = rows_.size();
    eof_ = true;
}

void MemTable::first() {
    requireActive();
    // Posting comes before the search, so a new record already takes part in it.
    if (state_ != State::Browse) {
        post();
    }
    moveToFirstVisibleFrom(0);
    bof_ = true;
}

void MemTable::last() {
    requireActive();
    if (state_ != State::Browse) {
        post();
    }
    bof_ = false;
    eof_ = true;
    // The index is tested and then lowered, so the loop runs from the last row down to 0 without
    // the unsigned counter wrapping.
    for (std::size_t i = rows_.size(); i-- > 0;) {
        if (visible(i)) {
            cur_ = i;
            return;
        }
    }
    // No visible row: both flags are set and there is no current record.
    cur_ = rows_.size();
    bof_ = true;
}

void MemTable::next() {
    requireActive();
    if (state_ != State::Browse) {
        post();
    }
    bof_ = false;
    if (cur_ >= rows_.size()) {
        eof_ = true;
        return;
    }
    // Hidden rows are skipped. From the last visible of three rows cur_ stays where it is and only
    // eof_ turns true, so a loop has to test eof_ and not a change of record.
    for (std::size_t i = cur_ + 1; i < rows_.size(); ++i) {
        if (visible(i)) {
            cur_ = i;
            eof_ = false;
            return;
        }
    }
    eof_ = true;  // stays on the last record, as the platform's tables do
}

void MemTable::prior() {
    requireActive();
    if (state_ != State::Browse) {
        post();
    }
    eof_ = false;
    if (cur_ >= rows_.size()) {
        bof_ = true;
        eof_ = true;
        return;
    }
    for (std::size_t i = cur_; i-- > 0;) {
        if (visible(i)) {
            cur_ = i;
            bof_ = false;
            return;
        }
    }
    // Nothing visible lies before the cursor, so it stays on its record and only bof_ tells the
    // caller.
    bof_ = true;
}

detail::RowRef MemTable::currentRow() const {
    // During an edit the buffer stands for the current record, so readers see the pending values
    // while rows_ still holds the old ones.
    if (state_ == State::Edit || state_ == State::Insert) {
        return {&buffer_, nullptr};
    }
    return cur_ < rows_.size() ? stored(cur_) : detail::RowRef{};
}

Record MemTable::current() const {
    return Record(*this, currentRow());
}

FieldRef MemTable::field(std::size_t index) {
    if (index >= layout_.size()) {
        throw TableError("Field index " + std::to_string(index) + " out of range");
    }
    return FieldRef(*this, index);
}

void MemTable::append() {
    requireActive();
    if (state_ != State::Browse) {
        post();
    }
    // cur_ is left alone until post(), so cancel() returns to the record that was current before.
    clearBuffer();
    state_ = State::Insert;
}

void MemTable::edit() {
    requireActive();
    // A pending edit or insert goes on with its values; unpacking again would overwrite them.
    if (state_ != State::Browse) {
        return;
    }
    // With no current record there is nothing to change, so editing begins a new one.
    if (cur_ >= rows_.size()) {
        append();
        return;
    }
    unpack(rows_[cur_]);
    state_ = State::Edit;
}

void MemTable::post() {
    requireActive();
    if (state_ == State::Browse) {
        return;
    }
    // Automatic numbers are given to new records only; posting an edit stores the field as it
    // stands in the buffer.
    if (state_ == State::Insert) {
        for (std::size_t f = 0; f < layout_.size(); ++f) {
            if (layout_[f].type != FieldType::AutoInc) {
                continue;
            }
            if (bufferIsNull(f)) {
                setCell(buffer_, f, FieldValue(nextAutoInc_));
            }
            const auto number = static_cast<std::int32_t>(buffer_.cells[f]);
            // A number supplied by the caller moves the counter too: with the counter at 5, a
            // posted 10 makes the next one 11, while a posted 3 leaves it at 5. The upper bound
            // keeps number + 1 from overflowing.
            if (number >= nextAutoInc_ && number < std::numeric_limits<std::int32_t>::max()) {
                nextAutoInc_ = number + 1;
            }
        }
        rows_.push_back(pack(buffer_));
        // New records go to the end of rows_, and the cursor moves there.
        cur_ = rows_.size() - 1;
    } else if (cur_ < rows_.size()) {
        rows_[cur_] = pack(buffer_);
    }
    // The buffer keeps its room for the next record; packing left no slack
    // in the stored one.
    state_ = State::Browse;
    eof_ = bof_ = false;
}

void MemTable::cancel() {
    // rows_ and cur_ were not touched by the edit, so dropping the buffer is enough to undo it.
    if (state_ == State::Edit || state_ == State::Insert) {
        buffer_ = {};
        state_ = State::Browse;
    }
}

void MemTable::deleteRecord() {
    requireActive();
    // A new record is not in rows_ yet, so deleting it only means giving it up; no stored row is
    // removed.
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    cancel();
    if (cur_ >= rows_.size()) {
        throw TableError("Cannot delete from the empty table " + name_);
    }
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(cur_));
    // After the erase this index holds the following record. Deleting B from A, B, C leaves cur_
    // at 1, now on C. Deleting C as well finds nothing from 1 on, and last() goes back to A.
    const std::size_t from = cur_;
    moveToFirstVisibleFrom(from);
    if (eof_) {
        last();
    }
    bof_ = false;
    // last() sets eof_ even when it lands on a record, so the flag is worked out again from the
    // cursor.
    eof_ = cur_ >= rows_.size();
}

namespace {

bool textMatches(std::string_view cell, std::string_view wanted, const LocateOptions& options) {
    if (options.ignoreCase) {
        const std::string a = foldCase(cell);
        const std::string b = foldCase(wanted);
        // Both texts are folded before comparing, so the prefix test does not depend on letter
        // case either. An empty wanted text is a prefix of every text.
        return options.partialKey ? a.starts_with(b) : a == b;
    }
    return options.partialKey ? cell.starts_with(wanted) : cell == wanted;
}

}  // namespace

bool MemTable::locate(const std::vector<std::string>& fields, const std::vector<FieldValue>& values,
                      LocateOptions options) {
    requireActive();
    if (fields.size() != values.size() || fields.empty()) {
        throw TableError("Locate needs one value per field");
    }
    std::vector<std::size_t> indexes;
    // Names are resolved before a pending record is posted, so an unknown field throws and leaves
    // the edit open.
    for (const auto& f : fields) {
        indexes.push_back(fieldIndex(f));
    }
    auto matches = [&](detail::RowRef row) {
        for (std::size_t k = 0; k < indexes.size(); ++k) {
            const std::size_t f = indexes[k];
            const FieldValue& wanted = values[k];
            const FieldValue have = cell(row, f);
            const FieldType type = layout_[f].type;
            if (wanted.isNull() || have.isNull()) {
                // An empty text finds a null text field, as in the platform's tables.
                const bool emptyText =
                    isTextType(type) && wanted.asString().empty() && have.asString().empty();
                // Two nulls match, and so do null and empty text in a text field. A null number
                // does not match a wanted 0, although it would read as 0.
                if (!(wanted.isNull() && have.isNull()) && !emptyText) {
                    return false;
                }
                continue;
            }
            // The field's type decides the comparison, not the wanted value's: the text "12" finds
            // 12 in an integer field. The search options affect text fields only.
            try {
                if (isTextType(type)) {
                    if (!textMatches(have.asString(), wanted.asString(), options)) {
                        return false;
                    }
                } else if (type == FieldType::Boolean) {
                    if (have.asBoolean() != wanted.asBoolean()) {
                        return false;
                    }
                } else if (type == FieldType::Integer || type == FieldType::AutoInc) {
                    if (have.asInteger() != wanted.asInteger()) {
                        return false;
                    }
                } else if (have.asFloat() != wanted.asFloat()) {
                    return false;
                }
            } catch (const TableError&) {
                return false;  // a value that does not convert matches nothing
            }
        }
        return true;
    };
    if (state_ != State::Browse) {
        post();
    }
    // The search always starts at the first row and takes the first match that the filter lets
    // through. Without a match the cursor and both flags stay as they are.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (matches(stored(i)) && visible(i)) {
            cur_ = i;
            eof_ = bof_ = false;
            return true;
        }
    }
    return false;
}

void MemTable::sort(const std::vector<std::string>& fields, SortOptions options) {
    requireActive();
    if (state_ != State::Browse) {
        post();
    }
    std::vector<std::size_t> indexes;
    for (const auto& f : fields) {
        indexes.push_back(fieldIndex(f));
    }
    // Folded texts are computed once per record, not once per comparison.
    std::vector<std::vector<std::string>> folded;
    if (options.ignoreCase) {
        folded.resize(rows_.size());
        for (std::size_t r = 0; r < rows_.size(); ++r) {
            for (std::size_t f : indexes) {
                // Fields that are not text get an empty entry, so that position k means the same
                // field in folded and in indexes.
                folded[r].push_back(isTextType(layout_[f].type)
                                        ? foldCase(cell(stored(r), f).asString())
                                        : std::string());
            }
        }
    }
    auto compare = [&](std::size_t a, std::size_t b) {
        for (std::size_t k = 0; k < indexes.size(); ++k) {
            const std::size_t f = indexes[k];
            const FieldValue va = cell(stored(a), f);
            const FieldValue vb = cell(stored(b), f);
            int order = 0;
            if (va.isNull() || vb.isNull()) {
                // Null sorts before any value. The descending option reverses this as well, which
                // puts nulls at the end.
                order = va.isNull() == vb.isNull() ? 0 : (va.isNull() ? -1 : 1);
            } else if (isTextType(layout_[f].type)) {
                const int c = options.ignoreCase ? folded[a][k].compare(folded[b][k])
                                                 : va.asString().compare(vb.asString());
                order = c < 0 ? -1 : (c > 0 ? 1 : 0);
            } else {
                const double x = va.asFloat();
                const double y = vb.asFloat();
                order = x < y ? -1 : (x > y ? 1 : 0);
            }
            if (order != 0) {
                return options.descending ? order > 0 : order < 0;
            }
        }
        // Records equal in all fields must compare as not less, as std::stable_sort requires; they
        // keep their earlier order, in descending sorts too.
        return false;
    };
    // Row numbers are sorted instead of the rows themselves, because compare reads rows_ and
    // folded by these numbers; both must stay in place until the order is known.
    std::vector<std::size_t> order(rows_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), compare);
    std::vector<std::string> sorted;
    sorted.reserve(rows_.size());
    for (std::size_t i : order) {
        // Moves each packed record, so its bytes need no copy. rows_ is unusable from here until
        // it is replaced below.
        sorted.push_back(std::move(rows_[i]));
    }
    rows_ = std::move(sorted);
    first();
}

void MemTable::setFilter(Filter filter) {
    requireActive();
    if (state_ != State::Browse) {
        post();
    }
    // The pending record is posted under the old filter, then the cursor goes to the first row the
    // new one shows. An empty filter shows all rows.
    filter_ = std::move(filter);
    first();
}

// The records refer to the rows inside this table, so they must be used before rows are added,
// deleted, sorted or cleared. A pending edit does not show in them.
std::vector<Record> MemTable::records() const {
    std::vector<Record> result;
    result.reserve(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (visible(i)) {
            result.emplace_back(*this, stored(i));
        }
    }
    return result;
}

void MemTable::copyRecordsFrom(const MemTable& source) {
    requireActive();
    if (state_ != State::Browse) {
        post();
    }
    std::vector<int> from(layout_.size());
    for (std::size_t f = 0; f < layout_.size(); ++f) {
        // Fields are paired by name, regardless of order and ASCII letter case. One that the
        // source lacks stays null, and an autoinc field among them is numbered by post().
        from[f] = source.findField(layout_[f].name);
    }
    for (std::size_t r = 0; r < source.rows_.size(); ++r) {
        // Only what the source's filter shows is copied, and from its stored rows: its cursor does
        // not move, and a record it is still editing comes with its old values.
        if (!source.visible(r)) {
            continue;
        }
        clearBuffer();
        state_ = State::Insert;
        try {
            for (std::size_t f = 0; f < layout_.size(); ++f) {
                if (from[f] >= 0) {
                    // setCell converts to this table's type and cuts strings to this table's size,
                    // so the two layouts may differ.
                    setCell(buffer_, f,
                            source.cell(source.stored(r), static_cast<std::size_t>(from[f])));
                }
            }
        } catch (...) {
            cancel();  // a value that does not convert: the records copied so far stay
            throw;
        }
        // Posts record by record, so autoinc numbers that came from the source also raise this
        // table's counter.
        post();
    }
    first();
}

}  // namespace velorin
