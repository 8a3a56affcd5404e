// A plain in-memory model of the table engine: a vector of rows, sorted on
// demand by the same rules (key fields, then insertion order). The SQLite back end
// is checked against it operation by operation.
#pragma once

#include <algorithm>
#include <cstring>
#include <optional>

#include "accounting/TBFTable.h"
#include "common/text/TextCase.h"

namespace enginetest {

using namespace money;

// Keeps rows in a vector in insertion order and answers the engine's calls from a freshly sorted
// list of pointers, so no index has to be maintained. A cursor, made of a position state and a row
// id, tells which row is current; moving, seeking and deleting change it. Edits and new records
// gather in one buffer and reach the rows only through Post, while Value reads the buffer as long
// as it holds unposted data. SetIndex picks the key fields and must succeed before a seek, which
// otherwise throws; without an index the order is insertion order.
class ReferenceTable final : public TBFTable {
  public:
    explicit ReferenceTable(TableSchema schema) : schema_(std::move(schema)) {}

    // Nothing is loaded or released: the rows live as long as the object, so Close followed by
    // Open finds them unchanged.
    int Open(const std::string&) override { return kStatusOk; }
    void Close() override {}
    bool IsOpen() const override { return true; }

    int RecordCount() override { return static_cast<int>(rows_.size()); }

    int First() override { return firstOrLast(true); }
    int Last() override { return firstOrLast(false); }

    int Next() override {
        // Off a row there is nothing to step from. A record being appended is abandoned here, and
        // its buffer can no longer be posted.
        if (pos_ != Pos::Row) {
            if (pos_ == Pos::Appending)
                pos_ = Pos::None;
            return kStatusEnd;
        }
        // Steps from the stored values, not the buffer, so an unposted edit of a key field does
        // not shift the starting point. The edit itself is lost when another row is landed on.
        return moveAfter(stored(current_), current_);
    }

    void Append() override {
        buf_.clear();
        for (const FieldDef& f : schema_) buf_.push_back(defaultValue(f.type));
        pos_ = Pos::Appending;
    }

    void SetFieldValue(const std::string& field, const Variant& value) override {
        int i = index(field);
        if (pos_ != Pos::Row && pos_ != Pos::Appending)
            throw EngineError("no current record");
        Variant v = convert(value, i, true);
        // The first edit of a row copies its stored values, so that Post can write back the whole
        // row; later edits add to that copy. The conversion has already run, so a refused value
        // throws with the buffer and dirty_ as they were.
        if (pos_ == Pos::Row && !dirty_)
            buf_ = stored(current_);
        buf_[i] = v;
        if (pos_ == Pos::Row)
            dirty_ = true;
    }

    int Post() override {
        if (pos_ == Pos::Appending) {
            rows_.push_back({nextId_, buf_});
            current_ = nextId_++;
            pos_ = Pos::Row;
            dirty_ = false;
            return kStatusOk;
        }
        if (pos_ != Pos::Row)
            return kStatusNoCurrentRecord;
        // The row keeps its id and its place in rows_ even when key fields changed; only the next
        // sort sees the new key.
        if (dirty_)
            find(current_)->values = buf_;
        dirty_ = false;
        return kStatusOk;
    }

    int Delete() override {
        if (pos_ != Pos::Row) {
            if (pos_ == Pos::Appending)
                pos_ = Pos::None;
            return kStatusEnd;
        }
        // The key and id are copied before the erase because the row is gone when moveAfter looks
        // for its successor. With keys 1, 2, 3 and the cursor on 2, it lands on 3; deleting 3 then
        // ends in Pos::End, not on 1.
        std::vector<Variant> key = stored(current_);
        std::int64_t id = current_;
        rows_.erase(
            std::find_if(rows_.begin(), rows_.end(), [&](const Row& r) { return r.id == id; }));
        return moveAfter(key, id);
    }

    // Turns names joined by '+' into field numbers, the most significant first. The cursor stays
    // on its row, so a following Next continues from there in the new order.
    int SetIndex(const std::string& expression) override {
        std::vector<int> fields;
        std::size_t start = 0;
        while (true) {
            std::size_t plus = expression.find('+', start);
            std::string part =
                expression.substr(start, plus == std::string::npos ? plus : plus - start);
            std::string trimmed = velorin::foldCase(trim(part));
            int found = -1;
            // The name is tried with its blanks first, so a field whose name really begins or ends
            // with a blank can be told from one without it.
            for (int i = 0; i < static_cast<int>(schema_.size()); ++i)
                if (velorin::foldCase(schema_[i].name) == velorin::foldCase(part))
                    found = i;
            // Runs only when the first pass found nothing, and ignores blanks around both names.
            for (int i = 0; found < 0 && i < static_cast<int>(schema_.size()); ++i)
                if (velorin::foldCase(trim(schema_[i].name)) == trimmed)
                    found = i;
            // An empty part, as in "A+" or an empty expression, is refused too. Returning here
            // leaves the previous index in force, since index_ is assigned only after the last
            // part.
            if (found < 0 || trimmed.empty())
                return kStatusBadIndex;
            fields.push_back(found);
            if (plus == std::string::npos)
                break;
            start = plus + 1;
        }
        index_ = fields;
        return kStatusOk;
    }

    int Seek(const Variant& key) override { return seek({key}); }
    int SeekTwo(const Variant& a, const Variant& b) override { return seek({a, b}); }
    int SeekKeys(const std::vector<Variant>& keys) override { return seek(keys); }

    int FieldCount() override { return static_cast<int>(schema_.size()); }
    std::string FieldName(int i) override { return schema_.at(i).name; }

    void SetGuidField(const std::string& field, const Guid& guid) override {
        SetFieldValue(field, Variant(guid.toString()));
    }
    std::string GetGuidText(const std::string& field) override {
        auto g = Guid::parse(Value(field).toString());
        return g ? g->toString() : std::string(kNullGuidText);
    }
    // Text that does not parse goes through unchanged, which leaves the decision to the conversion
    // inside seek.
    Variant GuidKey(const std::string& text) override {
        auto g = Guid::parse(text);
        return g ? Variant(g->toString()) : Variant(text);
    }

    Variant Value(const std::string& field) override {
        int i = index(field);
        if (pos_ == Pos::Appending || (pos_ == Pos::Row && dirty_))
            return buf_[i];
        if (pos_ == Pos::Row)
            return stored(current_)[i];
        throw EngineError("no current record");
    }

    // Every row in natural order, for comparing whole tables.
    std::vector<std::vector<Variant>> allRows() const {
        std::vector<std::vector<Variant>> out;
        for (const Row& r : rows_) out.push_back(r.values);
        return out;
    }

  private:
    // None means no current record, as after a failed seek; End means a move ran past the last
    // row. Only Row makes current_ valid, and Appending means that buf_ holds a record not yet in
    // rows_.
    enum class Pos { None, Row, End, Appending };
    struct Row {
        std::int64_t id;
        std::vector<Variant> values;
    };

    static std::string trim(std::string s) {
        while (!s.empty() && s.front() == ' ') s.erase(s.begin());
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }

    // Gives a new record a typed value in each field, so that one posted without setting a field
    // can still be sorted and compared by it.
    static Variant defaultValue(FieldType type) {
        switch (type) {
            case FieldType::Text:
            case FieldType::Memo:
                return Variant("");
            case FieldType::Integer:
                return Variant(std::int64_t{0});
            case FieldType::Float:
                return Variant(0.0);
            case FieldType::Boolean:
                return Variant(false);
            case FieldType::Date:
                return Variant(DayNumber{0});
            case FieldType::Guid:
                return Variant(std::string(kNullGuidText));
        }
        return {};
    }

    // Brings a value to the form its field stores, so rows and search keys compare alike. `cut` is
    // true for storing and false for seeking: an overlong key keeps its full length and does not
    // match a row whose text was shortened.
    Variant convert(const Variant& v, int field, bool cut) const {
        const FieldDef& f = schema_[field];
        switch (f.type) {
            case FieldType::Text: {
                std::string s = v.toString();
                if (cut && f.size > 0) {
                    // count characters, cut at the size
                    int chars = 0;
                    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted.
                    // For size 2, "čaj" is the bytes C4 8D 61 6A: the characters start at 0, 2 and
                    // 3, the third start finds chars at 2, and the cut at 3 leaves "ča" with no
                    // split character.
                    for (std::size_t i = 0; i < s.size(); ++i)
                        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 &&
                            chars++ == f.size) {
                            s.resize(i);
                            break;
                        }
                }
                return Variant(s);
            }
            case FieldType::Memo:
                return Variant(v.toString());
            case FieldType::Integer:
                return Variant(static_cast<std::int64_t>(v.toInt()));
            case FieldType::Float:
                return Variant(v.toDouble());
            case FieldType::Boolean:
                return Variant(v.toBool());
            case FieldType::Date:
                return Variant(v.toDayNumber());
            case FieldType::Guid: {
                // Blank text counts as the null GUID. Anything else is parsed and written out
                // again, so different spellings of one GUID are stored as the same text.
                std::string s = trim(v.toString());
                if (s.empty())
                    return Variant(std::string(kNullGuidText));
                auto g = Guid::parse(s);
                if (!g)
                    throw VariantConversionError("not a GUID");
                return Variant(g->toString());
            }
        }
        return {};
    }

    int index(const std::string& name) const {
        for (int i = 0; i < static_cast<int>(schema_.size()); ++i)
            if (velorin::foldCase(schema_[i].name) == velorin::foldCase(name))
                return i;
        throw EngineError("unknown field " + name);
    }

    int compareField(const Variant& a, const Variant& b, int field) const {
        switch (schema_[field].type) {
            case FieldType::Text:
            case FieldType::Memo:
                return velorin::compareNoCase(a.toString(), b.toString());
            case FieldType::Guid: {
                // Stored as 16 bytes and compared byte by byte.
                auto ga = Guid::parse(a.toString()), gb = Guid::parse(b.toString());
                // Both sides must parse, as the results are used without a check. They do, because
                // values come from convert or defaultValue.
                int c = std::memcmp(ga->bytes.data(), gb->bytes.data(), 16);
                return c < 0 ? -1 : c > 0 ? 1 : 0;
            }
            default: {
                double x = a.toDouble(), y = b.toDouble();
                // As a number true is -1, which would sort it before false; negating both sides
                // puts false (0) before true (1).
                if (schema_[field].type == FieldType::Boolean)
                    x = -x, y = -y;  // true is 1 inside
                return x < y ? -1 : x > y ? 1 : 0;
            }
        }
    }

    // Compares the leading `n` key fields of `values` with `key`.
    int compareKey(const std::vector<Variant>& values, const std::vector<Variant>& key,
                   std::size_t n) const {
        // `key` is as wide as a row and is addressed by field number, not by key position. An `n`
        // below the index size compares a prefix, and n = 0 makes all rows equal.
        for (std::size_t k = 0; k < n; ++k) {
            int c = compareField(values[index_[k]], key[index_[k]], index_[k]);
            if (c)
                return c;
        }
        return 0;
    }

    // The pointers lead into rows_, so the list must not be kept across an append or a delete.
    std::vector<const Row*> sorted() const {
        std::vector<const Row*> order;
        for (const Row& r : rows_) order.push_back(&r);
        std::stable_sort(order.begin(), order.end(), [&](const Row* a, const Row* b) {
            return compareKey(a->values, b->values, index_.size()) < 0;
        });
        return order;  // stable: equal keys stay in insertion (id) order
    }

    Row* find(std::int64_t id) {
        for (Row& r : rows_)
            if (r.id == id)
                return &r;
        return nullptr;
    }
    // Returns a copy, which stays usable after the row is changed or erased. The id must exist, as
    // the result of find is not checked.
    std::vector<Variant> stored(std::int64_t id) { return find(id)->values; }

    void land(const Row* row) {
        current_ = row->id;
        pos_ = Pos::Row;
        dirty_ = false;
    }

    int firstOrLast(bool first) {
        auto order = sorted();
        if (order.empty()) {
            pos_ = Pos::None;
            return kStatusEnd;
        }
        land(first ? order.front() : order.back());
        return kStatusOk;
    }

    // Finds the first row after the pair (key, id) in index order. The id breaks ties: with rows
    // 1, 2 and 3 sharing a key, moving from id 2 skips 1 and 2 and lands on 3. The starting row
    // itself need not exist any more.
    int moveAfter(const std::vector<Variant>& key, std::int64_t id) {
        for (const Row* r : sorted()) {
            int c = compareKey(r->values, key, index_.size());
            if (c > 0 || (c == 0 && r->id > id)) {
                land(r);
                return kStatusOk;
            }
        }
        pos_ = Pos::End;
        return kStatusEnd;
    }

    int seek(const std::vector<Variant>& keys) {
        if (index_.empty())
            throw EngineError("no index");
        if (keys.empty() || keys.size() > index_.size())
            throw EngineError("bad key count");
        // Cleared before the keys are converted, so a seek that fails for any reason after this
        // leaves no current record.
        pos_ = Pos::None;
        std::vector<Variant> key(schema_.size());
        try {
            // Keys come in index order and may be fewer than the index fields. With the index
            // "Proces+Číslo", one key fills only the slot of Proces, and the search lands on the
            // lowest Číslo of that process.
            for (std::size_t k = 0; k < keys.size(); ++k)
                key[index_[k]] = convert(keys[k], index_[k], false);
        } catch (const VariantConversionError&) {
            return kStatusKeyNotFound;
        }
        for (const Row* r : sorted()) {
            if (compareKey(r->values, key, keys.size()) == 0) {
                land(r);
                return kStatusFound;
            }
        }
        return kStatusKeyNotFound;
    }

    TableSchema schema_;
    std::vector<Row> rows_;
    // Ids only grow and are not reused after a delete, so rows_ stays ordered by id and the tie
    // rule of moveAfter agrees with the stable sort.
    std::int64_t nextId_ = 1;
    std::vector<int> index_;
    Pos pos_ = Pos::None;
    std::int64_t current_ = 0;
    std::vector<Variant> buf_;
    // Means something only in Pos::Row, where it says that buf_ differs from the stored row. Both
    // ways into that state, land and Post, reset it.
    bool dirty_ = false;
};

}  // namespace enginetest
