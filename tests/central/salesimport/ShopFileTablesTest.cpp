// A shop file's tables as the import reads them: the documents' order, where
// each document's items and each partner are found again, and the refusals
// of a damaged file, which leave nothing behind.
#include <gtest/gtest.h>

#include <fstream>

#include "SalesTestTables.h"
#include "central/salesimport/ShopFileTables.h"
#include "support/TempFolder.h"

namespace velorin::central::test {
namespace {

namespace fs = std::filesystem;

// Builds small shop files in a temporary folder and checks how ShopFileTables reads them back. A
// test fills `tables` through document() and item(), then open() saves them and loads them into
// `file`; an empty string means the file was accepted, so rows must be added before open(). After
// that the tests compare the document order, and move cursors to the rows that firstItem() and
// partner() return. The last test saves its own tables and shortens one of the files, so that
// opening must fail.
class ShopFileTablesTest : public ::testing::Test {
  protected:
    std::string open() { return SaveAndOpen(tables, folder.path(), file); }

    void document(int id, std::optional<std::string> doklad, const char* typ = "P") {
        addRow(tables.mtExpDokl, {{"ID", id}, {"Cislo", 100 + id}, {"Typ", typ}});
        // Without a doklad the field is not touched, so the record keeps a null number. Otherwise
        // the row just added is opened again and given its number.
        if (doklad) {
            tables.mtExpDokl.edit();
            tables.mtExpDokl.field("Doklad") = *doklad;
            tables.mtExpDokl.post();
        }
    }
    void item(int document, const std::string& name) {
        // The card is a nonzero constant because a row with IDKarty 0 makes open() refuse the
        // whole file, as the last test shows.
        addRow(tables.mtExpPol,
               {{"IDDokl", document}, {"Nazev", name}, {"IDSkladu", 1}, {"IDKarty", 1}});
    }

    velorin::testing::TempFolder folder;
    transfer::ShopToCentralTables tables;
    ShopFileTables file;
};

TEST_F(ShopFileTablesTest, DocumentsInNumberOrderNullFirstEqualNumbersInFileOrder) {
    document(1, "PB2");
    document(2, std::nullopt);
    document(3, "pa1");
    document(4, "PA1", "X");
    document(5, "PB2");
    document(6, "PA10", "Č");
    ASSERT_EQ(open(), "");
    const auto ids = [this] {
        std::vector<int> out;
        for (const ShopDocument& d : file.documents()) out.push_back(d.id);
        return out;
    };
    // Loading keeps the file's order; sorting is a separate step that the caller has to ask for.
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    file.sortByNumber();
    // The comparison is case-sensitive with capitals first, so "pa1" ends up behind both "PB2".
    // Those two keep their file order, 1 before 5, so the sort must be stable. Document 2 has no
    // number and leads.
    EXPECT_EQ(ids(), (std::vector<int>{2, 4, 6, 1, 5, 3}));
    // Index 1 is document 4 after the sort: Typ "X" makes it a cash document and its Cislo is 100
    // + 4. Index 2 is document 6, whose Typ "Č" is neither kind but which still stays in the list.
    const ShopDocument& cash = file.documents()[1];
    EXPECT_TRUE(cash.cashDocument());
    EXPECT_EQ(cash.cislo, 104);
    EXPECT_FALSE(file.documents()[2].receipt() || file.documents()[2].cashDocument());
    // Each record is read again from the file, in the documents' order.
    std::vector<std::string> read;
    file.forEachDocument([&read](const ShopDocument& d, const Record& r) {
        EXPECT_EQ(r.asInteger("ID"), d.id);
        read.push_back(r.asString("Doklad"));
    });
    EXPECT_EQ(read, (std::vector<std::string>{"", "PA1", "PA10", "PB2", "PB2", "pa1"}));
    file.removeDocument(0);
    // An index past the end is ignored: the list loses document 2 from the call before and nothing
    // more.
    file.removeDocument(99);
    EXPECT_EQ(ids(), (std::vector<int>{4, 6, 1, 5, 3}));
}

TEST_F(ShopFileTablesTest, ItemsStartAtTheirDocumentsFirstRowAndPartnersAtTheirFirst) {
    document(1, "PA1");
    item(2, "a");
    item(2, "b");
    item(1, "c");
    item(2, "later, not the document's");
    item(3, "d");
    for (const char* guid :
         {"{ABCDEF01-2222-3333-4444-555555555555}", "{abcdef01-2222-3333-4444-555555555555}"}) {
        addRow(tables.mtExpAdr, {{"GUID", guid}, {"Nazev", std::string("firma ") + guid[1]}});
    }
    ASSERT_EQ(open(), "");
    EXPECT_EQ(file.itemCount(), 5u);
    TableCursor items = file.itemRecords();
    const auto itemsOf = [&](int id) {
        std::string names;
        const auto first = file.firstItem(id);
        if (!first)
            return std::string("none");
        // The walk ends at the first row of another document. For document 2 it reads rows a and b
        // and stops on c, so the later row of document 2 is not reached.
        for (Record r = items.read(*first); r.asInteger("IDDokl") == id; r = items.current()) {
            names += r.asString("Nazev") + ";";
            // On the last row next() returns false and the cursor has no further record to
            // compare, so the loop must leave before current() is called again.
            if (!items.next())
                break;
        }
        return names;
    };
    // Read again at once, after the cursor ran past the last row, and where
    // the previous document's items stopped on the row.
    const std::pair<int, const char*> cases[] = {{2, "a;b;"}, {1, "c;"},  {1, "c;"},
                                                 {3, "d;"},   {3, "d;"},  {9, "none"},
                                                 {2, "a;b;"}, {2, "a;b;"}};
    // The order of the cases matters because they share one cursor. After "c;" it stands one row
    // further, so the second read of document 1 has to step back; document 3 ends at the table's
    // end and is then read again.
    for (const auto& [id, names] : cases) {
        EXPECT_EQ(itemsOf(id), names) << id;
    }
    TableCursor partners = file.partnerRecords();
    // The GUID is looked up without regard to letter case and the first matching row wins: the
    // name ends in the GUID's first letter, so "firma A" is the first row and "firma a" the
    // second.
    const auto at = file.partner("{AbCdEf01-2222-3333-4444-555555555555}");
    ASSERT_TRUE(at);
    EXPECT_EQ(partners.read(*at).asString("Nazev"), "firma A");
    ASSERT_TRUE(partners.next());
    EXPECT_EQ(partners.current().asString("Nazev"), "firma a");
    EXPECT_EQ(partners.read(*at).asString("Nazev"), "firma A");
    EXPECT_EQ(partners.read(*at).asString("Nazev"), "firma A");
    EXPECT_FALSE(file.partner("{00000000-2222-3333-4444-555555555555}"));
}

// The file's bytes of one table with `cut` bytes off its end.
void cutTable(const fs::path& file, std::size_t cut) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // The file must hold at least `cut` bytes, since the unsigned subtraction would wrap round
    // otherwise.
    bytes.resize(bytes.size() - cut);
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // shortened file is complete when the caller opens it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

TEST_F(ShopFileTablesTest, ADamagedFileIsRefusedForItsFirstFailureAndLeavesNothing) {
    struct Case {
        const char* what;
        std::function<void(transfer::ShopToCentralTables&)> fill;
        const char* damaged;  // a table file cut short, or none
        std::string refusal;
    };
    // Cards are numbered from 1, so zeroAt is also the row number that the refusal names, and
    // zeroAt 0 means that no row is bad.
    const auto items = [](int count, int zeroAt) {
        return [count, zeroAt](transfer::ShopToCentralTables& t) {
            addRow(t.mtExpDokl, {{"ID", 1}, {"Cislo", 1}, {"Doklad", "PA1"}, {"Typ", "P"}});
            for (int i = 1; i <= count; ++i) {
                addRow(t.mtExpPol,
                       {{"IDDokl", 1}, {"IDSkladu", 1}, {"IDKarty", i == zeroAt ? 0 : i}});
            }
        };
    };
    const Case cases[] = {
        {"a value far into the items", items(600, 300), nullptr,
         "Přenosový soubor obsahuje v tabulce ExpPol.dat na řádku 300 v poli IDKarty hodnotu 0"},
        {"items cut short", items(600, 0), "ExpPol.dat",
         "Nastala chyba při načítání uložených záznamů ze souboru\r"},
        // A table that does not load is the file's refusal, though an
        // earlier one broke a rule first.
        {"a bad value before a damaged table", items(10, 2), "ExpPla1.dat",
         "Nastala chyba při načítání uložených záznamů ze souboru\r"},
        {"stores cut short", items(3, 0), "ExpSkl.dat",
         "Nastala chyba při načítání uložených záznamů ze souboru\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        transfer::ShopToCentralTables t;
        c.fill(t);
        addRow(t.mtExpSkl, {{"IDSkladu", 1}});
        addRow(t.mtExpPla1, {{"TypDokladu", "S"}, {"CDokladu", 1}});
        // Saving all tables anew for each case also replaces the file that the previous case cut
        // short in the same folder.
        for (auto& [table, declaration] : t.inSaveOrder()) {
            table->saveToFile(folder.path() / declaration->fileName);
        }
        if (c.damaged != nullptr) {
            cutTable(folder.path() / c.damaged, 3);
        }
        const OutcomeText opened = file.open(folder.path());
        EXPECT_TRUE(failed(opened));
        const std::string& refusal = opened.error;
        // rfind with position 0 matches only at the start, so this is a prefix test; what follows
        // the prefix, such as the damaged file's name, is looked for separately.
        EXPECT_EQ(refusal.rfind(c.refusal, 0), 0u) << refusal;
        if (c.damaged != nullptr) {
            EXPECT_NE(refusal.find(c.damaged), std::string::npos) << refusal;
        }
        EXPECT_TRUE(file.documents().empty());
        EXPECT_EQ(file.itemCount(), 0u);
        EXPECT_TRUE(file.stores().isEmpty());
    }
}

}  // namespace
}  // namespace velorin::central::test
