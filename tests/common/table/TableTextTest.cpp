// The tab-separated text form of a table.
#include <gtest/gtest.h>

#include <sstream>

#include "common/table/TableText.h"

using namespace velorin;

// Checks the text form of table data on two levels. The first test hands single cells to
// formatCell, one row for each type and edge case, with escapes, null and dates among them. The
// second fills a MemTable, lets writeTableText print it and compares the complete output, so
// header, separators and line ends count too.
TEST(TableText, FormatsEveryTypeAsDocumented) {
    struct Case {
        FieldType type;
        FieldValue value;
        const char* expected;
    };
    const Case cases[] = {
        {FieldType::String, "a\tb\r\nc\\d", "a\\tb\\r\\nc\\\\d"},
        {FieldType::Memo, "řádek", "řádek"},
        {FieldType::String, FieldValue{}, ""},
        {FieldType::Integer, -7, "-7"},
        {FieldType::AutoInc, 3, "3"},
        {FieldType::Boolean, true, "1"},
        {FieldType::Boolean, false, "0"},
        {FieldType::Currency, 12.5, "12.5"},
        {FieldType::Currency, 100.0, "100"},
        {FieldType::Float, -0.25, "-0.25"},
        {FieldType::Date, 42735.0, "2016-12-31"},
        {FieldType::Date, 0.0, "1899-12-30"},
        {FieldType::DateTime, 42735.75, "2016-12-31 18:00:00"},
        {FieldType::DateTime, 42735.0 + (13 * 3600 + 5 * 60 + 9) / 86400.0, "2016-12-31 13:05:09"},
        {FieldType::Date, 1e300, "1e+300"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatCell(c.type, c.value), c.expected) << c.expected;
    }
}

TEST(TableText, WritesAHeaderAndOneLinePerRecord) {
    MemTable t({stringField("Nazev", 20), integerField("Cislo"), booleanField("Ok")});
    t.append();
    t.field("Nazev") = "A\tB";
    t.field("Cislo") = 1;
    t.post();
    t.append();
    t.field("Ok") = true;
    t.post();
    std::ostringstream out;
    writeTableText(t, out);
    // Tabs inside a value are escaped, so a bare tab is a column border. The first record leaves
    // Ok null and its line ends in a tab; the second sets nothing but Ok and starts with two.
    EXPECT_EQ(out.str(), "Nazev\tCislo\tOk\nA\\tB\t1\t\n\t\t1\n");
}
