// The table file: exact bytes of the documented format, round trips, layout
// checks and rejection of damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "common/table/MemTable.h"
#include "common/table/TableFile.h"
#include "support/TempFolder.h"

using namespace velorin;

namespace {

// Must stay in step with smallTableBytes(), which spells out this exact record. The damage test
// also patches those bytes at fixed offsets, so a change to a field name, size or value here
// shifts them as well.
MemTable smallTable() {
    MemTable t({stringField("Nazev", 5), integerField("Cislo"), booleanField("B")}, "mtSmall");
    t.append();
    t.field("Nazev") = "Šíp";
    // 258 is 0x0102 and is stored as 2, 1, 0, 0, so a reversed byte order would show in the
    // comparison.
    t.field("Cislo") = 258;
    t.field("B") = true;
    t.post();
    return t;
}

// The documented bytes of smallTable() (see docs/table-file-format.md).
std::string smallTableBytes() {
    // clang-format off
    const unsigned char bytes[] = {
        'V', 'L', 'R', 'T', 'A', 'B', 'L', 'E', 1, 0, 0, 0,  // magic, version 1, flags 0
        3, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,                  // 3 fields, 1 record, next auto-inc 1
        5, 'N', 'a', 'z', 'e', 'v', 1, 5, 0,                 // Nazev string 5
        5, 'C', 'i', 's', 'l', 'o', 2, 0, 0,                 // Cislo integer
        1, 'B', 3, 0, 0,                                     // B boolean
        0x00,                                                // no null field
        3, 0, 0x8A, 0xED, 'p',                               // "Šíp" in windows-1250
        2, 1, 0, 0,                                          // 258
        1,                                                   // true
        'E', 'N', 'D', '.'};
    // clang-format on
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

MemTable everyType() {
    return MemTable(
        {stringField("S", 30), integerField("I"), booleanField("B"), currencyField("C"),
         floatField("F"), dateField("D"), dateTimeField("DT"), memoField("M"), autoIncField("A")},
        "mtAll");
}

}  // namespace

TEST(TableFile, WritesTheDocumentedBytes) {
    EXPECT_EQ(smallTable().saveToBuffer(), smallTableBytes());
    MemTable loaded = MemTable::fromBuffer(smallTableBytes());
    EXPECT_EQ(loaded.layout(), smallTable().layout());
    // The field is read without a call to first(), so a freshly loaded table must already stand on
    // its first record. The text also has to come back from windows-1250 to UTF-8.
    EXPECT_EQ(loaded.field("Nazev").asString(), "Šíp");
}

TEST(TableFile, RoundTripKeepsEveryValueNullAndTheAutoIncrementCounter) {
    MemTable t = everyType();
    // More than 65,535 characters, so a two-byte length could not hold it. The tail adds line
    // breaks, a tab, a backslash and an accented letter, which must all survive unchanged.
    const std::string longMemo = std::string(70000, 'm') + "\r\nřádek\t\\";
    t.append();
    t.field("S") = "Příliš žluťoučký kůň €";
    t.field("I") = std::numeric_limits<std::int32_t>::min();
    // False is a value and not a null. The checks after loading test both isNull() and the value
    // to keep the two apart.
    t.field("B") = false;
    t.field("C") = -1234.5678;
    t.field("F") = 1e-300;
    t.field("D") = 42735.0;
    t.field("DT") = 42735.5;
    t.field("M") = longMemo;
    t.post();
    t.append();
    t.field("S") = "";  // empty text, distinct from the null fields around it
    t.post();
    const velorin::testing::TempFolder temp("velorin-tablefile-");
    const auto& dir = temp.path();
    t.saveToFile(dir / "all.dat");

    MemTable loaded = everyType();
    loaded.loadFromFile(dir / "all.dat");
    ASSERT_EQ(loaded.recordCount(), 2u);
    loaded.first();
    EXPECT_EQ(loaded.field("S").asString(), "Příliš žluťoučký kůň €");
    EXPECT_EQ(loaded.field("I").asInteger(), std::numeric_limits<std::int32_t>::min());
    EXPECT_FALSE(loaded.field("B").isNull());
    EXPECT_FALSE(loaded.field("B").asBoolean());
    // Compared exactly, without a tolerance: the file must give back the same double that was
    // stored.
    EXPECT_EQ(loaded.field("C").asFloat(), -1234.5678);
    EXPECT_EQ(loaded.field("F").asFloat(), 1e-300);
    EXPECT_EQ(loaded.field("D").asFloat(), 42735.0);
    EXPECT_EQ(loaded.field("DT").asFloat(), 42735.5);
    EXPECT_EQ(loaded.field("M").asString(), longMemo);
    EXPECT_EQ(loaded.field("A").asInteger(), 1);
    loaded.next();
    EXPECT_FALSE(loaded.field("S").isNull());
    EXPECT_EQ(loaded.field("S").asString(), "");
    for (const char* name : {"I", "B", "C", "F", "D", "DT", "M"}) {
        EXPECT_TRUE(loaded.field(name).isNull()) << name;
    }
    // The two loaded records hold numbers 1 and 2, so the counter restored from the file has to
    // hand out 3.
    loaded.append();
    loaded.post();
    EXPECT_EQ(loaded.field("A").asInteger(), 3);  // numbering continues after the loaded records
}

TEST(TableFile, TextWithoutAWindows1250FormIsStoredAsQuestionMark) {
    MemTable t({stringField("S", 5)});
    t.append();
    // The arrow has no code in windows-1250. One question mark replaces the whole character, not
    // one for each of its three UTF-8 bytes, so the text keeps its length of three characters.
    t.field("S") = "a→b";
    t.post();
    MemTable loaded = MemTable::fromBuffer(t.saveToBuffer());
    EXPECT_EQ(loaded.field("S").asString(), "a?b");
}

TEST(TableFile, LoadingADifferentLayoutFailsAndLeavesTheTableUnchanged) {
    const std::string bytes = smallTableBytes();
    struct Case {
        const char* what;
        TableLayout layout;
    };
    // Each layout differs from the file in one respect. All of them keep a string field Nazev that
    // holds at least five characters, so the loop below can store "puvod" in any of them.
    const Case cases[] = {
        {"other size", {stringField("Nazev", 6), integerField("Cislo"), booleanField("B")}},
        {"other type", {stringField("Nazev", 5), currencyField("Cislo"), booleanField("B")}},
        {"other name", {stringField("Nazev", 5), integerField("Cislo2"), booleanField("B")}},
        {"fewer fields", {stringField("Nazev", 5), integerField("Cislo")}},
        {"more fields",
         {stringField("Nazev", 5), integerField("Cislo"), booleanField("B"), memoField("M")}},
    };
    for (const Case& c : cases) {
        MemTable t(c.layout, "mtDeclared");
        t.append();
        t.field("Nazev") = "puvod";
        t.post();
        try {
            t.loadFromBuffer(bytes);
            // Reached only if the load did not throw. It records the failure and lets the loop go
            // on with the remaining layouts.
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const TableFileError& e) {
            // The message has to name the table that was being loaded, so that a layout mismatch
            // can be traced to it.
            EXPECT_NE(std::string(e.what()).find("mtDeclared"), std::string::npos) << e.what();
        }
        // The layout must be checked before the old records are dropped, or a refused file would
        // cost the table its contents.
        EXPECT_EQ(t.recordCount(), 1u) << c.what;
        EXPECT_EQ(t.field("Nazev").asString(), "puvod") << c.what;
    }
    // Names compare without regard to case.
    MemTable t({stringField("NAZEV", 5), integerField("cislo"), booleanField("b")});
    EXPECT_NO_THROW(t.loadFromBuffer(bytes));
}

TEST(TableFile, AnOlderLayoutLoadsWithItsOwnFieldsForConversion) {
    MemTable old({stringField("Nazev", 100), stringField("PrefixCR", 20)}, "mtProdejny");
    old.append();
    old.field("Nazev") = "Prodejna Brno";
    old.field("PrefixCR") = "PB#YY#";
    old.post();
    const velorin::testing::TempFolder temp("velorin-tablefile-");
    const auto& dir = temp.path();
    old.saveToFile(dir / "VlrProdC.tld");

    MemTable current(
        {stringField("Nazev", 100), stringField("PrefixCR", 20), memoField("CisRady")});
    // A declared table refuses a file that lacks one of its fields. The way round it is the next
    // three steps: fromFile() builds a table from the layout stored in the file, and
    // copyRecordsFrom() then carries the values over by field name.
    EXPECT_THROW(current.loadFromFile(dir / "VlrProdC.tld"), TableFileError);
    MemTable loaded = MemTable::fromFile(dir / "VlrProdC.tld");
    EXPECT_EQ(loaded.layout(), old.layout());
    current.copyRecordsFrom(loaded);
    EXPECT_EQ(current.field("PrefixCR").asString(), "PB#YY#");
}

TEST(TableFile, EveryTruncationIsRejected) {
    MemTable t = everyType();
    t.append();
    t.field("S") = "text";
    t.field("M") = "memo";
    t.field("C") = 1.5;
    t.post();
    const std::string bytes = t.saveToBuffer();
    // Tries each proper prefix, from the empty file up to the one that lacks only the last byte.
    // The cuts therefore fall in the header, the field list, the record and the end mark, and each
    // must raise TableFileError rather than another exception.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        EXPECT_THROW(MemTable::fromBuffer(std::string_view(bytes).substr(0, length)),
                     TableFileError)
            << length;
    }
}

TEST(TableFile, DamagedFilesAreRejectedWithAClearError) {
    struct Case {
        const char* what;
        std::size_t offset;
        std::string patch;  // bytes written at offset; empty = append one byte
        const char* message;
    };
    // The offsets follow smallTableBytes(): the header fills 0 to 23, the fields start at 24, 33
    // and 42, the null bitmap is at 47, the text length at 48, the number at 53, the boolean at 57
    // and the end mark at 58. Patches with zero bytes give their length explicitly, because a
    // plain literal would stop at the first zero and could turn into an empty patch.
    const Case cases[] = {
        {"bad magic", 0, "X", "bad magic"},
        {"newer version", 8, std::string("\x02", 1), "version 2"},
        {"unknown flags", 10, std::string("\x01", 1), "flags"},
        {"no fields", 12, std::string("\0\0\0\0", 4), "field count"},
        {"huge field count", 12, "\xFF\xFF\xFF\xFF", "field count"},
        {"huge record count", 16, "\xFF\xFF\xFF\x7F", "cannot fit"},
        {"unknown type", 30, std::string("\x0A", 1), "unknown type"},
        {"string without size", 31, std::string("\0\0", 2), "invalid size"},
        {"integer with a size", 40, std::string("\x01", 1), "invalid size"},
        {"empty field name", 33, std::string("\0", 1), "empty name"},
        {"stray null bits", 47, std::string("\x80", 1), "stray null bits"},
        {"text longer than its field", 48, std::string("\x06\x00", 2), "longer than its size"},
        {"text length beyond the file", 48, "\xFF\x00", "longer than its size"},
        {"boolean neither 0 nor 1", 57, std::string("\x02", 1), "not a boolean"},
        {"missing end mark", 58, "XND.", "end mark"},
        {"data after the end mark", 62, "", "after the end mark"},
    };
    for (const Case& c : cases) {
        std::string bytes = smallTableBytes();
        if (c.patch.empty()) {
            bytes += 'x';
        } else {
            // Overwrites as many bytes as the patch holds, so the file keeps its size and
            // everything behind the patch keeps its offset. Only the intended spot is damaged.
            bytes.replace(c.offset, c.patch.size(), c.patch);
        }
        try {
            MemTable::fromBuffer(bytes);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const TableFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.what << ": " << e.what();
        }
    }
}

TEST(TableFile, MemoLengthBeyondTheFileIsRejectedBeforeAllocating) {
    MemTable t({memoField("M")});
    t.append();
    t.field("M") = "abc";
    t.post();
    std::string bytes = t.saveToBuffer();
    // Counts back from the end: 4 bytes of end mark, 3 of "abc" and 4 of the memo length itself.
    const std::size_t lengthAt = bytes.size() - 4 - 3 - 4;
    // The four bytes read as 4,294,967,280 in little-endian order, far more than the file holds.
    // The reader has to compare the length with what is left before it reserves room for the text.
    bytes.replace(lengthAt, 4, "\xF0\xFF\xFF\xFF");
    EXPECT_THROW(MemTable::fromBuffer(bytes), TableFileError);
}

TEST(TableFile, DuplicateFieldNamesInAFileAreRejected) {
    MemTable t({integerField("A"), integerField("B")});
    std::string bytes = t.saveToBuffer();
    // The search starts behind the 24-byte header, since the magic contains a 'B' too. The second
    // field becomes "a", which equals "A" when case is ignored.
    bytes[bytes.find('B', 24)] = 'a';
    EXPECT_THROW(MemTable::fromBuffer(bytes), TableFileError);
}

TEST(TableFile, MissingOrUnwritableFilesReportTheirPath) {
    const velorin::testing::TempFolder temp("velorin-tablefile-");
    const auto& dir = temp.path();
    try {
        MemTable::fromFile(dir / "chybi.dat");
        ADD_FAILURE();
    } catch (const TableFileError& e) {
        EXPECT_NE(std::string(e.what()).find("chybi.dat"), std::string::npos);
    }
    // Saving does not create missing folders; it reports the failure as a TableFileError.
    EXPECT_THROW(smallTable().saveToFile(dir / "no-such-folder" / "x.dat"), TableFileError);
    // A failed save keeps the previous file.
    smallTable().saveToFile(dir / "x.dat");
    // A folder under this name blocks the temporary file that a save writes first. The save
    // therefore fails before x.dat is touched, and the earlier file still loads.
    std::filesystem::create_directories(dir / "x.dat.part~");
    EXPECT_THROW(smallTable().saveToFile(dir / "x.dat"), TableFileError);
    EXPECT_NO_THROW(MemTable::fromFile(dir / "x.dat"));
}

TEST(TableFile, LargeFilesReadThroughTheWindowExactlyAsFromMemory) {
    MemTable t({stringField("S", 300), memoField("M"), integerField("I")});
    for (int i = 0; i < 6000; ++i) {
        t.append();
        // Lengths run from 250 to 299, within the field's 300. The varying record sizes make the
        // edges of the read window fall at different places inside a record.
        t.field("S") = std::string(250 + i % 50, static_cast<char>('a' + i % 26));
        t.field("I") = i;
        if (i == 3000) {
            t.field("M") = std::string(3u << 20, 'M');  // larger than the read window
        }
        t.post();
    }
    const velorin::testing::TempFolder temp("velorin-tablefile-");
    const auto& dir = temp.path();
    t.saveToFile(dir / "big.dat");
    const std::string bytes = t.saveToBuffer();
    {
        std::ifstream in(dir / "big.dat", std::ios::binary);
        const std::string onDisk((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
        // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of both strings.
        // The enclosing block closes the stream before the file is read again and resized.
        EXPECT_TRUE(onDisk == bytes);
    }
    MemTable loaded = MemTable::fromFile(dir / "big.dat");
    ASSERT_EQ(loaded.recordCount(), 6000u);
    EXPECT_TRUE(loaded.saveToBuffer() == bytes);

    // Cuts off the end mark and more than a dozen of the last records, so the shortage appears
    // only after the reader has moved its window through most of the file.
    std::filesystem::resize_file(dir / "big.dat", bytes.size() - 5000);
    EXPECT_THROW(MemTable::fromFile(dir / "big.dat"), TableFileError);
}

namespace {

// A table file of `count` records whose fields are all null: one bit per
// field on disk, a slot per field in memory.
std::string nullRecords(const TableLayout& layout, std::uint32_t count) {
    // An empty table supplies a valid header and field list. The end mark is taken off so that
    // records can be added, and it is put back at the end.
    std::string bytes = MemTable(layout).saveToBuffer();
    bytes.resize(bytes.size() - sizeof tablefile::kEndMark);
    for (int b = 0; b < 4; ++b) {
        // Writes the record count at offset 16, lowest byte first: 1000 is 0x3E8 and becomes E8 03
        // 00 00.
        bytes[16 + b] = static_cast<char>((count >> (8 * b)) & 0xFF);
    }
    const std::size_t bitmapBytes = (layout.size() + 7) / 8;
    std::string bitmap(bitmapBytes, '\xFF');
    if (layout.size() % 8 != 0) {
        // Only bits that belong to a field may be set, because the reader refuses stray null bits.
        // Four fields give (1 << 4) - 1 = 0x0F; with 80 fields the ten bytes are full and stay
        // 0xFF.
        bitmap.back() = static_cast<char>((1u << (layout.size() % 8)) - 1);
    }
    bytes.reserve(bytes.size() + count * bitmapBytes + 4);
    for (std::uint32_t r = 0; r < count; ++r) {
        bytes += bitmap;
    }
    return bytes + std::string(tablefile::kEndMark, sizeof tablefile::kEndMark);
}

// Returns the error text so that a test can search it for a fragment. An accepted file yields
// "(accepted)", which contains none of the fragments searched for, so that check fails. Exceptions
// of other types pass through and fail the test.
std::string errorOf(const std::function<void()>& load) {
    try {
        load();
    } catch (const TableFileError& e) {
        return e.what();
    }
    return "(accepted)";
}

}  // namespace

TEST(TableFileLimits, NullRecordsAreChargedTheirMemoryBeforeTheyAreAllocated) {
    const TableLayout layout = {stringField("Nazev", 30), integerField("Cislo"), floatField("Cena"),
                                memoField("Popis")};
    const std::string bytes = nullRecords(layout, 1000);
    // The memory a record costs is the reader's own measure: a limit below
    // what the announced records cost refuses the file before reading them.
    MemTable probe = MemTable::fromBuffer(bytes);
    // Shows that the same bytes load under the default limits, so the refusals below come from the
    // tightened limits and not from a malformed file.
    ASSERT_EQ(probe.recordCount(), 1000u);
    const std::size_t perRecord = tablefile::recordMemory(layout);
    tablefile::ReadLimits tight;
    // One byte less than the 1000 records are charged, so the check has to be exact and not merely
    // roughly right.
    tight.maxMemoryBytes = 1000 * perRecord - 1;
    EXPECT_NE(errorOf([&] { MemTable::fromBuffer(bytes, tight); }).find("of memory"),
              std::string::npos);
    MemTable declared(layout, "mtTest");
    EXPECT_NE(errorOf([&] { declared.loadFromBuffer(bytes, tight); }).find("mtTest"),
              std::string::npos);
    tablefile::ReadLimits fewRecords;
    // Only the record limit is lowered; the memory limit keeps its default. The message must state
    // the limit of 999 that the 1000 records exceed.
    fewRecords.maxRecords = 999;
    EXPECT_NE(errorOf([&] { MemTable::fromBuffer(bytes, fewRecords); }).find("999"),
              std::string::npos);
}

TEST(TableFileLimits, AFileOfAFewMegabytesCannotAskForGigabytes) {
    // 2,000,001 records of one null field take two megabytes on disk.
    EXPECT_NE(
        errorOf([&] {
            MemTable::fromBuffer(nullRecords({integerField("A")}, tablefile::kMaxRecords + 1));
        }).find("more than the 2000000"),
        std::string::npos);
    // A wide layout reaches the memory cap long before the record cap: what
    // the file announces, times what a record of its fields costs.
    TableLayout wide;
    for (int f = 0; f < 80; ++f) {
        wide.push_back(floatField("F" + std::to_string(f)));
    }
    // The division rounds down, so one more record is the smallest count whose total charge
    // exceeds the cap. It stays clear of the record limit only while a record of this layout costs
    // enough, which is why the layout is wide.
    const auto count =
        static_cast<std::uint32_t>(tablefile::kMaxTableMemory / tablefile::recordMemory(wide)) + 1;
    const std::string bytes = nullRecords(wide, count);
    // Eighty null fields take ten bytes a record on disk, so the file stays small although it
    // announces more memory than the cap allows.
    EXPECT_LT(bytes.size(), std::size_t{5} << 20);
    EXPECT_NE(errorOf([&] { MemTable::fromBuffer(bytes); }).find("192 MiB"), std::string::npos);
}

TEST(TableFileLimits, LongTextIsChargedAsItIsRead) {
    MemTable t({memoField("M")});
    for (int i = 0; i < 4; ++i) {
        t.append();
        t.field("M") = std::string(1u << 20, 'm');
        t.post();
    }
    const std::string bytes = t.saveToBuffer();
    tablefile::ReadLimits limits;
    // The four memos hold 4 MiB of text, below this limit, and the load is still refused. A limit
    // can therefore not be estimated from the text length alone. The fragment "its text" tells
    // this refusal from the one made for the announced record count.
    limits.maxMemoryBytes = 6u << 20;
    EXPECT_NE(errorOf([&] { MemTable::fromBuffer(bytes, limits); }).find("its text"),
              std::string::npos);
    // The same file loads once the limit leaves enough room, so the text charge is a bound and not
    // a ban on long memos.
    limits.maxMemoryBytes = 32u << 20;
    EXPECT_EQ(MemTable::fromBuffer(bytes, limits).recordCount(), 4u);
}
