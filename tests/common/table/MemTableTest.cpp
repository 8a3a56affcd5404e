// Behaviour of the in-memory table: fields, states, navigation, locate, sort, filter.
#include <gtest/gtest.h>

#include "common/table/MemTable.h"

using namespace velorin;

namespace {

// Tests rely on this field order: ID takes index 0, so Nazev is 1 and Sklad is 2 in the lookups by
// index. The table accepts records at once, without a call to open().
MemTable makeShops() {
    return MemTable(
        {autoIncField("ID"), stringField("Nazev", 10), integerField("Sklad"),
         booleanField("Aktivni"), currencyField("Cena"), dateField("Datum"), memoField("Pozn")},
        "mtTest");
}

// Aktivni, Datum and Pozn stay null, while Cena is always set, to 0 when no price is given. The
// locate and filter tests depend on that difference. The posted record stays current, so a test
// can read it right after the call.
void add(MemTable& t, const char* name, int store, double price = 0) {
    t.append();
    t.field("Nazev") = name;
    t.field("Sklad") = store;
    t.field("Cena") = price;
    t.post();
}

// Walks with the table's own navigation, so the result follows the current sort order and filter.
// It moves the cursor: afterwards the table is at eof, and a test that needs a certain record must
// navigate again.
std::vector<std::string> names(MemTable& t) {
    std::vector<std::string> out;
    for (t.first(); !t.eof(); t.next()) {
        out.push_back(t.field("Nazev").asString());
    }
    return out;
}

}  // namespace

TEST(MemTable, StringAssignmentCutsToFieldSizeInCharacters) {
    MemTable t = makeShops();
    t.append();
    // The tenth character is the space after "Žluťoučký", which makes 14 bytes. A cut at ten bytes
    // would end at "Žluťouč" instead.
    t.field("Nazev") = "Žluťoučký kůň úpěl";  // Czech letters are two bytes in UTF-8
    t.field("Pozn") = std::string(100000, 'x');
    t.post();
    EXPECT_EQ(t.field("Nazev").asString(), "Žluťoučký ");
    EXPECT_EQ(t.field("Pozn").asString().size(), 100000u);
}

TEST(MemTable, NewRecordFieldsAreNullAndReadAsDefaults) {
    MemTable t = makeShops();
    t.append();
    t.post();
    EXPECT_TRUE(t.field("Nazev").isNull());
    EXPECT_TRUE(t.field("Cena").isNull());
    EXPECT_EQ(t.field("Nazev").asString(), "");
    EXPECT_EQ(t.field("Sklad").asInteger(), 0);
    EXPECT_FALSE(t.field("Aktivni").asBoolean());
    // The value 5 is written and nulled within one edit, so the post must store the null and not
    // the earlier number.
    t.edit();
    t.field("Sklad") = 5;
    t.field("Sklad").setNull();
    t.post();
    EXPECT_TRUE(t.field("Sklad").isNull());
}

TEST(MemTable, FieldsByNameIgnoreCaseAndUnknownNamesThrow) {
    MemTable t = makeShops();
    add(t, "A", 1);
    EXPECT_EQ(t.field("nAZEV").asString(), "A");
    // findField() reports an unknown name as -1, whereas field() throws for it. Callers that only
    // probe for a field need the former.
    EXPECT_EQ(t.findField("SKLAD"), 2);
    EXPECT_EQ(t.findField("Chybi"), -1);
    EXPECT_THROW(t.field("Chybi"), TableError);
    EXPECT_EQ(t.field(std::size_t{1}).asString(), "A");
}

TEST(MemTable, WritesOutsideEditOrInsertThrow) {
    MemTable t = makeShops();
    add(t, "A", 1);
    // The assignment throws, not the lookup: the next line reads the same field in the same state.
    EXPECT_THROW(t.field("Nazev") = "B", TableError);
    EXPECT_EQ(t.field("Nazev").asString(), "A");
}

TEST(MemTable, ValuesConvertToTheFieldType) {
    MemTable t = makeShops();
    t.append();
    t.field("Sklad") = "42";
    // The comma is taken as a decimal separator, so "12,5" becomes 12.5. Two separators, as in
    // "1.2.3", are refused.
    t.field("Cena") = "12,5";
    t.field("Aktivni") = "True";
    t.field("Datum") = 42000.75;  // a date field keeps whole days
    t.field("Nazev") = 3.25;
    // A failed conversion must leave the field as it was and the record still open for writing.
    // The checks after post() find 42 and 12.5, the values set before these two throws.
    EXPECT_THROW(t.field("Sklad") = "abc", TableError);
    EXPECT_THROW(t.field("Cena") = "1.2.3", TableError);
    t.post();
    EXPECT_EQ(t.field("Sklad").asInteger(), 42);
    EXPECT_DOUBLE_EQ(t.field("Cena").asFloat(), 12.5);
    EXPECT_TRUE(t.field("Aktivni").asBoolean());
    EXPECT_DOUBLE_EQ(t.field("Datum").asFloat(), 42000);
    EXPECT_EQ(t.field("Nazev").asString(), "3.25");
    // 12.5 lies exactly halfway, so rounding to the even neighbour would give 12 here.
    EXPECT_EQ(t.field("Cena").asInteger(), 13);  // rounds half away from zero
}

TEST(MemTable, CancelDropsTheBufferAndEditChangesOnlyAfterPost) {
    MemTable t = makeShops();
    add(t, "A", 1);
    t.append();
    t.field("Nazev") = "B";
    // Cancelling an append also returns to the record that was current before it: the edit() below
    // works on "A" again.
    t.cancel();
    EXPECT_EQ(t.recordCount(), 1u);
    t.edit();
    t.field("Nazev") = "C";
    EXPECT_EQ(t.field("Nazev").asString(), "C");  // the edit buffer is what the record shows
    t.cancel();
    EXPECT_EQ(t.field("Nazev").asString(), "A");
    // The stored text grows from "A" to a longer one and then shrinks to "D". No tail of the
    // longer text may remain after the second post.
    t.edit();
    t.field("Nazev") = "Delší text";
    t.post();
    t.edit();
    t.field("Nazev") = "D";  // shorter text rewritten in place
    t.post();
    EXPECT_EQ(t.field("Nazev").asString(), "D");
}

TEST(MemTable, TextViewsReadStoredRecordsAndTheEditBufferAlike) {
    MemTable t = makeShops();
    add(t, "Žába", 1);
    t.append();
    t.field("Pozn") = std::string(300, 'p');  // the name stays null
    t.post();
    const std::vector<Record> stored = t.records();
    const std::size_t nazev = t.fieldIndex("Nazev"), pozn = t.fieldIndex("Pozn");
    EXPECT_EQ(stored[0].text(nazev), "Žába");
    EXPECT_EQ(stored[0].text(pozn), "");
    EXPECT_EQ(stored[1].text(nazev), "");
    EXPECT_EQ(stored[1].text(pozn), std::string(300, 'p'));
    // text() serves text fields only. Asking it for an integer field throws rather than converting
    // the number, unlike asString().
    EXPECT_THROW(stored[0].text(t.fieldIndex("Sklad")), TableError);
    t.first();
    // The same accessor must now see the unposted "Kůň" in the edit buffer, not the stored "Žába".
    t.edit();
    t.field("Nazev") = "Kůň";
    EXPECT_EQ(t.current().text(nazev), "Kůň");
    t.cancel();
}

TEST(MemTable, NavigationAndEofOnEmptyAndFilledTables) {
    MemTable t = makeShops();
    // With no records the table is at its beginning and its end at once, and moving to the first
    // record is not an error.
    t.first();
    EXPECT_TRUE(t.eof());
    EXPECT_TRUE(t.bof());
    EXPECT_FALSE(t.hasRecord());
    EXPECT_EQ(t.field("Nazev").asString(), "");  // no record reads as null
    add(t, "A", 1);
    add(t, "B", 2);
    add(t, "C", 3);
    EXPECT_EQ(names(t), (std::vector<std::string>{"A", "B", "C"}));
    // names() has left the table at eof, so the position is set again before stepping back.
    t.last();
    EXPECT_EQ(t.field("Nazev").asString(), "C");
    t.prior();
    EXPECT_EQ(t.field("Nazev").asString(), "B");
    t.next();
    // The first next() goes from B to C. Only this second one, with nothing after C, sets eof.
    t.next();
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.field("Nazev").asString(), "C");  // stays on the last record
}

TEST(MemTable, DeleteMovesToTheNextOrTheLastRecord) {
    MemTable t = makeShops();
    add(t, "A", 1);
    add(t, "B", 2);
    add(t, "C", 3);
    t.first();
    t.next();
    // Deleting B makes its successor C current. C has no successor, so the following delete falls
    // back to A, and deleting A leaves the table empty.
    t.deleteRecord();
    EXPECT_EQ(t.field("Nazev").asString(), "C");
    t.deleteRecord();
    EXPECT_EQ(t.field("Nazev").asString(), "A");
    t.deleteRecord();
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.recordCount(), 0u);
    EXPECT_THROW(t.deleteRecord(), TableError);
}

TEST(MemTable, AutoIncrementNumbersInInsertionOrderAndRestartsWhenEmptied) {
    MemTable t = makeShops();
    add(t, "A", 1);
    add(t, "B", 1);
    t.first();
    // Removes the record numbered 1 while B keeps 2, so C gets 3. Only emptyTable() further down
    // sets the numbering back to 1.
    t.deleteRecord();
    add(t, "C", 1);
    EXPECT_EQ(t.field("ID").asInteger(), 3);  // numbers are not reused
    t.emptyTable();
    add(t, "D", 1);
    EXPECT_EQ(t.field("ID").asInteger(), 1);
}

TEST(MemTable, LocateByOneOrMoreFieldsWithAndWithoutCase) {
    MemTable t = makeShops();
    add(t, "Šíp", 1);
    add(t, "šíp", 2);
    add(t, "Luk", 2);
    t.first();
    EXPECT_TRUE(t.locate("Nazev", "šíp"));
    EXPECT_EQ(t.field("Sklad").asInteger(), 2);
    // The current record is the second one, yet the first is found, so the search starts from the
    // top and not from the current position. Ignoring case has to cover the accented letters too.
    EXPECT_TRUE(t.locate("Nazev", "ŠÍP", {.ignoreCase = true}));
    EXPECT_EQ(t.field("Sklad").asInteger(), 1);
    // Every listed field must match. The first record fits the name but has Sklad 1, so the second
    // is chosen.
    EXPECT_TRUE(t.locate({"Nazev", "Sklad"}, {"ŠÍP", 2}, {.ignoreCase = true}));
    EXPECT_EQ(t.field("Nazev").asString(), "šíp");
    EXPECT_TRUE(t.locate("Nazev", "L", {.partialKey = true}));
    EXPECT_EQ(t.field("Nazev").asString(), "Luk");
    EXPECT_FALSE(t.locate({"Nazev", "Sklad"}, {"Luk", 1}));
    EXPECT_EQ(t.field("Nazev").asString(), "Luk");  // no move when not found
    // A key that cannot be converted to the field's type counts as not found. The same text
    // assigned to the field would throw.
    EXPECT_FALSE(t.locate("Sklad", "není číslo"));
    // Matches because add() stores a price of 0 when none is given. A null price would not equal
    // 0.0.
    EXPECT_TRUE(t.locate("Cena", 0.0));
    EXPECT_FALSE(t.locate("Datum", 1.0));  // null matches only null
    EXPECT_TRUE(t.locate("Datum", FieldValue{}));
}

TEST(MemTable, SortIsStableWithNullsFirstAndHonoursOptions) {
    MemTable t = makeShops();
    add(t, "b", 2, 1);
    add(t, "A", 1, 2);
    add(t, "c", 2, 3);
    t.append();
    t.field("Nazev") = "bez skladu";
    t.post();
    // b and c share Sklad 2 and keep their insertion order. The last record has no Sklad, and null
    // sorts before 1.
    t.sort({"Sklad"});
    EXPECT_EQ(names(t), (std::vector<std::string>{"bez skladu", "A", "b", "c"}));
    // Descending applies to both keys: within Sklad 2, price 3 comes before price 1, and the null
    // record moves to the end.
    t.sort({"Sklad", "Cena"}, {.descending = true});
    EXPECT_EQ(names(t), (std::vector<std::string>{"c", "b", "A", "bez skladu"}));
    t.sort({"Nazev"});
    EXPECT_EQ(names(t), (std::vector<std::string>{"A", "b", "bez skladu", "c"}));
    t.sort({"Nazev"}, {.ignoreCase = true, .descending = true});
    EXPECT_EQ(names(t), (std::vector<std::string>{"c", "bez skladu", "b", "A"}));
}

TEST(MemTable, FilterLimitsNavigationCountLocateAndRecords) {
    MemTable t = makeShops();
    add(t, "A", 1, 5);
    add(t, "B", 2, 0);
    add(t, "C", 3, 7);
    // B has a price of 0 and fails the test. It is hidden rather than deleted, so clearFilter()
    // brings the count back to 3.
    t.setFilter([](const Record& r) { return r.asFloat("Cena") > 0; });
    EXPECT_EQ(t.recordCount(), 2u);
    EXPECT_EQ(names(t), (std::vector<std::string>{"A", "C"}));
    EXPECT_FALSE(t.locate("Nazev", "B"));
    EXPECT_EQ(t.records().size(), 2u);
    t.clearFilter();
    EXPECT_EQ(t.recordCount(), 3u);
}

TEST(MemTable, CloseDropsRecordsAndOpenStartsEmpty) {
    MemTable t = makeShops();
    add(t, "A", 1);
    t.close();
    EXPECT_FALSE(t.isOpen());
    EXPECT_THROW(t.append(), TableError);
    t.open();
    EXPECT_TRUE(t.isOpen());
    EXPECT_EQ(t.recordCount(), 0u);
}

TEST(MemTable, InvalidLayoutsAreRejected) {
    EXPECT_THROW(MemTable({stringField("A", 0)}), TableError);
    // "A" and "a" clash because field lookup ignores case, and a name must lead to one field.
    EXPECT_THROW(MemTable({integerField("A"), stringField("a")}), TableError);
    EXPECT_THROW(MemTable({integerField("")}), TableError);
}

TEST(MemTable, CopyRecordsByFieldNameLeavesMissingFieldsNull) {
    MemTable old({stringField("Nazev", 50), stringField("PrefixCR", 20), integerField("Zbytek")});
    old.append();
    old.field("Nazev") = "Prodejna";
    old.field("PrefixCR") = "PR";
    old.post();
    MemTable current({stringField("Nazev", 100), memoField("CisRady"), stringField("PrefixCR", 20),
                      booleanField("NahratNaFTP")});
    // Fields pair up by name, not position: PrefixCR is second in the source and third here.
    // Zbytek has no counterpart and is dropped, while CisRady and NahratNaFTP get no value.
    current.copyRecordsFrom(old);
    ASSERT_EQ(current.recordCount(), 1u);
    EXPECT_EQ(current.field("Nazev").asString(), "Prodejna");
    EXPECT_EQ(current.field("PrefixCR").asString(), "PR");
    EXPECT_TRUE(current.field("NahratNaFTP").isNull());
}
