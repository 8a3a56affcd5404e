// The packed form of stored records: exact bytes, every type null or set in
// every group of fields, the long-record boundary, text lengths at the
// varint steps, edits of stored records and a table of no records.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "common/table/MemTable.h"
#include "common/table/PackedRecord.h"
#include "common/table/TableFile.h"
#include "common/text/Codec.h"

using namespace velorin;

namespace {

// Nineteen fields in three groups of eight, every type in the first two.
TableLayout wideLayout() {
    return {stringField("S", 65535), integerField("I"),     booleanField("B"),  currencyField("C"),
            floatField("F"),         dateField("D"),        dateTimeField("T"), memoField("M"),
            autoIncField("A"),       stringField("S2", 3),  memoField("M2"),    floatField("F2"),
            booleanField("B2"),      integerField("I2"),    dateField("D2"),    currencyField("C2"),
            stringField("Last", 1),  integerField("ILast"), memoField("MLast")};
}

using Values = std::vector<FieldValue>;  // one per field of wideLayout(); null where unset

Values nullRecord() {
    return Values(wideLayout().size());
}

// Czech letters take two bytes in UTF-8: a full 65,535-character field is
// longer than the short record form allows.
std::string maxLengthText() {
    std::string text;
    for (int i = 0; i < 65535; ++i) {
        text += i % 2 == 0 ? "ř" : "a";
    }
    return text;
}

std::vector<Values> records() {
    std::vector<Values> cases;
    cases.push_back(nullRecord());
    Values all = {FieldValue("Příliš žluťoučký kůň"),
                  FieldValue(std::numeric_limits<std::int32_t>::min()),
                  FieldValue(true),
                  FieldValue(-1234.5678),
                  FieldValue(1e-300),
                  FieldValue(46000.0),
                  FieldValue(46000.75),
                  FieldValue("řádek\r\nřádek\t\\"),
                  FieldValue(std::int32_t{7}),
                  FieldValue("abc"),
                  FieldValue(std::string(300, 'm')),
                  FieldValue(std::numeric_limits<double>::infinity()),
                  FieldValue(false),
                  FieldValue(std::numeric_limits<std::int32_t>::max()),
                  FieldValue(-2.0),
                  FieldValue(-0.0),
                  FieldValue("x"),
                  FieldValue(std::int32_t{-1}),
                  FieldValue("konec")};
    cases.push_back(all);
    Values empties = nullRecord();  // empty texts, distinct from null
    for (std::size_t f : {0u, 7u, 9u, 10u, 16u, 18u}) {
        empties[f] = FieldValue("");
    }
    cases.push_back(empties);
    Values lastGroupOnly = nullRecord();
    lastGroupOnly[17] = FieldValue(std::int32_t{42});
    lastGroupOnly[18] = FieldValue("jen poslední skupina");
    cases.push_back(lastGroupOnly);
    Values alternate = all;
    for (std::size_t f = 0; f < alternate.size(); f += 2) {
        alternate[f] = FieldValue();
    }
    cases.push_back(alternate);
    Values longest = all;
    longest[0] = FieldValue(maxLengthText());
    longest[10] = FieldValue(std::string(100000, 'q'));
    cases.push_back(longest);
    return cases;
}

void fill(MemTable& table, const Values& values) {
    table.append();
    for (std::size_t f = 0; f < values.size(); ++f) {
        table.field(f) = values[f];
    }
    table.post();
}

// Compares every field; numbers by their bits, so that -0.0 and infinities
// are checked exactly.
void expectRecord(const Record& record, const Values& values, const std::string& where) {
    for (std::size_t f = 0; f < values.size(); ++f) {
        const FieldValue have = record.value(f);
        EXPECT_EQ(record.isNull(f), values[f].isNull()) << where << " field " << f;
        if (have.kind() == FieldValue::Kind::Number) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(have.asFloat()),
                      std::bit_cast<std::uint64_t>(values[f].asFloat()))
                << where << " field " << f;
        } else {
            EXPECT_EQ(have.asString(), values[f].asString()) << where << " field " << f;
        }
    }
}

// The records as posted: a null auto-increment field (8) takes the next number.
std::vector<Values> numbered(std::vector<Values> cases) {
    std::int32_t next = 1;
    for (Values& values : cases) {
        if (values[8].isNull()) {
            values[8] = FieldValue(next);
        }
        next = std::max(next, values[8].asInteger() + 1);
    }
    return cases;
}

}  // namespace

TEST(PackedRecord, WritesTheDocumentedBytes) {
    // "Šíp", 258, true: no group starts (one group), the text's UTF-8 length
    // as one varint byte.
    detail::PackedRecordWriter writer(3);
    writer.addText(0, "Šíp");
    writer.addInteger(1, 258);
    writer.addBoolean(2, true);
    const std::string expected("\x00\x05\xC5\xA0\xC3\xADp\x02\x01\x00\x00\x01", 12);
    EXPECT_EQ(writer.size(), expected.size());
    EXPECT_EQ(writer.finish(), expected);

    // Nine fields, only the ninth set: the bitmap, one start for group 1.
    detail::PackedRecordWriter nine(9);
    nine.addInteger(8, -1);
    EXPECT_EQ(nine.finish(), std::string("\xFF\x00\x04\x00\xFF\xFF\xFF\xFF", 8));
    nine.clear();
    EXPECT_EQ(nine.finish(), std::string("\xFF\x01\x04\x00", 4));
}

TEST(PackedRecord, EveryTypeNullOrSetReadsBackStoredLoadedAndEdited) {
    const std::vector<Values> cases = records();
    MemTable table(wideLayout(), "mtWide");
    for (const Values& values : cases) {
        fill(table, values);
    }
    const std::vector<Values> expected = numbered(cases);
    const std::vector<Record> stored = table.records();
    ASSERT_EQ(stored.size(), cases.size());
    for (std::size_t r = 0; r < cases.size(); ++r) {
        expectRecord(stored[r], expected[r], "stored record " + std::to_string(r));
    }

    const std::string bytes = table.saveToBuffer();
    MemTable loaded(wideLayout(), "mtWide");
    loaded.loadFromBuffer(bytes);
    const std::vector<Record> read = loaded.records();
    ASSERT_EQ(read.size(), cases.size());
    for (std::size_t r = 0; r < cases.size(); ++r) {
        expectRecord(read[r], expected[r], "loaded record " + std::to_string(r));
    }
    EXPECT_EQ(loaded.saveToBuffer(), bytes);

    // Unpacked into the edit buffer and packed again unchanged.
    loaded.first();
    for (std::size_t r = 0; r < cases.size(); ++r, loaded.next()) {
        loaded.edit();
        expectRecord(loaded.current(), expected[r], "edit buffer " + std::to_string(r));
        loaded.post();
    }
    EXPECT_EQ(loaded.saveToBuffer(), bytes);
}

TEST(PackedRecord, RecordsAroundTheLongRecordBoundaryReadBack) {
    // Group starts take two bytes up to 65,535 bytes a record, four beyond.
    const TableLayout layout = wideLayout();
    MemTable table(layout);
    std::vector<Values> cases;
    for (std::size_t length = 65535 - 80; length <= 65535 + 8; ++length) {
        Values values = nullRecord();
        values[10] = FieldValue(std::string(length, 'x'));
        values[11] = FieldValue(0.5);
        values[17] = FieldValue(static_cast<std::int32_t>(length));
        values[18] = FieldValue("za hranicí");
        values[8] = FieldValue(static_cast<std::int32_t>(cases.size() + 1));
        fill(table, values);
        cases.push_back(values);
    }
    const std::vector<Record> stored = table.records();
    for (std::size_t r = 0; r < cases.size(); ++r) {
        expectRecord(stored[r], cases[r], "record " + std::to_string(r));
    }
    const MemTable loaded = MemTable::fromBuffer(table.saveToBuffer());
    const std::vector<Record> read = loaded.records();
    for (std::size_t r = 0; r < cases.size(); ++r) {
        expectRecord(read[r], cases[r], "loaded record " + std::to_string(r));
    }
}

TEST(PackedRecord, TextLengthsAtTheVarintStepsReadBack) {
    MemTable table({memoField("M"), integerField("After")});
    const std::vector<std::size_t> lengths = {0, 1, 127, 128, 16383, 16384, 2097151, 2097152};
    for (std::size_t length : lengths) {
        table.append();
        table.field("M") = std::string(length, 'v');
        table.field("After") = static_cast<std::int32_t>(length);
        table.post();
    }
    const MemTable loaded = MemTable::fromBuffer(table.saveToBuffer());
    for (const MemTable* t : {static_cast<const MemTable*>(&table), &loaded}) {
        const std::vector<Record> read = t->records();
        ASSERT_EQ(read.size(), lengths.size());
        for (std::size_t r = 0; r < lengths.size(); ++r) {
            EXPECT_EQ(read[r].asString("M"), std::string(lengths[r], 'v'));
            EXPECT_EQ(read[r].asInteger("After"), static_cast<std::int32_t>(lengths[r]));
        }
    }
}

TEST(PackedRecord, Win1250TextAddsAsItsUtf8Form) {
    // Converted in place behind room for three bytes a byte: lengths whose
    // varint is shorter than that room's, letters of two and three bytes,
    // the undefined bytes, each followed by a value that must stay in place.
    const std::vector<std::string> cases = {
        "",
        "abc",
        "\x8A\xEDp \xE8\xE1\xF8",
        std::string(42, 'a'),
        std::string(43, 'a'),
        std::string(127, 'a'),
        std::string(128, 'a'),
        std::string(43, '\xF8'),
        std::string(64, '\xF8'),
        std::string(43, '\x80'),
        "\x81\x83\x88\x90\x98",
        std::string(5462, 'a'),
        std::string(16384, '\xE8'),
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE("text of " + std::to_string(bytes.size()) + " bytes");
        detail::PackedRecordWriter converted(2);
        converted.addWin1250Text(0, bytes);
        converted.addInteger(1, 7);
        detail::PackedRecordWriter expected(2);
        expected.addText(0, fromWin1250(bytes));
        expected.addInteger(1, 7);
        EXPECT_EQ(converted.size(), expected.size());
        EXPECT_EQ(converted.finish(), expected.finish());
    }
}

TEST(PackedRecord, EditingAStoredRecordChangesOnlyItsFields) {
    const TableLayout layout = wideLayout();
    MemTable table(layout);
    const std::vector<Values> cases = records();
    fill(table, cases[1]);
    fill(table, cases[1]);
    table.first();
    // Longer, shorter, emptied and nulled texts; numbers nulled and set.
    const std::vector<std::pair<std::size_t, FieldValue>> edits = {
        {0, FieldValue(std::string(500, 'L'))},
        {0, FieldValue("k")},
        {7, FieldValue("")},
        {10, FieldValue()},
        {3, FieldValue()},
        {12, FieldValue(true)},
        {18, FieldValue(std::string(70000, 'z'))},
        {18, FieldValue("krátce")},
    };
    Values expected = cases[1];
    for (const auto& [field, value] : edits) {
        table.edit();
        table.field(field) = value;
        table.post();
        expected[field] = value;
        expectRecord(table.current(), expected, "after editing field " + std::to_string(field));
    }
    table.next();
    expectRecord(table.current(), cases[1], "the other record");

    // The same as a table filled with the final values directly.
    MemTable direct(layout);
    fill(direct, expected);
    fill(direct, cases[1]);
    EXPECT_EQ(table.saveToBuffer(), direct.saveToBuffer());
}

TEST(PackedRecord, ATableOfNoRecordsSavesLoadsAndNavigates) {
    MemTable empty(wideLayout(), "mtEmpty");
    const std::string bytes = empty.saveToBuffer();
    MemTable loaded(wideLayout(), "mtEmpty");
    fill(loaded, records()[1]);
    loaded.loadFromBuffer(bytes);
    EXPECT_EQ(loaded.recordCount(), 0u);
    EXPECT_TRUE(loaded.records().empty());
    loaded.first();
    EXPECT_TRUE(loaded.eof());
    EXPECT_TRUE(loaded.current().isNull(0));
    EXPECT_EQ(loaded.saveToBuffer(), bytes);
    EXPECT_EQ(MemTable::fromBuffer(bytes).layout(), wideLayout());
}

TEST(PackedRecord, AllNullRecordsCostTheirFixedPartAtMost) {
    // What the reader charges before a record's text: the bitmap, the group
    // starts, every non-text value and one length byte a text.
    const TableLayout layout = {stringField("S", 10), integerField("I"),  booleanField("B"),
                                currencyField("C"),   memoField("M"),     floatField("F"),
                                dateField("D"),       dateTimeField("T"), autoIncField("A")};
    EXPECT_EQ(detail::packedFixedBytes(layout), 2u + 2u + (1 + 4 + 1 + 8 + 1 + 8 + 8 + 8 + 4));
    detail::PackedRecordWriter writer(layout.size());
    EXPECT_EQ(writer.finish().size(), 4u);
}
