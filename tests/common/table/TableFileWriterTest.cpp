// The table file written record by record: the same bytes as saving the whole
// table, whatever the pieces, and nothing left behind by an unfinished file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/table/MemTable.h"
#include "common/table/TableFile.h"
#include "common/table/TableFileWriter.h"
#include "support/TempFolder.h"

using namespace velorin;

namespace {

TableLayout everyType() {
    return {stringField("S", 12), integerField("I"), booleanField("B"),
            currencyField("C"),   floatField("F"),   dateField("D"),
            dateTimeField("DT"),  memoField("M"),    autoIncField("A")};
}

// Record r of a varied table: Czech text, cut text, nulls, long memo.
void fillRecord(MemTable& t, int r) {
    // Both tables in the comparison test are filled through here with the same r, so the record
    // must depend on r alone, apart from the automatic number that each table gives out itself.
    t.append();
    // The Czech text has 18 characters for a field of 12, and every third record leaves the field
    // null.
    if (r % 3 != 0)
        t.field("S") = r % 2 == 0 ? "Žluťoučký kůň úpěl" : "x" + std::to_string(r);
    if (r % 4 != 1)
        t.field("I") = r * 7 - 100;
    t.field("B") = r % 2 == 0;
    if (r % 5 != 0)
        t.field("C") = r * 1.25;
    t.field("F") = -r / 3.0;
    t.field("D") = 46000.0 + r;
    if (r % 7 != 0)
        t.field("DT") = 46000.5 + r;
    if (r % 6 == 2)
        t.field("M") = std::string(static_cast<std::size_t>(3000 + r), 'm') + "ě";
    if (r == 4)
        t.field("A") = 500;  // a given number moves the numbering on
    t.post();
}

// Reads raw bytes through stream buffer iterators, which skip no whitespace. A file that cannot be
// opened gives an empty string.
std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(TableFileWriter, WritesTheSameBytesAsSavingTheWholeTable) {
    struct Case {
        int records;
        int piece;  // records handed over at a time
    };
    // The pieces cover no records, a write after each record, a remainder (10 by 3 leaves one for
    // the last write), an exact fit that leaves the last write empty, and 700 by 64, which leaves
    // 60.
    const std::vector<Case> cases = {{0, 1}, {1, 1}, {10, 1}, {10, 3}, {10, 10}, {700, 64}};
    const velorin::testing::TempFolder temp("velorin-tablefile-writer-");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.records) + " records by " + std::to_string(c.piece));
        MemTable whole(everyType(), "mtAll");
        // Emptied by each write while the whole table keeps growing. The bytes match only if the
        // automatic numbers run on across the emptied buffer: by threes, record 3 must still get
        // number 4.
        MemTable buffer(everyType(), "mtAll");
        const auto streamed = temp.path() / "streamed.dat";
        TableFileWriter writer(streamed, everyType());
        for (int r = 0; r < c.records; ++r) {
            fillRecord(whole, r);
            fillRecord(buffer, r);
            if ((r + 1) % c.piece == 0)
                writer.write(buffer);
        }
        // Hands over what the last full piece left; without it 10 records by 3 would lose the
        // tenth.
        writer.write(buffer);
        writer.finish();
        EXPECT_EQ(buffer.recordCount(), 0u);
        EXPECT_EQ(writer.recordCount(), static_cast<std::size_t>(c.records));
        const std::string expected = whole.saveToBuffer();
        // Compares the header too, so the record count and next automatic number must come out
        // right although the writer learns them only as records arrive.
        EXPECT_EQ(readAll(streamed), expected);
        // And what a reader gets back is the table.
        MemTable loaded(everyType(), "mtAll");
        loaded.loadFromFile(streamed);
        EXPECT_EQ(loaded.saveToBuffer(), expected);
    }
}

TEST(TableFileWriter, AnUnfinishedFileLeavesTheTargetAsItWas) {
    const velorin::testing::TempFolder temp("velorin-tablefile-writer-");
    const auto target = temp.path() / "table.dat";
    MemTable old(everyType(), "mtAll");
    fillRecord(old, 1);
    old.saveToFile(target);
    const std::string before = readAll(target);
    {
        // The inner block destroys the writer without finish being called, after 50 records have
        // been handed over.
        MemTable buffer(everyType(), "mtAll");
        TableFileWriter writer(target, everyType());
        for (int r = 0; r < 50; ++r) fillRecord(buffer, r);
        writer.write(buffer);
    }
    EXPECT_EQ(readAll(target), before);
    // Counts the folder's entries: only the target may remain, with no working file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(TableFileWriter, RefusesATableOfOtherFieldsAndARecordBeingEdited) {
    const velorin::testing::TempFolder temp("velorin-tablefile-writer-");
    TableFileWriter writer(temp.path() / "table.dat", everyType());
    // Its single field equals the first field of the writer's layout, so the refusal has to notice
    // the missing rest.
    MemTable other({stringField("S", 12)}, "mtOther");
    EXPECT_THROW(writer.write(other), TableFileError);
    MemTable editing(everyType(), "mtAll");
    fillRecord(editing, 1);
    // Left without a post, so the table has one posted record and one still being edited. This
    // refusal is expected as TableError, not TableFileError.
    editing.append();
    EXPECT_THROW(writer.write(editing), TableError);
    // Neither refused write may count anything, not even the record already posted in the second
    // table.
    EXPECT_EQ(writer.recordCount(), 0u);
}

TEST(TableFileWriter, AFolderThatCannotBeWrittenFailsAtOnce) {
    const velorin::testing::TempFolder temp("velorin-tablefile-writer-");
    // The constructor itself must throw, before any record is handed over, because the parent
    // folder does not exist.
    EXPECT_THROW(TableFileWriter(temp.path() / "missing" / "table.dat", everyType()),
                 TableFileError);
}
