// Writer and checking reader of the table file format; every length read from
// a file is held against the bytes that remain before anything is allocated.
#include "common/table/TableFile.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <istream>
#include <system_error>

#include "common/table/MemTable.h"
#include "common/table/TableFileReader.h"
#include "common/table/TableFileWriter.h"
#include "common/text/Codec.h"
#include "common/text/TextCase.h"

namespace velorin {

using detail::PackedRecordReader;
using detail::PackedRecordWriter;

namespace {

// Appends numbers low byte first by shifting, so the file comes out the same whatever the
// machine's byte order. It keeps a reference to the string, which must outlive it but may be
// emptied between calls, as encode() does.
class Writer {
  public:
    explicit Writer(std::string& out) : out_(out) {}
    void bytes(const void* data, std::size_t size) {
        out_.append(static_cast<const char*>(data), size);
    }
    void u8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void u16(std::uint16_t v) {
        const char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
        bytes(b, 2);
    }
    void u32(std::uint32_t v) {
        const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8),
                           static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
        bytes(b, 4);
    }
    // The low half goes first, which makes the eight bytes little-endian as a whole.
    void u64(std::uint64_t v) {
        u32(static_cast<std::uint32_t>(v));
        u32(static_cast<std::uint32_t>(v >> 32));
    }

  private:
    std::string& out_;
};

// Reads from bytes in memory or from a file through a window of about a
// megabyte, so that loading a large file allocates no file-sized buffer.
// remaining() counts to the end of the whole input; a view from take() is
// valid until the next take().
class Reader {
  public:
    // The whole input is the window here. A size that passes need() is therefore at hand already,
    // and neither refill() nor the null `in_` is reached.
    explicit Reader(std::string_view data) : data_(data), total_(data.size()) {}
    // Starts with an empty window, so the first take() reads from the stream. The stream must
    // stand at its beginning and outlive the reader.
    Reader(std::istream& in, std::uint64_t size) : in_(&in), total_(size) {}

    std::size_t remaining() const {
        return static_cast<std::size_t>(total_ - (windowStart_ + pos_));
    }
    std::uint64_t offset() const { return windowStart_ + pos_; }
    // Reading goes on at `offset` (at most the input's size): within the bytes
    // at hand it only moves, elsewhere the input is read from there, a small
    // window at a time, as reads that jump about take little of each window.
    void seek(std::uint64_t offset) {
        // A reader over memory ends here for each valid offset, since its window starts at 0 and
        // spans the input.
        if (offset >= windowStart_ && offset - windowStart_ <= data_.size()) {
            pos_ = static_cast<std::size_t>(offset - windowStart_);
            return;
        }
        // The state bits are reset first, as a stream marked failed refuses to seek. Dropping the
        // window makes the next take() refill from the new place with no unread bytes to carry
        // over.
        in_->clear();
        in_->seekg(static_cast<std::streamoff>(offset));
        windowStart_ = offset;
        pos_ = 0;
        data_ = {};
        window_ = kJumpWindow;
    }

    // What is being read, for messages; kept as pointers so that reading a
    // record costs no string building unless something is wrong.
    void setContext(const char* what, std::size_t record = 0, const std::string* field = nullptr) {
        // Record numbers count from 1 here and 0 means none. `field` is not copied, so the name
        // must stay alive while this context is in use.
        what_ = what;
        record_ = record;
        field_ = field;
    }
    std::string context() const {
        std::string text = what_;
        if (record_ != 0) {
            text += " " + std::to_string(record_);
        }
        if (field_ != nullptr) {
            text += " field " + *field_;
        }
        return text;
    }

    // Compares the size with what is left instead of adding it to the position, so a huge length
    // from a file cannot overflow the check.
    void need(std::size_t size) const {
        if (size > remaining()) {
            throw TableFileError("Table file is damaged: " + context() + " at byte " +
                                 std::to_string(windowStart_ + pos_) +
                                 " goes beyond the end of the file");
        }
    }
    std::string_view take(std::size_t size) {
        need(size);
        // A refill moves the bytes within the buffer or replaces it, which is what ends the life
        // of earlier views.
        if (size > data_.size() - pos_) {
            refill(size);
        }
        auto view = data_.substr(pos_, size);
        pos_ += size;
        return view;
    }
    std::uint8_t u8() { return static_cast<std::uint8_t>(take(1)[0]); }
    std::uint16_t u16() {
        auto b = take(2);
        // Through unsigned char, because a plain char of 0x80 or more may be negative and would
        // set the upper bits.
        return static_cast<std::uint16_t>(static_cast<unsigned char>(b[0]) |
                                          (static_cast<unsigned char>(b[1]) << 8));
    }
    std::uint32_t u32() {
        auto b = take(4);
        std::uint32_t v = 0;
        // From the highest byte down: the bytes 01 02 00 00 give 0x0201, that is 513.
        for (int i = 3; i >= 0; --i) {
            v = (v << 8) | static_cast<unsigned char>(b[i]);
        }
        return v;
    }
    std::uint64_t u64() {
        // Read in two statements, because the order of two calls within one expression is not
        // fixed.
        const std::uint64_t low = u32();
        const std::uint64_t high = u32();
        return low | (high << 32);
    }

  private:
    // Moves the unread bytes to the front and reads enough to hold `size`
    // (checked against the input's size before, so never more than remains).
    void refill(std::size_t size) {
        const std::size_t unread = data_.size() - pos_;
        // remaining() still counts the unread bytes here, so `want` covers them too. With 100
        // unread bytes and a window of 1,048,576, the read below asks for 1,048,476 new ones,
        // fewer near the end of the input.
        const std::size_t want = std::min<std::size_t>(std::max(window_, size), remaining());
        if (buffer_.size() < want) {
            // The unread bytes are in the old buffer: copy them before it goes.
            std::string bigger(want, '\0');
            if (unread != 0) {
                std::memcpy(bigger.data(), data_.data() + pos_, unread);
            }
            buffer_.swap(bigger);
        } else if (unread != 0) {  // an empty window has no data pointer to move from
            // memmove, as both ranges lie in the same buffer and can overlap.
            std::memmove(buffer_.data(), data_.data() + pos_, unread);
        }
        in_->read(buffer_.data() + unread, static_cast<std::streamsize>(want - unread));
        // The total size was fixed when the reader was made, so a read error or a file that has
        // become shorter since shows up here as a short count.
        if (static_cast<std::size_t>(in_->gcount()) != want - unread) {
            throw TableFileError("The table file cannot be read to its end");
        }
        // Moved after the read, since remaining() above depends on the old window and position.
        windowStart_ += pos_;
        pos_ = 0;
        data_ = std::string_view(buffer_.data(), want);
    }

    // After a jump the window keeps this size for the rest of the reading.
    static constexpr std::size_t kJumpWindow = 64u << 10;

    std::string_view data_;
    std::size_t pos_ = 0;
    std::size_t window_ = 1u << 20;
    std::istream* in_ = nullptr;
    std::string buffer_;
    std::uint64_t total_ = 0;
    std::uint64_t windowStart_ = 0;  // input offset of data_[0]
    const char* what_ = "the file";
    std::size_t record_ = 0;
    const std::string* field_ = nullptr;
};

struct Header {
    TableLayout layout;
    std::uint32_t recordCount = 0;
    std::int32_t nextAutoInc = 1;
};

// Leaves the reader at the first record. Each value is checked as it is read, but the list as a
// whole, duplicate names for instance, is not looked at here; decode() compares it with the
// table's list or builds a MemTable from it.
Header readHeader(Reader& in) {
    in.setContext("the file header");
    const auto magic = in.take(sizeof tablefile::kMagic);
    if (std::memcmp(magic.data(), tablefile::kMagic, sizeof tablefile::kMagic) != 0) {
        throw TableFileError("Not a table file (bad magic)");
    }
    const std::uint16_t version = in.u16();
    if (version != tablefile::kVersion) {
        throw TableFileError("Unsupported table file version " + std::to_string(version));
    }
    // header() writes the flags as 0, so a set bit stands for something this reader does not know.
    if (in.u16() != 0) {
        throw TableFileError("Table file is damaged: unknown header flags");
    }
    const std::uint32_t fieldCount = in.u32();
    if (fieldCount == 0 || fieldCount > tablefile::kMaxFields) {
        throw TableFileError("Table file is damaged: invalid field count " +
                             std::to_string(fieldCount));
    }
    Header header;
    header.recordCount = in.u32();
    header.nextAutoInc = static_cast<std::int32_t>(in.u32());
    // Each definition takes at least five bytes; checked before reserving.
    in.setContext("the field definitions");
    // The five bytes are the name's length, one letter, the type and two bytes of size. A count of
    // 10 with fewer than 50 bytes left is refused here.
    in.need(static_cast<std::size_t>(fieldCount) * 5);
    header.layout.reserve(fieldCount);
    for (std::uint32_t i = 0; i < fieldCount; ++i) {
        const std::string what = "field definition " + std::to_string(i + 1);
        in.setContext("field definition", i + 1);
        const std::uint8_t nameLength = in.u8();
        if (nameLength == 0) {
            throw TableFileError("Table file is damaged: " + what + " has an empty name");
        }
        FieldDef def;
        // Converted at once, because the next read may end the view.
        def.name = fromWin1250(in.take(nameLength));
        const std::uint8_t type = in.u8();
        if (type < static_cast<std::uint8_t>(FieldType::String) ||
            type > static_cast<std::uint8_t>(FieldType::AutoInc)) {
            throw TableFileError("Table file is damaged: field " + def.name +
                                 " has the unknown type " + std::to_string(type));
        }
        def.type = static_cast<FieldType>(type);
        def.size = in.u16();
        // A string field needs a size of at least 1; the other types must carry 0.
        if (def.type == FieldType::String ? def.size == 0 : def.size != 0) {
            throw TableFileError("Table file is damaged: field " + def.name +
                                 " has the invalid size " + std::to_string(def.size));
        }
        header.layout.push_back(std::move(def));
    }
    return header;
}

std::string prefixFor(const std::string& table) {
    return table.empty() ? std::string("The table file") : "The table file for " + table;
}

// Rounds down to whole mebibytes: 1,572,864 bytes are shown as 1 MiB.
std::string megabytes(std::size_t bytes) {
    return std::to_string(bytes >> 20) + " MiB";
}

// Fields are compared by position, so the same fields in another order do not match. The counts
// are compared first, which lets the loop index both lists.
void checkLayout(const TableLayout& declared, const TableLayout& file, const std::string& table) {
    const std::string prefix = prefixFor(table);
    if (declared.size() != file.size()) {
        throw TableFileError(prefix + " has " + std::to_string(file.size()) +
                             " fields, the table declares " + std::to_string(declared.size()));
    }
    for (std::size_t i = 0; i < declared.size(); ++i) {
        const FieldDef& d = declared[i];
        const FieldDef& f = file[i];
        if (!equalsAsciiNoCase(d.name, f.name) || d.type != f.type || d.size != f.size) {
            throw TableFileError(prefix + ": field " + std::to_string(i + 1) + " is \"" +
                                 describeField(f) + "\", the table declares \"" + describeField(d) +
                                 "\"");
        }
    }
}

}  // namespace

// Friend of MemTable: reads and writes its rows directly.
struct TableFileCodec {
    // Must mirror readHeader() value for value. The record count is a parameter because
    // TableFileWriter begins a file before it knows the count and fills it in at the end.
    static void header(Writer& w, const TableLayout& layout, std::size_t records,
                       std::int32_t nextAutoInc) {
        w.bytes(tablefile::kMagic, sizeof tablefile::kMagic);
        w.u16(tablefile::kVersion);
        w.u16(0);
        w.u32(static_cast<std::uint32_t>(layout.size()));
        if (records > 0xFFFFFFFFu) {
            throw TableFileError("Too many records to save");
        }
        w.u32(static_cast<std::uint32_t>(records));
        w.u32(static_cast<std::uint32_t>(nextAutoInc));
        for (const FieldDef& f : layout) {
            std::string name = toWin1250(f.name);
            // The length has one byte in the file. Cutting after the conversion cannot split a
            // letter, as windows-1250 uses one byte a character.
            name.resize(std::min<std::size_t>(name.size(), 255));
            w.u8(static_cast<std::uint8_t>(name.size()));
            w.bytes(name.data(), name.size());
            w.u8(static_cast<std::uint8_t>(f.type));
            w.u16(static_cast<std::uint16_t>(f.size));
        }
    }

    // One stored record as the file holds it; `converted` is scratch room.
    static void record(Writer& w, const TableLayout& layout, const std::string& packed,
                       std::string& converted) {
        const std::size_t n = layout.size();
        // A packed record starts with the file's null bitmap.
        PackedRecordReader row(packed, n);
        const std::string_view bitmap = row.bitmap();
        w.bytes(bitmap.data(), bitmap.size());
        for (std::size_t f = 0; f < n; ++f) {
            // A null field has no bytes behind the bitmap, neither in the packed record nor in the
            // file, so there is nothing to skip.
            if (row.isNull(f)) {
                continue;
            }
            switch (layout[f].type) {
                case FieldType::String:
                case FieldType::Memo: {
                    std::string_view text = row.readText();
                    // ASCII is the same in both encodings, so such text needs no conversion and no
                    // copy.
                    if (!isAscii(text)) {
                        converted = toWin1250(text);
                        text = converted;
                    }
                    if (layout[f].type == FieldType::String) {
                        // The size counts bytes as the file holds them, so the cut comes after the
                        // conversion: three letters of two UTF-8 bytes each fit a field of size 3.
                        // readRecord() refuses a string longer than its field.
                        text = text.substr(0, static_cast<std::size_t>(layout[f].size));
                        w.u16(static_cast<std::uint16_t>(text.size()));
                    } else {
                        w.u32(static_cast<std::uint32_t>(text.size()));
                    }
                    w.bytes(text.data(), text.size());
                    break;
                }
                default: {
                    // Numbers and booleans are kept as the file holds them.
                    const std::string_view value = row.readFixed(layout[f].type);
                    w.bytes(value.data(), value.size());
                    break;
                }
            }
        }
    }

    // Encodes the table; with `sink` the bytes go there a megabyte at a time
    // and the returned text is empty.
    static std::string encode(const MemTable& table, std::ostream* sink = nullptr) {
        // Takes the stored records whatever the filter hides. Changes that are still in the edit
        // buffer are not among them.
        const TableLayout& layout = table.layout_;
        const std::size_t n = layout.size();
        std::string out;
        constexpr std::size_t kFlushAt = 1u << 20;
        // An estimate that saves regrowing, not a limit: 1,000 records of 10 fields reserve 64 +
        // 1,000 * 76 = 76,064 bytes. With a sink, the extra 64 KiB leave space for the record that
        // passes the flush mark.
        out.reserve(sink != nullptr ? kFlushAt + (1u << 16)
                                    : 64 + table.rows_.size() * (n * 6 + 16));
        Writer w(out);
        header(w, layout, table.rows_.size(), table.nextAutoInc_);
        std::string converted;
        for (const std::string& packed : table.rows_) {
            // Checked before a record is added, so what the last ones leave goes out together with
            // the end mark. A failed write is kept in the stream's state, which the caller has to
            // test.
            if (sink != nullptr && out.size() >= kFlushAt) {
                sink->write(out.data(), static_cast<std::streamsize>(out.size()));
                out.clear();
            }
            record(w, layout, packed, converted);
        }
        w.bytes(tablefile::kEndMark, sizeof tablefile::kEndMark);
        if (sink != nullptr) {
            sink->write(out.data(), static_cast<std::streamsize>(out.size()));
            out.clear();
        }
        return out;
    }

    // Adds one packed record at the end of the table and makes it current.
    static void appendStored(MemTable& table, std::string packed) {
        // The bytes are stored without a look inside, so they must have been packed for this
        // table's field list.
        table.requireActive();
        if (table.state_ != MemTable::State::Browse) {
            throw TableError("A record is being edited while the table is read");
        }
        // The new record becomes current without asking the filter.
        table.rows_.push_back(std::move(packed));
        table.cur_ = table.rows_.size() - 1;
        table.eof_ = table.bof_ = false;
    }

    // Appends the table's stored records to `out` and drops them from the
    // table, which keeps its auto-increment numbering; the numbering to save.
    static std::int32_t takeRecords(MemTable& table, std::string& out, std::string& converted,
                                    std::size_t& taken) {
        table.requireActive();
        if (table.state_ != MemTable::State::Browse) {
            throw TableError("A record is being edited while the table is written");
        }
        Writer w(out);
        for (const std::string& packed : table.rows_) {
            record(w, table.layout_, packed, converted);
        }
        taken = table.rows_.size();
        // Done after the loop has encoded the records. The cursor at 0 equals the size of the
        // empty table and so means no current record. The numbering goes on, so records added
        // later do not repeat numbers already written.
        table.rows_.clear();
        table.cur_ = 0;
        table.eof_ = table.bof_ = true;
        return table.nextAutoInc_;
    }

    // Reads record r (0-based) into `record`; `chargeText` is told the size
    // of every text before it is converted.
    template <typename ChargeText>
    static void readRecord(Reader& in, const TableLayout& layout, std::uint32_t r,
                           PackedRecordWriter& record, std::string& nullBits,
                           std::int32_t& nextAutoInc, ChargeText chargeText) {
        const std::size_t n = layout.size();
        const std::size_t bitmapBytes = (n + 7) / 8;
        in.setContext("record", r + 1);
        auto what = [r] { return "record " + std::to_string(r + 1); };
        // The writer is used for one record after another, so the bits and values of the previous
        // one have to go first.
        record.clear();
        // Copied, because the reads that follow may end the view while the bits are still needed.
        nullBits = in.take(bitmapBytes);
        auto isNull = [&](std::size_t f) {
            return (static_cast<unsigned char>(nullBits[f / 8]) >> (f % 8)) & 1u;
        };
        // With 10 fields, bits 2 to 7 of the second byte belong to no field and must be 0.
        if (n % 8 != 0 && (static_cast<unsigned char>(nullBits[bitmapBytes - 1]) >> (n % 8)) != 0) {
            throw TableFileError("Table file is damaged: " + what() + " has stray null bits");
        }
        for (std::size_t f = 0; f < n; ++f) {
            if (isNull(f)) {
                continue;
            }
            const FieldDef& def = layout[f];
            in.setContext("record", r + 1, &def.name);
            switch (def.type) {
                case FieldType::String:
                case FieldType::Memo: {
                    // A string has a two-byte length in the file, a memo a four-byte one, as
                    // record() writes them.
                    const std::size_t length = def.type == FieldType::String ? in.u16() : in.u32();
                    if (def.type == FieldType::String &&
                        length > static_cast<std::size_t>(def.size)) {
                        throw TableFileError("Table file is damaged: " + what() + " field " +
                                             def.name + " is longer than its size");
                    }
                    // take() holds the length against the rest of the input and chargeText may
                    // throw, both before addWin1250Text() makes room for three bytes per raw byte.
                    // The view stays good until then, as nothing else is read in between.
                    const auto raw = in.take(length);
                    chargeText(raw.size());
                    record.addWin1250Text(f, raw);
                    // Group starts have at most four bytes, so values further into a record could
                    // not be addressed.
                    if (record.size() > 0xFFFFFFFFu) {
                        throw TableFileError("Table file is damaged: " + what() +
                                             " holds too much text");
                    }
                    break;
                }
                case FieldType::Integer:
                case FieldType::AutoInc: {
                    const auto number = static_cast<std::int32_t>(in.u32());
                    record.addInteger(f, number);
                    // Keeps the numbering above the numbers found in the records even when the
                    // header's value is lower: a 9 read while the next number is 5 makes it 10.
                    // The largest 32-bit number is passed over, as adding 1 would overflow.
                    if (def.type == FieldType::AutoInc && number >= nextAutoInc &&
                        number < 0x7FFFFFFF) {
                        nextAutoInc = number + 1;
                    }
                    break;
                }
                case FieldType::Boolean: {
                    const std::uint8_t v = in.u8();
                    if (v > 1) {
                        throw TableFileError("Table file is damaged: " + what() + " field " +
                                             def.name + " is not a boolean");
                    }
                    record.addBoolean(f, v != 0);
                    break;
                }
                default:
                    // Currency, float, date and date-time share the eight bytes of a double, which
                    // are carried over bit for bit.
                    record.addNumber(f, std::bit_cast<double>(in.u64()));
                    break;
            }
        }
    }

    // Decodes into `table`: with `ownLayout` the table takes the file's field
    // list, otherwise the file must match the table's. All or nothing.
    static void decode(Reader& in, MemTable& table, bool ownLayout,
                       const tablefile::ReadLimits& limits) {
        Header header = readHeader(in);
        if (ownLayout) {
            try {
                // Replaces the table before any record is read, so callers that ask for the file's
                // layout pass a new one. A TableError about the field list is turned below into
                // the error for a damaged file.
                table = MemTable(header.layout, table.name_);
            } catch (const TableFileError&) {
                throw;
            } catch (const TableError& e) {
                throw TableFileError(std::string("Table file is damaged: ") + e.what());
            }
        } else {
            checkLayout(table.layout_, header.layout, table.name_);
        }
        // Bound after the table may have been replaced, so that it refers to the final field list.
        const TableLayout& layout = table.layout_;
        const std::size_t n = layout.size();
        const std::size_t bitmapBytes = (n + 7) / 8;
        // Every record takes at least its null bitmap.
        if (header.recordCount > in.remaining() / bitmapBytes) {
            throw TableFileError("Table file is damaged: " + std::to_string(header.recordCount) +
                                 " records cannot fit in the file");
        }
        // A record of null fields takes one bit per field on disk but its
        // values' room in memory: what the records will cost at most before
        // their text is charged before they are allocated, and the rest of
        // each record as it is read.
        if (header.recordCount > limits.maxRecords) {
            throw TableFileTooLarge(prefixFor(table.name_) + " holds " +
                                        std::to_string(header.recordCount) +
                                        " records, more than the " +
                                        std::to_string(limits.maxRecords) + " a table may hold",
                                    false);
        }
        const std::size_t perRecord = tablefile::recordMemory(layout);
        // Divides instead of multiplying, so a large count cannot overflow. Passing this check
        // also means that the product below is at most maxMemoryBytes.
        if (header.recordCount > limits.maxMemoryBytes / perRecord) {
            throw TableFileTooLarge(prefixFor(table.name_) + " would need more than the " +
                                        megabytes(limits.maxMemoryBytes) +
                                        " of memory a table may use (" +
                                        std::to_string(header.recordCount) + " records)",
                                    false);
        }
        // The budget shared with the other tables of the file is charged the
        // same; what a refused load took stays taken, for the file is refused.
        auto sharedTooLarge = [&] {
            return TableFileTooLarge(prefixFor(table.name_) + " would take the tables read with " +
                                         "it past the " + megabytes(limits.shared->limit()) +
                                         " of memory they may use together",
                                     true);
        };
        const std::size_t chargedPerRecord = detail::packedFixedBytes(layout);
        // Stays at or below maxMemoryBytes through the check above and the one in charge(), so the
        // subtractions from that limit cannot wrap around.
        std::size_t charged = header.recordCount * perRecord;
        if (limits.shared != nullptr && !limits.shared->take(charged)) {
            throw sharedTooLarge();
        }
        // The records' own bytes go to the shared budget some 64 KiB at a
        // time, so that tables loaded on several threads seldom meet there.
        constexpr std::size_t kSharedStep = std::size_t{64} << 10;
        // Bytes counted in `charged` that have not been taken from the shared budget yet.
        std::size_t unshared = 0;
        auto share = [&] {
            if (limits.shared != nullptr && unshared != 0) {
                if (!limits.shared->take(unshared)) {
                    throw sharedTooLarge();
                }
                unshared = 0;
            }
        };
        auto room = [&] {
            const std::size_t own = limits.maxMemoryBytes - charged;
            if (limits.shared == nullptr) {
                return own;
            }
            const std::size_t left = limits.shared->room();
            // Bytes not yet reported are as good as spent, so they come off the shared room. The
            // comparison keeps the unsigned difference from going below zero.
            return std::min(own, left > unshared ? left - unshared : 0);
        };
        auto charge = [&](std::size_t bytes) {
            if (bytes > limits.maxMemoryBytes - charged) {
                throw TableFileTooLarge(prefixFor(table.name_) + " would need more than the " +
                                            megabytes(limits.maxMemoryBytes) +
                                            " of memory a table may use (its text)",
                                        false);
            }
            charged += bytes;
            unshared += bytes;
            // A lack in the shared budget may therefore show a little late, at the latest in the
            // share() call after the loop.
            if (unshared >= kSharedStep) {
                share();
            }
        };
        std::vector<std::string> rows;
        // The count has passed the checks against the file and the limits, and these string
        // handles are part of what recordMemory() charged.
        rows.reserve(header.recordCount);
        PackedRecordWriter record(n);
        std::string nullBits;
        // A header value below 1 is raised to 1, the first number a table gives out.
        std::int32_t nextAutoInc = header.nextAutoInc < 1 ? 1 : header.nextAutoInc;
        for (std::uint32_t r = 0; r < header.recordCount; ++r) {
            readRecord(in, layout, r, record, nullBits, nextAutoInc, [&](std::size_t raw) {
                // Converted text takes up to three bytes a character, and
                // growing the record may need twice that for a moment: what a
                // long memo may not exceed.
                if (raw > room() / 6) {
                    charge(raw * 6);
                }
            });
            // Measured before finish(), which may release the values and so change what size()
            // returns. Just the part beyond the advance charge counts: a record of 144 bytes
            // against 44 charged adds 100, and a shorter record gives nothing back.
            if (record.size() > chargedPerRecord) {
                charge(record.size() - chargedPerRecord);
            }
            rows.push_back(record.finish());
        }
        // Reports the last bytes that did not fill a step, before the table is touched.
        share();
        in.setContext("the end mark");
        const auto end = in.take(sizeof tablefile::kEndMark);
        if (std::memcmp(end.data(), tablefile::kEndMark, sizeof tablefile::kEndMark) != 0) {
            throw TableFileError("Table file is damaged: the end mark is missing");
        }
        // The end mark has to be the very end, so a header with too small a record count does not
        // pass as a shorter table.
        if (in.remaining() != 0) {
            throw TableFileError("Table file is damaged: unexpected data after the end mark");
        }
        // The checks that refuse a file are behind, so a table being loaded has kept its old
        // records up to here. first() comes last because it has to work on the new ones.
        table.rows_ = std::move(rows);
        table.buffer_ = {};
        table.state_ = MemTable::State::Browse;
        table.nextAutoInc_ = nextAutoInc;
        table.first();
    }
};

std::size_t tablefile::recordMemory(const TableLayout& layout) {
    // The record's handle in the table's vector, its packed bytes with every
    // non-text value present, and what the allocator adds to its block (a
    // header and the rounding up to sixteen bytes).
    constexpr std::size_t kAllocationOverhead = 24;
    // Ten integer fields pack into 2 + 2 + 40 = 44 bytes; where a std::string takes 32 bytes, that
    // makes 100 a record.
    return sizeof(std::string) + detail::packedFixedBytes(layout) + kAllocationOverhead;
}

// Reads no further than the field definitions, so the records behind them are neither needed nor
// checked.
TableLayout tablefile::readLayout(std::string_view bytes) {
    Reader in(bytes);
    return readHeader(in).layout;
}

namespace {

// A table file opened for reading, with its size for the reader's checks.
struct InputFile {
    std::ifstream stream;
    std::uint64_t size = 0;

    explicit InputFile(const std::filesystem::path& path) {
        std::error_code ec;
        // This size becomes the total that the reader holds lengths against. The error_code form
        // lets a missing file end in a TableFileError instead of a filesystem exception.
        size = std::filesystem::file_size(path, ec);
        if (ec) {
            throw TableFileError("Cannot open the table file " + path.string() + ": " +
                                 ec.message());
        }
        // Binary, so that line ends are not translated and stream offsets agree with the file
        // size.
        stream.open(path, std::ios::binary);
        if (!stream) {
            throw TableFileError("Cannot open the table file " + path.string());
        }
    }
};

// The text for a new exception that replaces the caught one, since the readers of bytes do not
// know the path.
std::string withFileName(const TableFileError& e, const std::filesystem::path& path) {
    return std::string(e.what()) + " (" + path.string() + ")";
}

}  // namespace

std::string MemTable::saveToBuffer() const {
    return TableFileCodec::encode(*this);
}

void MemTable::saveToFile(const std::filesystem::path& path) const {
    // Written beside the target and renamed over it, so that a failed save
    // leaves the previous file intact.
    std::filesystem::path temporary = path;
    temporary += ".part~";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out) {
            TableFileCodec::encode(*this, &out);
        }
        // Closing writes out what the stream still buffers, so its state is tested afterwards. The
        // one test also covers a failed open and the writes made in encode().
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            throw TableFileError("Cannot write the table file " + path.string());
        }
    }
    std::error_code ec;
    // The block above has ended, so the file is closed by now. Both names lie in the same
    // directory, and the rename replaces an existing file.
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        throw TableFileError("Cannot write the table file " + path.string());
    }
}

void MemTable::loadFromBuffer(std::string_view bytes, tablefile::ReadLimits limits) {
    // Loading fills a table that is already open and keeps its field list, so the state is checked
    // before a byte is read.
    requireActive();
    Reader in(bytes);
    TableFileCodec::decode(in, *this, false, limits);
}

void MemTable::loadFromFile(const std::filesystem::path& path, tablefile::ReadLimits limits) {
    requireActive();
    // Stands outside the try block because its messages name the path already.
    InputFile file(path);
    Reader in(file.stream, file.size);
    try {
        TableFileCodec::decode(in, *this, false, limits);
    } catch (const TableFileTooLarge& e) {
        // Thrown again as the same type with its flag, so the caller can still tell whether the
        // table's own limit or the shared budget ran out. This handler must precede the one for
        // TableFileError, which would catch it as well and lose both.
        throw TableFileTooLarge(withFileName(e, path), e.wholeBudget());
    } catch (const TableFileError& e) {
        throw TableFileError(withFileName(e, path));
    }
}

MemTable MemTable::fromBuffer(std::string_view bytes, tablefile::ReadLimits limits) {
    // Starts inactive and without fields; decode() gives it the file's field list. If decoding
    // throws, the half-built table goes away with it.
    MemTable table;
    Reader in(bytes);
    TableFileCodec::decode(in, table, true, limits);
    return table;
}

MemTable MemTable::fromFile(const std::filesystem::path& path, tablefile::ReadLimits limits) {
    // Declared before the reader, which keeps a pointer to its stream.
    InputFile file(path);
    Reader in(file.stream, file.size);
    MemTable table;
    try {
        TableFileCodec::decode(in, table, true, limits);
        return table;
    } catch (const TableFileTooLarge& e) {
        throw TableFileTooLarge(withFileName(e, path), e.wholeBudget());
    } catch (const TableFileError& e) {
        throw TableFileError(withFileName(e, path));
    }
}

}  // namespace velorin

namespace velorin {

namespace {

// Bytes gathered before they go to the file.
constexpr std::size_t kWriteChunk = std::size_t{1} << 20;
// Where the header keeps the record count and the next auto-increment value.
constexpr std::streamoff kRecordCountOffset = 16;

}  // namespace

TableFileWriter::TableFileWriter(const std::filesystem::path& path, const TableLayout& layout)
    : path_(path), layout_(layout) {
    temporary_ = path;
    temporary_ += ".part~";
    out_.open(temporary_, std::ios::binary | std::ios::trunc);
    if (!out_) {
        throw TableFileError("Cannot write the table file " + path_.string());
    }
    // The header starts with 0 records and 1 as the next number, since neither is known yet;
    // finish() writes the real values over them. It waits in pending_ until the first flush.
    Writer w(pending_);
    TableFileCodec::header(w, layout_, 0, 1);
}

TableFileWriter::~TableFileWriter() {
    // Reached when finish() was not called or has thrown: the temporary file goes and whatever
    // stood at path_ stays as it was. The stream is closed first, as some systems refuse to remove
    // an open file.
    if (!finished_) {
        out_.close();
        std::error_code ignored;
        std::filesystem::remove(temporary_, ignored);
    }
}

// Empties the caller's table into the pending bytes, so one small table can be filled and written
// again and again without the whole data being in memory.
void TableFileWriter::write(MemTable& buffer) {
    if (finished_) {
        throw TableFileError("The table file " + path_.string() + " is finished already");
    }
    // The file has a single header, so records packed for another field list could not be read
    // back.
    if (buffer.layout() != layout_) {
        throw TableFileError("The table written to " + path_.string() + " has another field list");
    }
    std::size_t count = 0;
    // The numbering of the table written last is what finish() puts into the header. A table keeps
    // its numbering when its records are taken, so with one table refilled each time the value
    // carries on from batch to batch.
    nextAutoInc_ = TableFileCodec::takeRecords(buffer, pending_, converted_, count);
    records_ += count;
    if (records_ > 0xFFFFFFFFu) {
        throw TableFileError("Too many records to save");
    }
    // Smaller batches gather until a megabyte is reached; what is left goes out in finish().
    if (pending_.size() >= kWriteChunk) {
        flush();
    }
}

void TableFileWriter::flush() {
    out_.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
    pending_.clear();
    // The stream stays in its failed state, so a later flush or finish() reports the failure too.
    if (!out_) {
        throw TableFileError("Cannot write the table file " + path_.string());
    }
}

void TableFileWriter::finish() {
    // A second call does nothing.
    if (finished_) {
        return;
    }
    Writer(pending_).bytes(tablefile::kEndMark, sizeof tablefile::kEndMark);
    // Comes before the seek below, because the header itself may still be waiting in pending_ and
    // must be in the file before part of it is overwritten.
    flush();
    std::string counts;
    Writer w(counts);
    w.u32(static_cast<std::uint32_t>(records_));
    w.u32(static_cast<std::uint32_t>(nextAutoInc_));
    // The count and the next number lie side by side in the header, so one write of eight bytes
    // replaces both. The length does not change and nothing behind them moves.
    out_.seekp(kRecordCountOffset);
    out_.write(counts.data(), static_cast<std::streamsize>(counts.size()));
    out_.close();
    // Tested after closing, which covers the seek, the write and the bytes the stream still held.
    if (!out_) {
        throw TableFileError("Cannot write the table file " + path_.string());
    }
    std::error_code ec;
    std::filesystem::rename(temporary_, path_, ec);
    if (ec) {
        throw TableFileError("Cannot write the table file " + path_.string());
    }
    // Set last, so that after a failure in any step above the destructor still removes the
    // temporary file.
    finished_ = true;
}

}  // namespace velorin

namespace velorin {

// What a TableFileReader keeps between calls. The order of the members matters: `in` is built from
// the stream and size of `file`, and both stay at one address because the state lives on the heap.
struct TableFileReader::State {
    std::filesystem::path path;
    InputFile file;
    Reader in;
    TableLayout layout;
    std::string table;
    tablefile::ReadLimits limits;
    std::uint32_t records = 0;
    std::uint32_t read = 0;
    // Offset of the first record, the lowest one that seek() accepts.
    std::uint64_t firstRecord = 0;
    // Set once the end mark has been checked; next() then returns false without reading.
    bool ended = false;
    std::int32_t nextAutoInc = 1;
    detail::PackedRecordWriter record;
    std::string nullBits;

    State(const std::filesystem::path& p, const TableLayout& l, const std::string& t,
          tablefile::ReadLimits lim)
        : path(p),
          file(p),
          in(file.stream, file.size),
          layout(l),
          table(t),
          limits(lim),
          record(l.size()) {}
};

TableFileReader::TableFileReader(const std::filesystem::path& path, const TableLayout& layout,
                                 const std::string& table, tablefile::ReadLimits limits)
    : state_(std::make_unique<State>(path, layout, table, limits)) {
    State& s = *state_;
    try {
        // The same checks as in decode(), made before a record is read. No memory is charged for
        // the count, since next() hands over one record at a time and the caller decides how many
        // to keep.
        const Header header = readHeader(s.in);
        checkLayout(layout, header.layout, table);
        const std::size_t bitmapBytes = (layout.size() + 7) / 8;
        if (header.recordCount > s.in.remaining() / bitmapBytes) {
            throw TableFileError("Table file is damaged: " + std::to_string(header.recordCount) +
                                 " records cannot fit in the file");
        }
        if (header.recordCount > limits.maxRecords) {
            throw TableFileError(prefixFor(table) + " holds " + std::to_string(header.recordCount) +
                                 " records, more than the " + std::to_string(limits.maxRecords) +
                                 " a table may hold");
        }
        s.records = header.recordCount;
        s.nextAutoInc = header.nextAutoInc < 1 ? 1 : header.nextAutoInc;
        // readHeader() has stopped right behind the last field definition, so this is where the
        // records begin.
        s.firstRecord = s.in.offset();
    } catch (const TableFileError& e) {
        throw TableFileError(withFileName(e, path));
    }
}

// Defined here because the unique_ptr needs the complete State to delete it.
TableFileReader::~TableFileReader() = default;

TableLayout TableFileReader::fileLayout(const std::filesystem::path& path) {
    InputFile file(path);
    Reader in(file.stream, file.size);
    try {
        TableLayout layout = readHeader(in).layout;
        try {
            // Built just to have the constructor check the field list, then dropped. Its
            // TableError is reported as a damaged file, with the path added by the outer handler.
            const MemTable check(layout);
        } catch (const TableFileError&) {
            throw;
        } catch (const TableError& e) {
            throw TableFileError(std::string("Table file is damaged: ") + e.what());
        }
        return layout;
    } catch (const TableFileError& e) {
        throw TableFileError(withFileName(e, path));
    }
}

const TableLayout& TableFileReader::layout() const {
    return state_->layout;
}

std::size_t TableFileReader::recordCount() const {
    return state_->records;
}

std::size_t TableFileReader::recordsRead() const {
    return state_->read;
}

TableFileReader::Position TableFileReader::position() const {
    // The offset of the next record together with the number of records before it. seek() needs
    // both, since records differ in length and one cannot be worked out from the other.
    return {state_->in.offset(), state_->read};
}

void TableFileReader::seek(Position position) {
    State& s = *state_;
    // A record number equal to the count is accepted: it stands behind the last record, where
    // next() goes on to check the end mark. The ranges alone are checked, so the pair has to be
    // one that position() gave for this file.
    if (position.record > s.records || position.offset > s.file.size ||
        position.offset < s.firstRecord) {
        throw TableFileError("No record " + std::to_string(position.record) + " at byte " +
                             std::to_string(position.offset) + " in " + s.path.string());
    }
    s.in.seek(position.offset);
    s.read = static_cast<std::uint32_t>(position.record);
    // Lets next() read again after the end had been reached.
    s.ended = false;
}

bool TableFileReader::next(MemTable& buffer) {
    State& s = *state_;
    if (s.ended) {
        return false;
    }
    // The record is stored in the buffer as packed bytes, which make sense just with the same
    // field list.
    if (buffer.layout() != s.layout) {
        throw TableFileError("The table read from " + s.path.string() + " has another field list");
    }
    try {
        // The end mark is checked by the call after the last record, so a caller has to read on
        // until false to know that the file is complete.
        if (s.read == s.records) {
            s.in.setContext("the end mark");
            const auto end = s.in.take(sizeof tablefile::kEndMark);
            if (std::memcmp(end.data(), tablefile::kEndMark, sizeof tablefile::kEndMark) != 0) {
                throw TableFileError("Table file is damaged: the end mark is missing");
            }
            if (s.in.remaining() != 0) {
                throw TableFileError("Table file is damaged: unexpected data after the end mark");
            }
            s.ended = true;
            return false;
        }
        TableFileCodec::readRecord(
            s.in, s.layout, s.read, s.record, s.nullBits, s.nextAutoInc, [&](std::size_t raw) {
                // The bound is the one decode() uses, six bytes for each raw byte, but taken
                // against the whole limit for each text, as records read earlier are not counted.
                // With a limit of 6,000 bytes a text may have 1,000.
                if (raw > s.limits.maxMemoryBytes / 6) {
                    throw TableFileError(prefixFor(s.table) + " would need more than the " +
                                         megabytes(s.limits.maxMemoryBytes) +
                                         " of memory a table may use (its text)");
                }
            });
        // Adds to what the buffer already holds and makes the new record current; emptying the
        // buffer is up to the caller.
        TableFileCodec::appendStored(buffer, s.record.finish());
        ++s.read;
        return true;
    } catch (const TableFileError& e) {
        throw TableFileError(withFileName(e, s.path));
    }
}

}  // namespace velorin
