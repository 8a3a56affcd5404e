// Table dump: value formatting and record order.
#include <gtest/gtest.h>

#include <sstream>

#include "accounting/TBFTable.h"
#include "money/TableCreation.h"
#include "money/installation/TableDump.h"
#include "support/TempFolder.h"

using velorin::testing::TempFolder;

namespace {

using money::DayNumber;
using money::FieldType;
using money::Variant;

// Fixes the exact text of a table dump, first for single values and then for whole tables. Single
// values go straight through money::formatDumpValue and need no file. The TableDumpFile tests
// write a three-record table to a temporary folder, close it and dump it with money::dumpTable,
// comparing the header, the tabs, the line ends and the order of records.
TEST(TableDump, FormatsValues) {
    // The field type steers the formatting along with the value: -1 in a Boolean field gives "1",
    // and the plain number 45657.0 in a Date field gives a date.
    struct Case {
        Variant value;
        FieldType type;
        const char* text;
    };
    // Dates are day numbers: 45291 is 2024-01-01, 366 days later 45657 is 2025-01-01, and the
    // fraction .5 adds the time 12:00:00. A backslash is doubled so that a literal \t in the text
    // cannot be taken for an escaped tab. An unset value gives empty text even in an Integer
    // field, not 0.
    const Case cases[] = {
        {Variant("plain"), FieldType::Text, "plain"},
        {Variant("tab\there"), FieldType::Text, "tab\\there"},
        {Variant("line\r\nbreak"), FieldType::Memo, "line\\r\\nbreak"},
        {Variant("back\\slash\\t"), FieldType::Text, "back\\\\slash\\\\t"},
        {Variant("Žluťoučký kůň"), FieldType::Text, "Žluťoučký kůň"},
        {Variant("True"), FieldType::Memo, "True"},  // text that looks boolean stays text
        {Variant(42), FieldType::Integer, "42"},
        {Variant(-7), FieldType::Integer, "-7"},
        {Variant(1.5), FieldType::Float, "1.5"},
        {Variant(-0.25), FieldType::Float, "-0.25"},
        {Variant(1234567.89), FieldType::Float, "1234567.89"},
        {Variant(true), FieldType::Boolean, "1"},
        {Variant(false), FieldType::Boolean, "0"},
        {Variant(-1), FieldType::Boolean, "1"},
        {Variant(DayNumber{45291}), FieldType::Date, "2024-01-01"},
        {Variant(DayNumber{1}), FieldType::Date, "1900-01-01"},
        {Variant(DayNumber{45291.5}), FieldType::Date, "2024-01-01 12:00:00"},
        {Variant(45657.0), FieldType::Date, "2025-01-01"},
        {Variant(), FieldType::Text, ""},
        {Variant(), FieldType::Integer, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(money::formatDumpValue(c.value, c.type), c.text) << c.text;
    }
}

class TableDumpFile : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = (folder_.path() / "ZKOUSKA").string();
        // The blank at the end of "Datum " belongs to the name, so it has to be repeated when the
        // field is set and it shows up in the header.
        money::CreateTableFile(path_, {{"Kod", FieldType::Text, 10},
                                       {"Cislo", FieldType::Integer, 0},
                                       {"Datum ", FieldType::Date, 0},
                                       {"Aktivni", FieldType::Boolean, 0},
                                       {"GUID", FieldType::Guid, 0}});
        auto table = money::CreateTBFTable();
        ASSERT_EQ(table->Open(path_), money::kStatusOk);
        // The number drives the other fields: "b" with 2 gets day 45293, which is 2024-01-03, and
        // false because 2 is even. The GUID is not set and dumps as the null GUID. The order of
        // adding (b, A, c), by text (A, b, c) and by number (c, b, A) all differ, so a wrong order
        // shows.
        for (auto [code, number] : {std::pair{"b", 2}, {"A", 3}, {"c", 1}}) {
            table->Append();
            table->SetFieldValue("Kod", code);
            table->SetFieldValue("Cislo", number);
            table->SetFieldValue("Datum ", DayNumber{45291.0 + number});
            table->SetFieldValue("Aktivni", number % 2 == 1);
            ASSERT_EQ(table->Post(), money::kStatusOk);
        }
        table->Close();
    }

    // An empty index asks for natural order, otherwise the text is an index expression.
    std::string dump(const std::string& index) {
        std::ostringstream out;
        money::dumpTable(path_, index, out);
        return out.str();
    }

    TempFolder folder_;
    std::string path_;
};

TEST_F(TableDumpFile, WritesHeaderAndRecordsInNaturalOrIndexOrder) {
    const std::string header = "Kod\tCislo\tDatum \tAktivni\tGUID\n";
    const std::string nullGuid = "{00000000-0000-0000-0000-000000000000}";
    EXPECT_EQ(dump(""), header + "b\t2\t2024-01-03\t0\t" + nullGuid + "\n" +
                            "A\t3\t2024-01-04\t1\t" + nullGuid + "\n" + "c\t1\t2024-01-02\t1\t" +
                            nullGuid + "\n");
    // Text keys compare without regard to case: A, b, c.
    EXPECT_EQ(dump("Kod"), header + "A\t3\t2024-01-04\t1\t" + nullGuid + "\n" +
                               "b\t2\t2024-01-03\t0\t" + nullGuid + "\n" + "c\t1\t2024-01-02\t1\t" +
                               nullGuid + "\n");
    const std::string byNumber = dump("Cislo");
    // The first two characters after the header belong to the first record, which by number is "c"
    // with 1.
    EXPECT_EQ(byNumber.substr(header.size(), 2), "c\t");
}

TEST_F(TableDumpFile, EmptyTableGivesTheHeaderOnly) {
    const std::string empty = (folder_.path() / "PRAZDNA").string();
    money::CreateTableFile(empty, {{"A", FieldType::Integer, 0}, {"B", FieldType::Text, 5}});
    std::ostringstream out;
    // The table was created without the extension and is dumped with it; both paths name the same
    // file.
    money::dumpTable(empty + ".DAT", "", out);
    EXPECT_EQ(out.str(), "A\tB\n");
}

TEST_F(TableDumpFile, MissingTableOrUnknownIndexFieldThrows) {
    std::ostringstream out;
    EXPECT_THROW(money::dumpTable((folder_.path() / "NENI").string(), "", out), money::EngineError);
    // The fixture's table exists, so the exception comes from the index field. Its type is left
    // open here, unlike for the table that does not exist.
    EXPECT_ANY_THROW(dump("Neznamy"));
}

}  // namespace
