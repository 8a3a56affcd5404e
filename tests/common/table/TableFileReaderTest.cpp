// The table file read one record at a time: the same records as loading the
// whole table, and the same refusals of damaged and hostile files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/table/MemTable.h"
#include "common/table/TableFile.h"
#include "common/table/TableFileReader.h"
#include "common/table/TableFileWriter.h"
#include "common/table/TableText.h"
#include "support/TempFolder.h"

using namespace velorin;

namespace {

// RefusesWhatLoadingTheWholeTableRefuses patches saved bytes at fixed offsets that count these
// name lengths and this field order, so renaming, adding or moving a field shifts every offset
// after it.
TableLayout smallLayout() {
    return {stringField("Nazev", 5), integerField("Cislo"), booleanField("B")};
}

// The limit and layout tests reach into this list by position: entry 0 is resized from 12 to 13
// and entry 7 is renamed, so the order matters to them.
TableLayout everyType() {
    return {stringField("S", 12), integerField("I"), booleanField("B"),   currencyField("C"),
            floatField("F"),      dateField("D"),    dateTimeField("DT"), memoField("M")};
}

// Each column goes null on its own cycle, so neighbouring records differ in which fields are set
// and in how many bytes they take. A field that is not assigned between append and post stays
// null. For r = 2 the record has text, -86, a null-free F and a memo; for r = 1 the integer is
// null.
MemTable variedTable(int records) {
    MemTable t(everyType(), "mtAll");
    for (int r = 0; r < records; ++r) {
        t.append();
        // Null for r = 0, 3, 6 and so on. The Czech text has 13 characters against a field size of
        // 12, so it also exercises the size limit.
        if (r % 3 != 0)
            t.field("S") = r % 2 == 0 ? "Žluťoučký kůň" : "x" + std::to_string(r);
        if (r % 4 != 1)
            t.field("I") = r * 7 - 100;
        t.field("B") = r % 2 == 0;
        t.field("C") = r * 1.25;
        if (r % 5 != 0)
            t.field("F") = -r / 3.0;
        t.field("D") = 46000.0 + r;
        // Only r = 2, 8, 14 and so on carry a memo, which makes those records about two kilobytes
        // long while the others stay short. The closing letter is outside ASCII.
        if (r % 6 == 2)
            t.field("M") = std::string(static_cast<std::size_t>(2000 + r), 'm') + "ě";
        t.post();
    }
    return t;
}

// The temporary stream is closed at the end of the statement, so the bytes are on disk before a
// test opens the file. Binary mode keeps the offsets exact, and truncation lets a shorter damaged
// file replace a longer one.
void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Reads the file through to its end; the records read.
std::size_t readThrough(const std::filesystem::path& file, const TableLayout& layout,
                        tablefile::ReadLimits limits = {}) {
    TableFileReader reader(file, layout, "mtTest", limits);
    // Emptied after each record, so it never holds more than one. The count therefore has to come
    // from the reader, and a refusal from the constructor or from next passes straight to the
    // caller.
    MemTable buffer(layout);
    while (reader.next(buffer)) buffer.emptyTable();
    return reader.recordsRead();
}

}  // namespace

TEST(TableFileReader, ReadsTheRecordsTheWholeTableHolds) {
    const velorin::testing::TempFolder temp("velorin-tablefile-reader-");
    for (int records : {0, 1, 5, 900}) {
        SCOPED_TRACE(std::to_string(records) + " records");
        const auto file = temp.path() / "table.dat";
        const MemTable whole = variedTable(records);
        whole.saveToFile(file);
        // Records read one at a time, written again in pieces: the same file.
        TableFileReader reader(file, everyType());
        EXPECT_EQ(reader.recordCount(), static_cast<std::size_t>(records));
        MemTable buffer(everyType(), "mtAll");
        TableFileWriter writer(temp.path() / "again.dat", everyType());
        int read = 0;
        // next adds to whatever the buffer already holds, so records gather here until a write
        // takes them. With 900 records, fourteen writes take 64 each and the last 4 are left for
        // the write after the loop.
        while (reader.next(buffer)) {
            ++read;
            if (read % 64 == 0)
                writer.write(buffer);
        }
        // Also runs with an empty buffer when there are no records, which must still give a valid
        // file.
        writer.write(buffer);
        writer.finish();
        EXPECT_EQ(read, records);
        // Asking again after the end must keep answering false instead of reading on.
        EXPECT_FALSE(reader.next(buffer));
        MemTable again(everyType(), "mtAll");
        again.loadFromFile(temp.path() / "again.dat");
        EXPECT_EQ(again.saveToBuffer(), whole.saveToBuffer());
    }
}

TEST(TableFileReader, TheCurrentRecordIsTheOneJustRead) {
    const velorin::testing::TempFolder temp("velorin-tablefile-reader-");
    const auto file = temp.path() / "table.dat";
    variedTable(3).saveToFile(file);
    TableFileReader reader(file, everyType());
    MemTable buffer(everyType());
    std::vector<int> numbers;
    while (reader.next(buffer)) {
        numbers.push_back(buffer.current().asInteger("I"));
        buffer.emptyTable();
    }
    // The numbers are r * 7 - 100 for r = 0 and 2; asInteger gives 0 for the null at r = 1.
    EXPECT_EQ(numbers, (std::vector<int>{-100, 0, -86}));  // the second is null
}

TEST(TableFileReader, GoesBackAndOnToTheRecordsItRead) {
    const velorin::testing::TempFolder temp("velorin-tablefile-reader-");
    const auto file = temp.path() / "table.dat";
    // Over a megabyte: some jumps leave the bytes at hand, some do not.
    const MemTable whole = variedTable(3000);
    whole.saveToFile(file);
    const std::vector<Record> records = whole.records();
    const auto same = [&](const MemTable& buffer, std::size_t r) {
        const Record read = buffer.current();
        return read.asString("S") == records[r].asString("S") &&
               read.isNull("I") == records[r].isNull("I") &&
               read.asInteger("I") == records[r].asInteger("I") &&
               read.asString("M") == records[r].asString("M") &&
               read.asFloat("F") == records[r].asFloat("F");
    };
    TableFileReader reader(file, everyType());
    MemTable buffer(everyType());
    std::vector<TableFileReader::Position> at;
    // A position is taken before each read and once more after the last, so at[r] is where record
    // r starts and the extra entry is where the end mark starts.
    for (at.push_back(reader.position()); reader.next(buffer); at.push_back(reader.position())) {
        buffer.emptyTable();
    }
    ASSERT_EQ(at.size(), records.size() + 1);
    std::vector<std::size_t> order;
    // The decrement inside the condition visits size - 1 down to 0 and stops without testing an
    // unsigned value for being negative.
    for (std::size_t r = records.size(); r-- > 0;) order.push_back(r);  // backwards
    for (std::size_t r = 0; r < records.size(); r += 7) order.push_back(r);
    for (std::size_t r : {std::size_t{5}, std::size_t{2999}, std::size_t{6}, std::size_t{1}}) {
        order.push_back(r);  // near each other and far apart
    }
    for (std::size_t r : order) {
        reader.seek(at[r]);
        ASSERT_TRUE(reader.next(buffer)) << r;
        EXPECT_TRUE(same(buffer, r)) << r;
        // Seeking must restore the record number as well as the offset, so reading record r leaves
        // the position at r + 1.
        EXPECT_EQ(reader.position().record, r + 1);
        buffer.emptyTable();
    }
    // After the last record the end mark is checked again.
    reader.seek(at[records.size() - 1]);
    EXPECT_TRUE(reader.next(buffer));
    EXPECT_FALSE(reader.next(buffer));
    // A record in the middle followed by the rest of the file.
    reader.seek(at[2990]);
    std::size_t rest = 0;
    while (reader.next(buffer)) ++rest;
    // Records 2990 to 2999. The buffer is not emptied in this loop, so the count is kept
    // separately.
    EXPECT_EQ(rest, 10u);
    // Three ways to be wrong: an offset inside the header, an offset past the four-byte end mark
    // and so past the file, and a real record offset paired with a number above the 3000 records.
    for (const TableFileReader::Position bad :
         {TableFileReader::Position{0, 0}, TableFileReader::Position{at.back().offset + 5, 3000},
          TableFileReader::Position{at[3].offset, 3001}}) {
        EXPECT_THROW(reader.seek(bad), TableFileError);
    }
}

TEST(TableFileReader, RefusesWhatLoadingTheWholeTableRefuses) {
    struct Case {
        const char* what;
        std::size_t offset;
        std::string patch;  // bytes written at offset; empty = append one byte
        const char* message;
    };
    // The bytes of a one-record table "Nazev string 5, Cislo integer, B boolean".
    MemTable small(smallLayout(), "mtSmall");
    small.append();
    small.field("Nazev") = "Šíp";
    small.field("Cislo") = 258;
    small.field("B") = true;
    small.post();
    const std::string sound = small.saveToBuffer();
    // The header takes 24 bytes: magic 8, version 2, flags 2, field count 4, record count 4, next
    // number 4. Each field adds a name length, the name, a type and a two-byte size, here 9, 9 and
    // 5 bytes, so the record starts at 47. Its null bits are at 47, the text length at 48, three
    // text bytes at 50, the integer at 53, the boolean at 57 and the end mark at 58.
    const Case cases[] = {
        {"bad magic", 0, "X", "bad magic"},
        {"newer version", 8, std::string("\x02", 1), "version 2"},
        {"unknown flags", 10, std::string("\x01", 1), "flags"},
        {"huge record count", 16, "\xFF\xFF\xFF\x7F", "cannot fit"},
        {"another type", 30, std::string("\x02\x00\x00", 3), "the table declares"},
        {"stray null bits", 47, std::string("\x80", 1), "stray null bits"},
        {"text longer than its field", 48, std::string("\x06\x00", 2), "longer than its size"},
        {"boolean neither 0 nor 1", 57, std::string("\x02", 1), "not a boolean"},
        {"missing end mark", 58, "XND.", "end mark"},
        {"data after the end mark", 62, "", "after the end mark"},
        {"cut in the record", 50, "", "beyond the end"},
    };
    const velorin::testing::TempFolder temp("velorin-tablefile-reader-");
    const auto file = temp.path() / "damaged.dat";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = sound;
        // Tested before the empty patch, because this case has an empty patch too and would
        // otherwise get a byte appended instead of being shortened.
        if (std::string(c.what) == "cut in the record")
            bytes.resize(c.offset);
        else if (c.patch.empty())
            bytes += 'x';
        else
            bytes.replace(c.offset, c.patch.size(), c.patch);
        writeBytes(file, bytes);
        MemTable whole(smallLayout(), "mtTest");
        EXPECT_THROW(whole.loadFromFile(file), TableFileError);
        // Caught by hand instead of with EXPECT_THROW, since the message must name both the fault
        // and the file.
        try {
            readThrough(file, smallLayout());
            ADD_FAILURE() << "accepted";
        } catch (const TableFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        }
    }
}

TEST(TableFileReader, HoldsTheLimitsOnRecordsAndText) {
    const velorin::testing::TempFolder temp("velorin-tablefile-reader-");
    const auto file = temp.path() / "table.dat";
    // Exactly 40 records, one more than the first limit below allows and just what the last one
    // allows. The first memo, at r = 2, has 2003 characters.
    variedTable(40).saveToFile(file);
    // More records than a table may hold: refused at the header.
    EXPECT_THROW(TableFileReader(file, everyType(), "mtAll", {39, tablefile::kMaxTableMemory}),
                 TableFileError);
    // A memo beyond what one record may take: refused when it is read.
    EXPECT_THROW(readThrough(file, everyType(), {100, 6 * 1000}), TableFileError);
    // Within both: the whole file, however many records a whole table could not hold.
    EXPECT_EQ(readThrough(file, everyType(), {40, 6 * 4096}), 40u);
    // The limits that let the reader through refuse the whole table: its memos add up, while the
    // reader needs room for one record at a time.
    EXPECT_THROW(MemTable(everyType()).loadFromFile(file, {40, 6 * 4096}), TableFileError);
}

TEST(TableFileReader, AMissingFileOrOtherFieldsFailAtOnce) {
    const velorin::testing::TempFolder temp("velorin-tablefile-reader-");
    EXPECT_THROW(TableFileReader(temp.path() / "none.dat", everyType()), TableFileError);
    const auto file = temp.path() / "table.dat";
    variedTable(2).saveToFile(file);
    EXPECT_THROW(TableFileReader(file, smallLayout()), TableFileError);
    TableFileReader reader(file, everyType());
    MemTable other(smallLayout());
    EXPECT_THROW(reader.next(other), TableFileError);

    // Another buffer after records read into a right one: the same types
    // under another name or with another size are refused as well.
    TableLayout renamed = everyType();
    // Only the name differs, at the last field, so comparing types or just the first fields would
    // miss it.
    renamed[7].name = "M2";
    TableLayout resized = everyType();
    resized[0].size = 13;
    MemTable right(everyType());
    ASSERT_TRUE(reader.next(right));
    for (const TableLayout& layout : {smallLayout(), renamed, resized}) {
        MemTable wrong(layout);
        EXPECT_THROW(reader.next(wrong), TableFileError) << describeField(layout[0]);
    }
    // The file has two records and one was read before the refusals, so this read succeeds only if
    // a refused buffer uses up no record.
    EXPECT_TRUE(reader.next(right));
    EXPECT_FALSE(reader.next(right));
}

TEST(TableFileReader, ReadsAFileByItsOwnFieldsAsLoadingItWholeDoes) {
    const velorin::testing::TempFolder temp("velorin-tablefile-reader-");
    const auto file = temp.path() / "table.dat";
    // A sound file: its own field list, and the same text line by line.
    const MemTable sound = variedTable(30);
    sound.saveToFile(file);
    EXPECT_EQ(TableFileReader::fileLayout(file), everyType());
    std::ostringstream whole;
    // Both sides take the field list from the file itself, so the text must agree without the
    // caller declaring a layout.
    writeTableText(MemTable::fromFile(file), whole);
    TableFileReader reader(file, TableFileReader::fileLayout(file));
    std::ostringstream streamed;
    writeTableText(reader, streamed);
    EXPECT_EQ(streamed.str(), whole.str());

    // Headers a table cannot take: refused with the words loading it gives.
    const auto header = [](std::string fields) {
        std::string bytes("VLRTABLE\x01\x00\x00\x00", 12);
        bytes += std::string(1, static_cast<char>(fields.size() / 5)) + std::string(3, '\0');
        bytes += std::string(8, '\0');  // no records, next auto-increment 0
        return bytes + fields + "END.";
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    // The literals are split after \x01 because A and a are hexadecimal digits and would be read
    // as part of the escape. The explicit lengths keep the zero bytes. The names A and a differ
    // only in case and still count as the same field.
    const Case cases[] = {
        {"a field declared twice",
         header(std::string("\x01"
                            "A\x02\x00\x00\x01"
                            "a\x02\x00\x00",
                            10)),
         "declared twice"},
        {"an unknown type",
         header(std::string("\x01"
                            "A\x0B\x00\x00",
                            5)),
         "unknown type"},
        {"no fields", header(""), "invalid field count"},
        {"not a table file", "plain text", "bad magic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(file, c.bytes);
        // Stays empty if loading throws nothing, and then the comparison with the reader's message
        // fails.
        std::string loading;
        try {
            MemTable::fromFile(file);
        } catch (const TableFileError& e) {
            loading = e.what();
        }
        try {
            TableFileReader::fileLayout(file);
            ADD_FAILURE() << "accepted";
        } catch (const TableFileError& e) {
            EXPECT_EQ(e.what(), loading);
            EXPECT_NE(loading.find(c.message), std::string::npos) << loading;
        }
    }
}
