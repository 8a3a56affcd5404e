// The compact form in which a MemTable keeps its stored records: one block of
// bytes a record, close to its size in a table file, instead of a slot per
// field. A record is decoded field by field as it is read.
//
// Layout of one record of n fields (G = ceil(n / 8) groups of eight fields):
//   null bitmap     ceil(n / 8) bytes, bit f % 8 of byte f / 8 set = field f
//                   is null (as in the table file; unused high bits 0)
//   group starts    G - 1 offsets from the record's start of the first value
//                   of groups 1 to G - 1: two bytes each, or four when the
//                   record is longer than 65,535 bytes; group 0 starts
//                   right after them
//   values          every non-null field in field order: integer and
//                   auto-increment 4 bytes, boolean 1, currency, float, date
//                   and date-time 8 (the double's bits), string and memo
//                   their UTF-8 length as a varint (seven bits a byte, low
//                   bits first) and the bytes
// All numbers little-endian. Reaching a field costs at most seven skips.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/table/FieldValue.h"

namespace velorin::detail {

inline constexpr std::size_t kFieldsPerGroup = 8;

// Bytes a record of this field list takes at most before its text: bitmap,
// two-byte group starts, every non-text value and one length byte per text.
std::size_t packedFixedBytes(const TableLayout& layout);

// Builds one record. Values are added in field order; a field not added is
// null. finish() returns the record in a block of its exact size.
class PackedRecordWriter {
  public:
    explicit PackedRecordWriter(std::size_t fieldCount);

    // Starts a new record (every field null).
    void clear();
    void addInteger(std::size_t field, std::int32_t value);
    void addBoolean(std::size_t field, bool value);
    void addNumber(std::size_t field, double value);
    void addText(std::size_t field, std::string_view text);
    // The same for windows-1250 bytes, converted to UTF-8 as they are added.
    void addWin1250Text(std::size_t field, std::string_view bytes);
    // Bytes of the finished record.
    std::size_t size() const;
    std::string finish();

  private:
    void start(std::size_t field);

    std::size_t fieldCount_;
    std::string bitmap_;
    std::vector<std::uint32_t> groupStarts_;  // offset in values_ of each group begun
    std::string values_;
};

// Reads one record. The view must stay valid while it is read.
class PackedRecordReader {
  public:
    PackedRecordReader(std::string_view record, std::size_t fieldCount);

    bool isNull(std::size_t field) const {
        return (static_cast<unsigned char>(record_[field / 8]) >> (field % 8)) & 1u;
    }
    // The null bitmap as the table file writes it.
    std::string_view bitmap() const { return record_.substr(0, (fieldCount_ + 7) / 8); }

    // Positions at the value of `field`, which must not be null.
    void seek(const TableLayout& layout, std::size_t field);

    // Each reads the value at the position and moves past it; values are
    // read in field order, null fields skipped by the caller.
    std::int32_t readInteger() {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(readUnsigned(4)));
    }
    bool readBoolean() { return record_[pos_++] != '\0'; }
    double readNumber() { return std::bit_cast<double>(readUnsigned(8)); }
    std::string_view readText() {
        std::uint64_t length = 0;
        for (unsigned shift = 0;; shift += 7) {
            const auto byte = static_cast<unsigned char>(record_[pos_++]);
            length |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) {
                break;
            }
        }
        const std::string_view text(record_.data() + pos_, static_cast<std::size_t>(length));
        pos_ += text.size();
        return text;
    }
    // A value that is not text as the table file holds it (little-endian).
    std::string_view readFixed(FieldType type) {
        const std::string_view bytes(record_.data() + pos_, valueBytes(type));
        pos_ += bytes.size();
        return bytes;
    }
    void skip(FieldType type) {
        if (const std::size_t bytes = valueBytes(type); bytes != 0) {
            pos_ += bytes;
        } else {
            readText();
        }
    }

    // Bytes of a value by type; 0 for text, whose length comes first.
    static std::size_t valueBytes(FieldType type) {
        static constexpr std::uint8_t kValueBytes[] = {0, 0, 4, 1, 8, 8, 8, 8, 0, 4};
        return kValueBytes[static_cast<std::uint8_t>(type)];
    }

  private:
    std::uint64_t readUnsigned(std::size_t bytes) {
        std::uint64_t value = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&value, record_.data() + pos_, bytes);
        } else {
            for (std::size_t b = bytes; b-- > 0;) {
                value = (value << 8) | static_cast<unsigned char>(record_[pos_ + b]);
            }
        }
        pos_ += bytes;
        return value;
    }

    std::string_view record_;
    std::size_t fieldCount_;
    std::size_t startWidth_;   // bytes of one group start
    std::size_t valuesStart_;  // offset of group 0
    std::size_t pos_;          // of the next value
};

// One field of a record as a value (null for a null field).
FieldValue packedValue(const TableLayout& layout, std::string_view record, std::size_t field);

}  // namespace velorin::detail
