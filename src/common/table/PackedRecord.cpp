/*
 * Encodes a table record as one compact byte string and decodes fields from it. The writer gathers
 * null bits, group offsets and values in three separate buffers while fields are added in order,
 * and joins them once the total length, and with it the width of the offsets, is known. The reader
 * derives the same width from the record's length, jumps to the group of a field and skips the
 * non-null values before it. The bytes hold no types, so reading depends on the layout the record
 * was written with.
 */
#include "common/table/PackedRecord.h"

#include <bit>
#include <cassert>
#include <cstring>

#include "common/text/Codec.h"

namespace velorin::detail {

namespace {

// The longest record whose group starts fit in two bytes. Writer and reader both choose the width
// by this limit, so they must keep sharing it.
constexpr std::size_t kShortRecord = 0xFFFF;
constexpr std::size_t kKeptScratch = 64 << 10;

// Rounds up: 9 fields make 2 groups, 0 fields make none.
std::size_t groupsOf(std::size_t fieldCount) {
    return (fieldCount + kFieldsPerGroup - 1) / kFieldsPerGroup;
}

// Group 0 starts after the offsets, so only the others are stored.
std::size_t storedStarts(std::size_t fieldCount) {
    return fieldCount == 0 ? 0 : groupsOf(fieldCount) - 1;
}

// Little-endian; a plain copy where the machine is little-endian too.
void appendUnsigned(std::string& out, std::uint64_t value, std::size_t bytes) {
    // The low bytes come first in memory here, so the first `bytes` bytes of the value are the
    // ones wanted.
    if constexpr (std::endian::native == std::endian::little) {
        out.append(reinterpret_cast<const char*>(&value), bytes);
    } else {
        for (std::size_t b = 0; b < bytes; ++b) {
            out.push_back(static_cast<char>((value >> (8 * b)) & 0xFF));
        }
    }
}

// Two or four bytes, each width a fixed-size copy where the machine is
// little-endian too.
std::uint32_t unsignedAt(std::string_view bytes, std::size_t pos, std::size_t width) {
    if constexpr (std::endian::native == std::endian::little) {
        if (width == 2) {
            std::uint16_t value = 0;
            std::memcpy(&value, bytes.data() + pos, 2);
            return value;
        }
        std::uint32_t value = 0;
        std::memcpy(&value, bytes.data() + pos, 4);
        return value;
    } else {
        std::uint32_t value = 0;
        for (std::size_t b = width; b-- > 0;) {
            value = (value << 8) | static_cast<unsigned char>(bytes[pos + b]);
        }
        return value;
    }
}

// One byte for each seven bits begun: 127 takes one byte, 128 takes two, and 0 still takes one.
std::size_t varintBytes(std::uint64_t value) {
    std::size_t bytes = 1;
    while (value >= 0x80) {
        value >>= 7;
        ++bytes;
    }
    return bytes;
}

// Returns the position behind the last byte written. 300 goes out as 0xAC 0x02: its low seven bits
// with the continuation bit, then the 2 that is left.
char* putVarint(char* out, std::uint64_t value) {
    do {
        const auto low = static_cast<unsigned char>(value & 0x7F);
        value >>= 7;
        *out++ = static_cast<char>(value != 0 ? (low | 0x80) : low);
    } while (value != 0);
    return out;
}

std::size_t valueBytes(FieldType type) {
    return PackedRecordReader::valueBytes(type);
}

}  // namespace

// Nine integer fields give 2 bitmap bytes, 2 for the one stored group start and 9 * 4 for the
// values, 40 together.
std::size_t packedFixedBytes(const TableLayout& layout) {
    std::size_t bytes = (layout.size() + 7) / 8 + 2 * storedStarts(layout.size());
    for (const FieldDef& def : layout) {
        bytes += isTextType(def.type) ? 1 : valueBytes(def.type);  // a text's shortest length
    }
    return bytes;
}

// ---------------------------------------------------------------- writer

PackedRecordWriter::PackedRecordWriter(std::size_t fieldCount) : fieldCount_(fieldCount) {
    groupStarts_.reserve(groupsOf(fieldCount));
    clear();
}

void PackedRecordWriter::clear() {
    bitmap_.assign((fieldCount_ + 7) / 8, '\xFF');
    // Bits beyond the last field must be 0, as the table file requires: with 10 fields the second
    // byte becomes 0x03.
    if (fieldCount_ % 8 != 0) {
        bitmap_.back() = static_cast<char>((1u << (fieldCount_ % 8)) - 1);
    }
    groupStarts_.clear();
    values_.clear();
}

void PackedRecordWriter::start(std::size_t field) {
    assert(field < fieldCount_ && groupStarts_.size() <= field / kFieldsPerGroup + 1);
    // Groups passed over because their fields are null get the same start as the group that
    // follows. When field 17 comes right after field 3, groups 1 and 2 both start where its value
    // does.
    while (groupStarts_.size() <= field / kFieldsPerGroup) {
        groupStarts_.push_back(static_cast<std::uint32_t>(values_.size()));
    }
    bitmap_[field / 8] = static_cast<char>(bitmap_[field / 8] & ~(1u << (field % 8)));
}

void PackedRecordWriter::addInteger(std::size_t field, std::int32_t value) {
    start(field);
    appendUnsigned(values_, static_cast<std::uint32_t>(value), 4);
}

void PackedRecordWriter::addBoolean(std::size_t field, bool value) {
    start(field);
    values_.push_back(value ? '\1' : '\0');
}

void PackedRecordWriter::addNumber(std::size_t field, double value) {
    start(field);
    appendUnsigned(values_, std::bit_cast<std::uint64_t>(value), 8);
}

void PackedRecordWriter::addText(std::size_t field, std::string_view text) {
    start(field);
    std::uint64_t length = text.size();
    do {
        const auto low = static_cast<unsigned char>(length & 0x7F);
        length >>= 7;
        values_.push_back(static_cast<char>(length != 0 ? (low | 0x80) : low));
    } while (length != 0);
    values_.append(text);
}

void PackedRecordWriter::addWin1250Text(std::size_t field, std::string_view bytes) {
    start(field);
    // A windows-1250 byte takes at most three bytes in UTF-8: the text is
    // converted once, straight into place behind room for the longest length
    // it could have, and moved back only when its length is shorter to write.
    const std::size_t at = values_.size();
    const std::size_t room = varintBytes(std::uint64_t{bytes.size()} * 3);
    values_.resize(at + room + bytes.size() * 3);
    char* const text = values_.data() + at + room;
    const auto length = static_cast<std::size_t>(fromWin1250(bytes, text) - text);
    const std::size_t used = varintBytes(length);
    // For 50 bytes of ASCII the room is the two bytes that 150 would need, but the length 50 takes
    // one, so the text moves one byte to the left.
    if (used != room) {
        std::memmove(values_.data() + at + used, text, length);
    }
    putVarint(values_.data() + at, length);
    values_.resize(at + used + length);
}

// Past the two-byte limit each stored start grows by two bytes. That makes the record longer
// still, so the reader finds the same width from the length. With one stored start, 65,535 bytes
// stay as they are and 65,536 become 65,538.
std::size_t PackedRecordWriter::size() const {
    const std::size_t starts = storedStarts(fieldCount_);
    const std::size_t shortSize = bitmap_.size() + 2 * starts + values_.size();
    return shortSize <= kShortRecord ? shortSize : shortSize + 2 * starts;
}

std::string PackedRecordWriter::finish() {
    const std::size_t groups = groupsOf(fieldCount_);
    const std::size_t total = size();
    const std::size_t width = total <= kShortRecord ? 2 : 4;
    const std::size_t valuesStart = total - values_.size();
    // Trailing groups without a value start at the end of the values; the loop below needs an
    // entry for each group.
    while (groupStarts_.size() < groups) {
        groupStarts_.push_back(static_cast<std::uint32_t>(values_.size()));
    }
    std::string record;
    record.reserve(total);
    record.append(bitmap_);
    for (std::size_t g = 1; g < groups; ++g) {
        // The offsets were kept relative to the values, because where these begin depends on the
        // final width. Here they become relative to the record.
        appendUnsigned(record, valuesStart + groupStarts_[g], width);
    }
    record.append(values_);
    if (values_.capacity() > kKeptScratch) {
        std::string().swap(values_);  // a long record's room is not kept for the next
    }
    return record;
}

// ---------------------------------------------------------------- reader

PackedRecordReader::PackedRecordReader(std::string_view record, std::size_t fieldCount)
    : record_(record),
      fieldCount_(fieldCount),
      startWidth_(record.size() <= kShortRecord ? 2 : 4),
      valuesStart_((fieldCount + 7) / 8 + startWidth_ * storedStarts(fieldCount)),
      pos_(valuesStart_) {}

// Field 20 lies in group 2, whose start is the second one stored. Fields 16 to 19 are then
// skipped, the null ones without moving, as they hold no bytes.
void PackedRecordReader::seek(const TableLayout& layout, std::size_t field) {
    const std::size_t group = field / kFieldsPerGroup;
    pos_ = group == 0
               ? valuesStart_
               : static_cast<std::size_t>(unsignedAt(
                     record_, (fieldCount_ + 7) / 8 + startWidth_ * (group - 1), startWidth_));
    for (std::size_t f = group * kFieldsPerGroup; f < field; ++f) {
        if (!isNull(f)) {
            skip(layout[f].type);
        }
    }
}

FieldValue packedValue(const TableLayout& layout, std::string_view record, std::size_t field) {
    PackedRecordReader reader(record, layout.size());
    if (reader.isNull(field)) {
        return {};
    }
    reader.seek(layout, field);
    switch (layout[field].type) {
        case FieldType::String:
        case FieldType::Memo:
            return FieldValue(reader.readText());
        case FieldType::Integer:
        case FieldType::AutoInc:
            return FieldValue(reader.readInteger());
        case FieldType::Boolean:
            return FieldValue(reader.readBoolean());
        default:
            return FieldValue(reader.readNumber());
    }
}

}  // namespace velorin::detail
