// The table engine's tricky cases: opening, field names, seeks, walks, deletes, GUIDs.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <set>

#include "accounting/ReadSnapshot.h"
#include "accounting/TBFTable.h"
#include "accounting/TableBatch.h"
#include "common/platform/NewGuid.h"
#include "money/TableCreation.h"
#include "money/TableFile.h"
#include "support/TempFolder.h"

using namespace money;
using TempDir = velorin::testing::TempFolder;

namespace {

// The order here sets the field numbers, counted from 0: "Číslo" is 1, "Datum " is 4 and "Pozn" is
// 7. Tests rely on these numbers and the damaging SQL changes use them as positions, so a field
// put in the middle breaks both. The blank that ends "Datum " belongs to the name.
TableSchema stockSchema() {
    return {
        {"Sklad", FieldType::Integer, 0}, {"Číslo", FieldType::Integer, 0},
        {"Popis", FieldType::Text, 10},   {"Posl.N.Cen", FieldType::Float, 0},
        {"Datum ", FieldType::Date, 0},   {"SDPH Nákup", FieldType::Boolean, 0},
        {"GUID", FieldType::Guid, 0},     {"Pozn", FieldType::Memo, 0},
    };
}

// Holds just the fields that add() sets and walkFromHere() prints. The other fields of an added
// record keep the values Append gave them.
struct Item {
    int sklad;
    int cislo;
    std::string popis;
};

// Gives each test a folder of its own with one empty table, already open and with no index chosen.
// Tests needing a second user of the same file open another table object on dir.file("SKSEZZAS").
class EngineCases : public ::testing::Test {
  protected:
    // A failed ASSERT here keeps the test body from running, so tests may take the table as open.
    void SetUp() override {
        CreateTableFile(dir.file("SKSEZZAS"), stockSchema());
        ASSERT_EQ(table->Open(dir.file("SKSEZZAS")), kStatusOk);
    }
    // An ASSERT leaves only the function it stands in, so a failed Post is reported but the
    // calling test runs on. ASSERT also requires the void return type.
    void add(const Item& item) {
        table->Append();
        table->SetFieldValue("Sklad", item.sklad);
        table->SetFieldValue("Číslo", item.cislo);
        table->SetFieldValue("Popis", item.popis);
        ASSERT_EQ(table->Post(), kStatusOk);
    }
    // The records from the cursor to the end, as "sklad/cislo/popis".
    std::vector<std::string> walkFromHere(int status) {
        std::vector<std::string> seen;
        // Takes the status of the call that placed the cursor: First and Next give kStatusOk, a
        // seek gives kStatusFound. The current record is read before Next is called, so it is the
        // first one listed. A seek that found nothing gives an empty list.
        while (status == kStatusOk || status == kStatusFound) {
            seen.push_back(std::to_string(table->Value("Sklad").toInt()) + "/" +
                           std::to_string(table->Value("Číslo").toInt()) + "/" +
                           table->Value("Popis").toString());
            status = table->Next();
        }
        // A walk must stop because the records ran out. Without this check an error half-way would
        // look like a shorter but valid list.
        EXPECT_EQ(status, kStatusEnd);
        return seen;
    }

    // Members are destroyed in reverse order, so the table goes before the folder object that
    // holds its file. Keep this order of declaration.
    TempDir dir;
    std::unique_ptr<TBFTable> table = CreateTBFTable();
};

using Walk = std::vector<std::string>;

TEST_F(EngineCases, OpenRefusesWhatIsNotATableAndCreatesNothing) {
    // A folder, a text file and an empty file all carry the table extension, so the name alone
    // must not be enough for Open.
    std::filesystem::create_directory(dir.path() / "FOLDER.DAT");
    std::ofstream(dir.path() / "TEXT.DAT") << "not a table at all\n";
    std::ofstream(dir.path() / "EMPTY.DAT");
    // This one is a valid SQLite database, but it has none of the engine's own tables. Open must
    // look further than whether SQLite can read the file.
    sqlite3* db = nullptr;
    sqlite3_open(dir.file("FOREIGN.DAT").c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE t(a)", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    auto listing = [&] {
        // A set, because directory_iterator gives names in no specified order and the two listings
        // are compared as wholes.
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            names.insert(e.path().filename().string());
        return names;
    };
    // Taken after the spoiled files are made, so a difference at the end can come only from the
    // attempts to open. SQLite's plain open creates a missing file, which is what the comparison
    // would reveal for "MISSING".
    const auto before = listing();
    for (const char* name : {"MISSING", "MISSING.DAT", "FOLDER", "TEXT.DAT", "EMPTY", "FOREIGN",
                             "SKSEZZAS.DAT.creating", ""}) {
        auto other = CreateTBFTable();
        EXPECT_NE(other->Open(dir.file(name)), kStatusOk) << name;
        EXPECT_FALSE(other->IsOpen()) << name;
        // A refused Open leaves the object closed, and using it then throws instead of returning a
        // status.
        EXPECT_THROW(other->First(), EngineError) << name;
    }
    EXPECT_EQ(listing(), before);
    // Reading a schema has no status to return, so the same bad files are reported by an
    // exception.
    EXPECT_THROW(ReadTableSchema(dir.file("TEXT")), EngineError);
    EXPECT_THROW(ReadTableSchema(dir.file("MISSING")), EngineError);
}

// The changes cover an unknown format number, missing rows or tables, an unknown type, a name
// equal to another but for its case ('SKLAD' beside "Sklad"), a gap in the positions (3 becomes
// 20), and a listed field that the records were not created with.
TEST_F(EngineCases, OpenRefusesDamagedTableFiles) {
    // Each case spoils a good table file with one SQL change.
    const std::vector<std::string> damages = {
        "UPDATE velorin_table SET format = 2",
        "DELETE FROM velorin_table",
        "UPDATE velorin_fields SET type = 'Blob' WHERE position = 1",
        "UPDATE velorin_fields SET name = 'SKLAD' WHERE position = 1",
        "UPDATE velorin_fields SET position = 20 WHERE position = 3",
        "DELETE FROM velorin_fields",
        "INSERT INTO velorin_fields VALUES(8, 'Navíc', 'Text', 5)",
        "DROP TABLE records",
        "DROP TABLE velorin_fields",
    };
    // The fixture's table lets go of the file before the loop replaces it again and again.
    table->Close();
    for (const std::string& damage : damages) {
        // Creating the file anew replaces the one spoiled in the last round, so each change is
        // tested alone and never on top of another.
        CreateTableFile(dir.file("SKSEZZAS"), stockSchema());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dir.file("SKSEZZAS.DAT").c_str(), &db), SQLITE_OK);
        // If the SQL itself failed, the file would still be good and the checks below would say
        // nothing about the damage.
        ASSERT_EQ(sqlite3_exec(db, damage.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << damage;
        sqlite3_close(db);
        auto damaged = CreateTBFTable();
        EXPECT_NE(damaged->Open(dir.file("SKSEZZAS")), kStatusOk) << damage;
        EXPECT_FALSE(damaged->IsOpen()) << damage;
        EXPECT_THROW(ReadTableSchema(dir.file("SKSEZZAS")), EngineError) << damage;
    }
}

TEST_F(EngineCases, OpenTakesThePathWithOrWithoutExtensionInAnyCase) {
    add({1, 1, "a"});
    table->Close();
    // The name on disk is now all lower case, so most of the names tried differ from it in case,
    // in extension or in both.
    std::filesystem::rename(dir.path() / "SKSEZZAS.DAT", dir.path() / "sksezzas.dat");
    for (const char* name :
         {"SKSEZZAS", "sksezzas", "SKSEZZAS.DAT", "sksezzas.dat", "SkSezZas.Dat"}) {
        auto other = CreateTBFTable();
        ASSERT_EQ(other->Open(dir.file(name)), kStatusOk) << name;
        // The one record added before the rename shows that the existing file was opened and not a
        // new empty one.
        EXPECT_EQ(other->RecordCount(), 1) << name;
    }
}

// A name needs something before the extension, so ".DAT" alone does not count. The extension must
// end the whole path, which rules out "A.DAT/x", and only the letters D, A and T match in either
// case, so "Ď" does not.
TEST(TableFileNames, TheTableExtensionIsDatInAnyLetterCase) {
    const std::vector<std::pair<const char*, bool>> cases = {
        {"SKSEZZAS.DAT", true}, {"dir/sksezzas.dat", true}, {"A.Dat", true}, {"A.DAT.bak", false},
        {"A.DA", false},        {"A.DATA", false},          {".DAT", false}, {"A.DAT/x", false},
        {"A.ĎAT", false},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(tablefile::hasTableExtension(name), expected) << name;
}

TEST_F(EngineCases, FieldListKeepsOrderAndSpellingAndMatchesNamesCaseInsensitively) {
    const TableSchema schema = stockSchema();
    ASSERT_EQ(table->FieldCount(), static_cast<int>(schema.size()));
    for (int i = 0; i < table->FieldCount(); ++i) EXPECT_EQ(table->FieldName(i), schema[i].name);
    // Field numbers run from 0 to FieldCount() - 1, so the count itself is the first number out of
    // range.
    EXPECT_THROW(table->FieldName(static_cast<int>(schema.size())), EngineError);

    // The schema is read from the file while the fixture's table has it open, and must agree with
    // the list the file was created from.
    TableSchema read = ReadTableSchema(dir.file("SKSEZZAS.DAT"));
    ASSERT_EQ(read.size(), schema.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].name, schema[i].name);
        EXPECT_EQ(read[i].type, schema[i].type);
        EXPECT_EQ(read[i].size, schema[i].size);
    }

    table->Append();
    // Fields are set under one letter case and read back below under another. Czech letters count
    // too: "ČÍSLO" and "číslo" are the same field.
    table->SetFieldValue("ČÍSLO", 5);
    table->SetFieldValue("posl.n.cen", 2.5);
    table->SetFieldValue("DATUM ", DayNumber{45000});
    table->SetFieldValue("sdph nákup", true);
    ASSERT_EQ(table->Post(), kStatusOk);
    EXPECT_EQ(table->Value("číslo"), Variant(5));
    EXPECT_EQ(table->Value("POSL.N.CEN"), Variant(2.5));
    EXPECT_EQ(table->Value("Datum "), Variant(DayNumber{45000}));
    EXPECT_EQ(table->Value("SDPH NÁKUP"), Variant(true));
    // Names are otherwise matched exactly: the trailing blank is part of the name.
    for (const char* unknown : {"Datum", "Cislo", "Posl N Cen", "Popis2", ""}) {
        EXPECT_THROW(table->Value(unknown), EngineError) << unknown;
        EXPECT_THROW(table->SetFieldValue(unknown, 1), EngineError) << unknown;
    }
}

// A writer that finds a field's number once sets the field by it exactly as
// by its name: the same names found, text cut, changes of a record written.
TEST_F(EngineCases, FieldNumbersAreFoundAsNamesAreAndSetFieldsAsNamesDo) {
    EXPECT_EQ(table->FieldIndex("Číslo"), 1);
    EXPECT_EQ(table->FieldIndex("ČÍSLO"), 1);
    EXPECT_EQ(table->FieldIndex("Datum "), 4);
    for (const char* unknown : {"Datum", "Cislo", ""}) {
        EXPECT_THROW(table->FieldIndex(unknown), EngineError) << unknown;
    }
    const int popis = table->FieldIndex("Popis");
    // A valid field number is not enough: before Append or a successful move there is no record to
    // change, and setting a field throws.
    EXPECT_THROW(table->SetFieldValueAt(popis, "x"), EngineError);  // no current record
    table->Append();
    table->SetFieldValueAt(table->FieldIndex("Sklad"), 3);
    table->SetFieldValueAt(popis, "Žluťoučký kůň úpěl");
    // With eight fields, -1 and 8 are the nearest numbers outside the range. Both are tried while
    // a record is being appended, so it is the number that is refused.
    EXPECT_THROW(table->SetFieldValueAt(-1, 1), EngineError);
    EXPECT_THROW(table->SetFieldValueAt(table->FieldCount(), 1), EngineError);
    ASSERT_EQ(table->Post(), kStatusOk);
    ASSERT_EQ(table->First(), kStatusOk);
    EXPECT_EQ(table->Value("Sklad"), Variant(3));
    EXPECT_EQ(table->Value("Popis").toString(), "Žluťoučký ");
    // Setting a field of a stored record starts a change of it, without Append. The following Post
    // updates that record, and "Sklad", which was not set, keeps its 3.
    table->SetFieldValueAt(popis, "jiný");
    ASSERT_EQ(table->Post(), kStatusOk);
    ASSERT_EQ(table->First(), kStatusOk);
    EXPECT_EQ(table->Value("Popis").toString(), "jiný");
    EXPECT_EQ(table->Value("Sklad"), Variant(3));
}

TEST_F(EngineCases, EmptyTable) {
    EXPECT_EQ(table->RecordCount(), 0);
    EXPECT_EQ(table->First(), kStatusEnd);
    EXPECT_EQ(table->Next(), kStatusEnd);
    EXPECT_EQ(table->Last(), kStatusEnd);
    // Moving or deleting with no record gives a status, while reading a field throws. Loops can
    // therefore end on the status without catching anything.
    EXPECT_EQ(table->Delete(), kStatusEnd);
    EXPECT_THROW(table->Value("Popis"), EngineError);
    EXPECT_NE(table->Post(), kStatusOk);
    // An index can be chosen on an empty table. Seeks then fail by status, and First and Next
    // still report the end.
    ASSERT_EQ(table->SetIndex("Sklad+Číslo"), kStatusOk);
    EXPECT_NE(table->Seek(1), kStatusFound);
    EXPECT_NE(table->SeekTwo(1, 1), kStatusFound);
    EXPECT_EQ(table->First(), kStatusEnd);
    EXPECT_EQ(table->Next(), kStatusEnd);
}

TEST_F(EngineCases, AppendedRecordStartsEmptyAndPostedRecordReadsBack) {
    table->Append();
    // The fields of an appended record can be read before Post, and each starts at the empty value
    // of its type.
    EXPECT_EQ(table->Value("Popis"), Variant(""));
    EXPECT_EQ(table->Value("Sklad"), Variant(0));
    EXPECT_EQ(table->Value("Posl.N.Cen"), Variant(0.0));
    EXPECT_EQ(table->Value("SDPH Nákup"), Variant(false));
    EXPECT_EQ(table->Value("Datum "), Variant(DayNumber{0}));
    EXPECT_EQ(table->GetGuidText("GUID"), kNullGuidText);
    EXPECT_EQ(table->RecordCount(), 0);  // not stored before Post
    ASSERT_EQ(table->Post(), kStatusOk);
    ASSERT_EQ(table->First(), kStatusOk);
    // The null GUID must survive storing: a record posted without a GUID reads back with the same
    // null text as before Post.
    EXPECT_EQ(table->GetGuidText("GUID"), kNullGuidText);
    EXPECT_EQ(table->Value("Pozn"), Variant(""));
}

TEST_F(EngineCases, TextIsCutToTheFieldSizeInCharacters) {
    table->Append();
    table->SetFieldValue("Popis", "Žluťoučký kůň úpěl");   // size 10
    table->SetFieldValue("Pozn", std::string(5000, 'x'));  // memo: no limit
    ASSERT_EQ(table->Post(), kStatusOk);
    ASSERT_EQ(table->First(), kStatusOk);
    // The limit counts characters, not bytes: nine letters and a blank make 10 characters, though
    // they take 14 bytes in UTF-8. A cut at 10 bytes would lose more of the word.
    EXPECT_EQ(table->Value("Popis").toString(), "Žluťoučký ");
    EXPECT_EQ(table->Value("Pozn").toString().size(), 5000u);
}

// The records are added out of index order, and "c" and "e" share the key 2/3, so the walks also
// show how equal keys are ordered.
TEST_F(EngineCases, PartialSeeksFindTheFirstRecordInIndexOrder) {
    for (Item item : {Item{2, 7, "a"}, Item{1, 5, "b"}, Item{2, 3, "c"}, Item{1, 2, "d"},
                      Item{2, 3, "e"}, Item{3, 1, "f"}})
        add(item);
    ASSERT_EQ(table->SetIndex("Sklad+Číslo"), kStatusOk);

    // One key for a two-field index matches on "Sklad" alone and lands on the lowest "Číslo" of
    // store 2. The seek only places the cursor and does not filter, so the walk runs on into store
    // 3.
    EXPECT_EQ(walkFromHere(table->Seek(2)), (Walk{"2/3/c", "2/3/e", "2/7/a", "3/1/f"}));
    EXPECT_EQ(walkFromHere(table->SeekKeys({Variant(1)})),
              (Walk{"1/2/d", "1/5/b", "2/3/c", "2/3/e", "2/7/a", "3/1/f"}));
    EXPECT_EQ(walkFromHere(table->SeekTwo(2, 3)), (Walk{"2/3/c", "2/3/e", "2/7/a", "3/1/f"}));
    // Keys are converted to the field's type.
    EXPECT_EQ(table->SeekTwo("2", " 7 "), kStatusFound);
    EXPECT_EQ(table->Value("Popis").toString(), "a");
    // The key 3.0 is given as a float for an integer field and still finds 3/1.
    EXPECT_EQ(table->SeekKeys({Variant(3.0), Variant(1)}), kStatusFound);

    // The missing keys lie past the last record (4), before the first (0), between two records
    // (2/4 is between 2/3 and 2/7) and after the last of a store (1/9). The others are texts that
    // are not numbers, which must count as not found and not throw.
    for (auto keys : std::vector<std::vector<Variant>>{{Variant(4)},
                                                       {Variant(0)},
                                                       {Variant(2), Variant(4)},
                                                       {Variant(1), Variant(9)},
                                                       {Variant("x")},
                                                       {Variant(2), Variant("three")}}) {
        EXPECT_NE(table->SeekKeys(keys), kStatusFound) << keys[0].toString();
        // Whatever the position after a failed seek, the next calls work.
        int next = table->Next();
        EXPECT_TRUE(next == kStatusOk || next == kStatusEnd);
        // If Next reports a record after a failed seek, that record must really be current and
        // readable.
        if (next == kStatusOk) {
            EXPECT_NO_THROW(table->Value("Popis"));
        }
    }
    // Too many keys is a mistake in the call, not a key that is absent, so it throws.
    EXPECT_THROW(table->SeekKeys({1, 2, 3}), EngineError);  // more keys than index fields

    // A key range walk: seek, then Next until a key field differs.
    std::vector<std::string> range;
    for (int st = table->Seek(2); st == kStatusOk || st == kStatusFound; st = table->Next()) {
        // Next does not know the sought key, so the caller has to stop. Here 3/1/f ends the loop
        // after three records of store 2.
        if (table->Value("Sklad").toInt() != 2)
            break;
        range.push_back(table->Value("Popis").toString());
    }
    EXPECT_EQ(range, (std::vector<std::string>{"c", "e", "a"}));

    EXPECT_EQ(table->Last(), kStatusOk);
    EXPECT_EQ(table->Value("Popis").toString(), "f");
    // Asked twice, because a cursor past the end must stay there and not start again from the
    // first record.
    EXPECT_EQ(table->Next(), kStatusEnd);
    EXPECT_EQ(table->Next(), kStatusEnd);
}

TEST_F(EngineCases, TextKeysIgnoreCaseIncludingCzechLetters) {
    // The index is made while the table is empty, so each Post that follows has to keep it up to
    // date.
    ASSERT_EQ(table->SetIndex("Popis"), kStatusOk);
    for (const char* text : {"čaj", "Čaj", "CHLÉB", "b", "A", "žito", "Ž", "c"}) add({1, 1, text});
    ASSERT_EQ(table->SetIndex("Popis"), kStatusOk);
    // Letters are compared without case, one by one, so "CHLÉB" comes right after "c" and all
    // words in "č" follow it. A Czech dictionary would put "ch" after "č" instead. "čaj" and "Čaj"
    // are equal keys and stay in the order they were added.
    EXPECT_EQ(walkFromHere(table->First()), (Walk{"1/1/A", "1/1/b", "1/1/c", "1/1/CHLÉB", "1/1/čaj",
                                                  "1/1/Čaj", "1/1/Ž", "1/1/žito"}));
    for (const char* key : {"ČAJ", "čaj", "čAJ"}) {
        ASSERT_EQ(table->Seek(key), kStatusFound) << key;
        EXPECT_EQ(table->Value("Popis").toString(), "čaj");  // the first of the equal keys
    }
    EXPECT_EQ(table->Seek("chléb"), kStatusFound);
    EXPECT_EQ(table->Seek("ž"), kStatusFound);
    EXPECT_EQ(table->Value("Popis").toString(), "Ž");
    EXPECT_NE(table->Seek("cai"), kStatusFound);
    EXPECT_NE(table->Seek("caj"), kStatusFound);  // "č" is not "c"
}

TEST_F(EngineCases, EqualKeysKeepInsertionOrder) {
    // Even numbers go to store 0 and odd ones to store 1, all with "Číslo" 7.
    for (int i = 0; i < 20; ++i) add({i % 2, 7, "r" + std::to_string(i)});
    ASSERT_EQ(table->SetIndex("Číslo+Sklad"), kStatusOk);
    // Store 1 is the end of this index, so the walk holds just its ten records, r1, r3 and so on
    // to r19.
    Walk walk = walkFromHere(table->SeekTwo(7, 1));
    ASSERT_EQ(walk.size(), 10u);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(walk[k], "1/7/r" + std::to_string(2 * k + 1));
    // With "Číslo" alone all twenty keys are equal, so only the order of insertion is left to sort
    // them and the stores alternate.
    ASSERT_EQ(table->SetIndex("Číslo"), kStatusOk);
    walk = walkFromHere(table->First());
    for (int k = 0; k < 20; ++k)
        EXPECT_EQ(walk[k], std::to_string(k % 2) + "/7/r" + std::to_string(k));
}

TEST_F(EngineCases, DeleteDuringAWalkMovesToTheNextRecord) {
    // Store 0 gets 0, 3, 6 and 9, store 1 gets 1, 4 and 7, and store 2 gets 2, 5 and 8.
    for (int i = 0; i < 10; ++i) add({i % 3, i, "r" + std::to_string(i)});
    ASSERT_EQ(table->SetIndex("Sklad+Číslo"), kStatusOk);
    // Delete every record of store 1 in one walk.
    int status = table->Seek(1);
    ASSERT_EQ(status, kStatusFound);
    while (status == kStatusFound || status == kStatusOk) {
        // Delete moves on in index order whatever the key, so after 1/7 the cursor stands on 2/2.
        // Without this test the loop would go on to delete store 2.
        if (table->Value("Sklad").toInt() != 1)
            break;
        // Delete already moves to the following record and returns the status of that move. A Next
        // here as well would skip a record after each delete.
        status = table->Delete();
    }
    EXPECT_EQ(table->Value("Sklad").toInt(), 2);
    EXPECT_EQ(walkFromHere(table->First()),
              (Walk{"0/0/r0", "0/3/r3", "0/6/r6", "0/9/r9", "2/2/r2", "2/5/r5", "2/8/r8"}));
    // Deleting the last record reports that none follows.
    ASSERT_EQ(table->Last(), kStatusOk);
    // The last record in index order is 2/8/r8, so nothing follows it.
    EXPECT_EQ(table->Delete(), kStatusEnd);
    EXPECT_EQ(table->Next(), kStatusEnd);
    // Delete everything as a walk.
    status = table->First();
    while (status == kStatusOk) status = table->Delete();
    EXPECT_EQ(status, kStatusEnd);
    EXPECT_EQ(table->RecordCount(), 0);
}

TEST_F(EngineCases, ChangingAKeyFieldKeepsTheWalkInIndexOrder) {
    for (int i = 1; i <= 5; ++i) add({1, i * 10, "r" + std::to_string(i)});
    ASSERT_EQ(table->SetIndex("Číslo"), kStatusOk);
    ASSERT_EQ(table->Seek(20), kStatusFound);
    table->SetFieldValue("Číslo", 45);  // moves between 40 and 50
    ASSERT_EQ(table->Post(), kStatusOk);
    // The walk goes on from the new key 45, so 50 comes next. Going on from the old key 20 would
    // visit 30 and 40 and then meet r2 a second time.
    EXPECT_EQ(walkFromHere(table->Next()), (Walk{"1/50/r5"}));
    EXPECT_EQ(walkFromHere(table->First()),
              (Walk{"1/10/r1", "1/30/r3", "1/40/r4", "1/45/r2", "1/50/r5"}));
    // A change that is not posted is dropped when the cursor moves on.
    ASSERT_EQ(table->Seek(30), kStatusFound);
    table->SetFieldValue("Popis", "changed");
    // Until the cursor moves, the change can be read back from the object even though it is not
    // stored.
    EXPECT_EQ(table->Value("Popis").toString(), "changed");
    EXPECT_EQ(table->Next(), kStatusOk);
    EXPECT_EQ(table->Value("Číslo").toInt(), 40);
    // The second seek reads the stored record, where "Popis" is still "r3".
    ASSERT_EQ(table->Seek(30), kStatusFound);
    EXPECT_EQ(table->Value("Popis").toString(), "r3");
}

TEST_F(EngineCases, SwitchingTheIndexMidWalkKeepsTheCurrentRecord) {
    for (Item item : {Item{1, 3, "c"}, Item{2, 1, "a"}, Item{1, 2, "b"}, Item{3, 0, "d"}})
        add(item);
    ASSERT_EQ(table->SetIndex("Sklad+Číslo"), kStatusOk);
    ASSERT_EQ(table->First(), kStatusOk);
    ASSERT_EQ(table->Next(), kStatusOk);             // 1/3/c, with the walk still running
    ASSERT_EQ(table->SetIndex("Popis"), kStatusOk);  // creates the index now
    // Changing the index changes the order of the walk but not the record the cursor is on.
    EXPECT_EQ(table->Value("Popis").toString(), "c");
    // By "Popis" the record after "c" is "d". The old index would have gone on to 2/1/a.
    EXPECT_EQ(walkFromHere(table->Next()), (Walk{"3/0/d"}));
    // Walks in another object see the same table and its new index.
    auto other = CreateTBFTable();
    ASSERT_EQ(other->Open(dir.file("SKSEZZAS")), kStatusOk);
    // The field name in another case must lead to the same index, and the key "B" then finds "b",
    // which belongs to store 1.
    ASSERT_EQ(other->SetIndex("popis"), kStatusOk);
    ASSERT_EQ(other->Seek("B"), kStatusFound);
    EXPECT_EQ(other->Value("Sklad").toInt(), 1);
}

TEST_F(EngineCases, GuidFieldsAndGuidKeys) {
    std::vector<Guid> guids;
    for (int i = 0; i < 5; ++i) {
        guids.push_back(velorin::NewGuid());
        table->Append();
        table->SetFieldValue("Číslo", i);
        table->SetGuidField("GUID", guids.back());
        ASSERT_EQ(table->Post(), kStatusOk);
    }
    // This record never had its GUID set, so it is the one that the null GUID must find below.
    add({0, 99, "no guid"});
    ASSERT_EQ(table->SetIndex("GUID"), kStatusOk);
    for (int i = 0; i < 5; ++i) {
        // Keys are tried in lower case, but GetGuidText must still give the same spelling as
        // Guid::toString.
        std::string lower = guids[i].toString();
        for (char& c : lower) c = static_cast<char>(std::tolower(c));
        ASSERT_EQ(table->Seek(table->GuidKey(lower)), kStatusFound);
        EXPECT_EQ(table->Value("Číslo").toInt(), i);
        std::string text = table->GetGuidText("GUID");
        EXPECT_EQ(text, guids[i].toString());
        // 32 hexadecimal digits, 4 hyphens and 2 braces make 38 characters.
        EXPECT_EQ(text.size(), 38u);
    }
    ASSERT_EQ(table->Seek(table->GuidKey(std::string(kNullGuidText))), kStatusFound);
    EXPECT_EQ(table->Value("Číslo").toInt(), 99);
    EXPECT_NE(table->Seek(table->GuidKey(velorin::NewGuid().toString())), kStatusFound);
    // Text that is no GUID must not turn into the null GUID, or this seek would find record 99.
    EXPECT_NE(table->Seek(table->GuidKey("not a guid")), kStatusFound);
    // Spaces around a GUID text are blanks; a tab is not.
    EXPECT_EQ(table->Seek(table->GuidKey(" " + guids[1].toString() + "  ")), kStatusFound);
    EXPECT_NE(table->Seek(table->GuidKey("\t" + guids[1].toString())), kStatusFound);
    // "Sklad" is an integer field, and a GUID can be set only in a GUID field.
    EXPECT_THROW(table->SetGuidField("Sklad", guids[0]), EngineError);
}

TEST_F(EngineCases, IndexExpressionsAndTheirErrors) {
    for (Item item : {Item{2, 1, "x"}, Item{1, 2, "y"}}) add(item);
    // Blanks around a name and its letter case do not matter, yet the blank in "Datum +Sklad"
    // below must still lead to the field "Datum ".
    EXPECT_EQ(table->SetIndex(" sklad +  ČÍSLO "), kStatusOk);
    EXPECT_EQ(walkFromHere(table->First()), (Walk{"1/2/y", "2/1/x"}));
    EXPECT_EQ(table->SetIndex("Datum +Sklad"), kStatusOk);  // the field is "Datum "
    EXPECT_EQ(table->SetIndex("Posl.N.Cen+SDPH Nákup+GUID+Pozn"), kStatusOk);
    // The bad expressions hold an unknown field, no field at all, an empty part beside a plus, two
    // names without a plus between them, or a tab, which is not taken for a blank.
    for (const char* bad :
         {"Sklad+Nic", "", "+", "Sklad+", "Cislo", "Sklad Číslo", "Sklad+\tČíslo", "Sklad\t+Číslo"})
        EXPECT_NE(table->SetIndex(bad), kStatusOk) << bad;

    // The index is kept in the file for every later user.
    sqlite3* db = nullptr;
    // The file is opened with SQLite directly, so the count comes from what is stored and not from
    // what the table object remembers.
    ASSERT_EQ(sqlite3_open(dir.file("SKSEZZAS.DAT").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE type = 'index'", -1, &st,
                       nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // One index for each of the three accepted expressions. The refused ones must leave nothing
    // behind.
    EXPECT_EQ(sqlite3_column_int(st, 0), 3);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST_F(EngineCases, NaturalOrderWithoutAnIndex) {
    // Records are added from 5 down to 1, so the order of insertion is the opposite of the order
    // of the numbers and the two cannot be confused.
    for (int i = 5; i > 0; --i) add({i, i, "r" + std::to_string(i)});
    EXPECT_EQ(walkFromHere(table->First()),
              (Walk{"5/5/r5", "4/4/r4", "3/3/r3", "2/2/r2", "1/1/r1"}));
    // Without an index there is no field to compare the key with, so this is an error and not a
    // key that was not found.
    EXPECT_THROW(table->Seek(1), EngineError);
    ASSERT_EQ(table->Last(), kStatusOk);
    EXPECT_EQ(table->Value("Popis").toString(), "r1");
}

TEST_F(EngineCases, BatchesAreSeenByOthersWhenCommitted) {
    auto other = CreateTBFTable();
    ASSERT_EQ(other->Open(dir.file("SKSEZZAS")), kStatusOk);
    table->BeginBatch();
    for (int i = 0; i < 50; ++i) add({1, i, "b"});
    // An index can also be created inside a batch, over records that are not yet committed.
    ASSERT_EQ(table->SetIndex("Číslo"), kStatusOk);
    ASSERT_EQ(table->Seek(7), kStatusFound);  // reads inside the batch see its records
    // The other object was opened before the batch began and must see none of the 50 records until
    // the commit.
    EXPECT_EQ(other->RecordCount(), 0);
    table->CommitBatch();
    EXPECT_EQ(other->RecordCount(), 50);
}

TEST_F(EngineCases, CloseRollsBackABatchNobodyCommitted) {
    auto other = CreateTBFTable();
    ASSERT_EQ(other->Open(dir.file("SKSEZZAS")), kStatusOk);
    // Posted before the batch begins, so it is stored at once and the rollback must not touch it.
    add({1, 1, "kept"});
    table->BeginBatch();
    add({2, 99, "dropped"});
    table->Close();
    EXPECT_EQ(other->RecordCount(), 1);
}

TEST_F(EngineCases, ABatchLeftByAnExceptionRollsBackAndTheTableGoesOn) {
    auto other = CreateTBFTable();
    ASSERT_EQ(other->Open(dir.file("SKSEZZAS")), kStatusOk);
    add({1, 1, "kept"});
    try {
        // The exception leaves the block before commit(), so the batch object is destroyed
        // uncommitted, and that rolls back both records.
        Batch batch(*table);
        add({2, 2, "dropped"});
        add({3, 3, "dropped"});
        table->Value("NoSuchField");  // throws half-way, as a failing tool would
        batch.commit();
    } catch (const EngineError&) {
    }
    EXPECT_EQ(other->RecordCount(), 1);
    // The table that ran the batch must agree with the file after the rollback, not only the other
    // user of it.
    EXPECT_EQ(table->RecordCount(), 1);
    EXPECT_EQ(walkFromHere(table->First()), (Walk{"1/1/kept"}));
    {
        // A new batch on the same table shows that the failed one left no transaction open.
        Batch batch(*table);
        add({4, 4, "committed"});
        batch.commit();
    }
    EXPECT_EQ(other->RecordCount(), 2);
}

TEST_F(EngineCases, AReadSnapshotSeesOneMomentRefusesWritesAndKeepsTheCurrentRecord) {
    for (int i = 1; i <= 3; ++i) add({1, i, "r" + std::to_string(i)});
    ASSERT_EQ(table->SetIndex("Číslo"), kStatusOk);
    auto writer = CreateTBFTable();
    ASSERT_EQ(writer->Open(dir.file("SKSEZZAS")), kStatusOk);
    {
        const ReadSnapshot snapshot(*table);
        const ReadSnapshot nested(*table);  // nesting is harmless
        ASSERT_EQ(table->Seek(2), kStatusFound);
        writer->Append();
        writer->SetFieldValue("Číslo", 4);
        writer->SetFieldValue("Popis", "later");
        ASSERT_EQ(writer->Post(), kStatusOk);  // another writer is not blocked
        // Record 4 is stored by now, but the snapshot still shows the table as it was before, with
        // three records.
        EXPECT_EQ(table->Seek(4), kStatusKeyNotFound);
        EXPECT_EQ(table->RecordCount(), 3);
        ASSERT_EQ(table->Seek(3), kStatusFound);
        // Setting a field only prepares a change in the object, so it is allowed. Post is where
        // the write is refused.
        table->SetFieldValue("Popis", "changed");
        EXPECT_THROW(table->Post(), EngineError);
        EXPECT_THROW(table->Delete(), EngineError);
        // Leaves the cursor on record 1 when both snapshots end, which is where the walk below has
        // to start.
        ASSERT_EQ(table->Seek(1), kStatusFound);
    }
    // The record found last stays current and the walk goes on from it.
    EXPECT_EQ(walkFromHere(kStatusOk), (Walk{"1/1/r1", "1/2/r2", "1/3/r3", "0/4/later"}));
    ASSERT_EQ(table->Seek(3), kStatusFound);
    table->SetFieldValue("Popis", "changed");
    EXPECT_EQ(table->Post(), kStatusOk);
    // A table closed inside a snapshot ends it; the file takes writes again.
    {
        // The table is closed before the snapshot object is destroyed, so the end of the snapshot
        // must cope with a table that is no longer open.
        const ReadSnapshot snapshot(*table);
        EXPECT_EQ(table->Seek(3), kStatusFound);
        table->Close();
    }
    ASSERT_EQ(table->Open(dir.file("SKSEZZAS")), kStatusOk);
    ASSERT_EQ(table->SetIndex("Číslo"), kStatusOk);
    ASSERT_EQ(table->Seek(3), kStatusFound);
    EXPECT_EQ(table->Value("Popis").toString(), "changed");
    // The status is kStatusOk because the writer's record 4 follows. Four records less this one
    // leaves three.
    ASSERT_EQ(table->Delete(), kStatusOk);
    EXPECT_EQ(writer->RecordCount(), 3);
}

TEST_F(EngineCases, APostWritesOnlyTheFieldsItChangedSoAnotherWritersFieldsStay) {
    add({1, 1, "r1"});
    add({1, 2, "r2"});
    ASSERT_EQ(table->SetIndex("Sklad+Číslo"), kStatusOk);
    auto other = CreateTBFTable();
    ASSERT_EQ(other->Open(dir.file("SKSEZZAS")), kStatusOk);
    ASSERT_EQ(other->SetIndex("Číslo"), kStatusOk);
    // Each round writes other values (1.5 and "first", then 2.5 and "second"), so the second
    // cannot pass on what the first left behind.
    for (const bool readFirst : {false, true}) {
        SCOPED_TRACE(readFirst ? "fields read before the change" : "nothing read before");
        ASSERT_EQ(table->SeekTwo(1, 2), kStatusFound);
        if (readFirst) {
            // More fields than are read one by one: the whole row is in memory.
            for (const char* field : {"Sklad", "Číslo", "Popis", "Datum ", "Pozn"})
                table->Value(field);
        }
        // The other writer changes the price after this table has found the record, so what this
        // table may hold in memory is out of date.
        ASSERT_EQ(other->Seek(2), kStatusFound);
        other->SetFieldValue("Posl.N.Cen", readFirst ? 2.5 : 1.5);
        ASSERT_EQ(other->Post(), kStatusOk);
        table->SetFieldValue("Popis", readFirst ? "second" : "first");
        EXPECT_EQ(table->Value("Popis").toString(), readFirst ? "second" : "first");
        ASSERT_EQ(table->Post(), kStatusOk);
        ASSERT_EQ(other->Seek(2), kStatusFound);
        EXPECT_EQ(other->Value("Popis").toString(), readFirst ? "second" : "first");
        // A Post that wrote the whole row would put back the old price, which is 1.5 in the second
        // round.
        EXPECT_DOUBLE_EQ(other->Value("Posl.N.Cen").toDouble(), readFirst ? 2.5 : 1.5);
    }
    // Every field of a sought record reads as a walk reads it.
    ASSERT_EQ(table->SeekTwo(1, 1), kStatusFound);
    EXPECT_EQ(walkFromHere(kStatusFound), (Walk{"1/1/r1", "1/2/second"}));
}

TEST_F(EngineCases, ARecordDeletedByAnotherWriterAfterASeekIsReadAsFoundButNotWritten) {
    add({1, 1, "r1"});
    add({1, 2, "r2"});
    ASSERT_EQ(table->SetIndex("Číslo"), kStatusOk);
    auto other = CreateTBFTable();
    ASSERT_EQ(other->Open(dir.file("SKSEZZAS")), kStatusOk);
    ASSERT_EQ(other->SetIndex("Číslo"), kStatusOk);
    // An ASSERT inside the lambda leaves only the lambda, so a failed seek there is reported but
    // does not stop the test.
    const auto deleteOne = [&] {
        ASSERT_EQ(other->Seek(1), kStatusFound);
        other->Delete();
    };

    // Until the cursor moves or writes, the fields are those of the moment of the seek.
    ASSERT_EQ(table->Seek(1), kStatusFound);
    deleteOne();
    EXPECT_EQ(table->Value("Popis").toString(), "r1");
    table->SetFieldValue("Popis", "lost");
    // The row to update is gone, so Post reports it by status. It must neither throw nor insert
    // the record again.
    EXPECT_EQ(table->Post(), kStatusNoCurrentRecord);
    // The walk ends here although r2, with the higher key 2, is still in the table.
    EXPECT_EQ(table->Next(), kStatusEnd);

    add({1, 1, "again"});
    ASSERT_EQ(table->Seek(1), kStatusFound);
    deleteOne();
    EXPECT_EQ(table->Delete(), kStatusEnd);
    EXPECT_EQ(table->RecordCount(), 1);

    // Once the seek's moment has ended, a record that is gone is reported, not made up.
    add({1, 1, "third"});
    ASSERT_EQ(table->Seek(1), kStatusFound);
    // Choosing the index again, even the same one, ends the moment held since the seek. The delete
    // that follows is then visible, and the read throws where the earlier one still gave "r1".
    ASSERT_EQ(table->SetIndex("Číslo"), kStatusOk);
    deleteOne();
    EXPECT_THROW(table->Value("Popis"), EngineError);
    ASSERT_EQ(table->Seek(2), kStatusFound);
    EXPECT_EQ(table->Value("Popis").toString(), "r2");
}

// However many fields are read after a seek, and however many the record
// before it needed: the fields are those of the moment of the seek, and a
// record that another writer deleted meanwhile is not written and ends a walk.
TEST_F(EngineCases, ASeeksRecordReadsTheSameHoweverManyFieldsAreAsked) {
    struct Case {
        int before;  // fields read of the record sought before
        int reads;   // fields read of the record after the other writer's delete
    };
    // The pairs vary both counts, because the number of fields read, of this record or of the one
    // before it, must not change the results.
    const Case cases[] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 5}, {3, 1}, {3, 2}, {5, 2}, {1, 3}};
    const std::vector<std::string> fields = {"Popis", "Sklad", "Číslo", "Posl.N.Cen", "Pozn"};
    // Values in the order of the fields above, as toString() gives them: the price that was never
    // set is "0" and the empty memo is an empty text. Both lists need at least as many entries as
    // the largest count in the cases, 5.
    const std::vector<std::string> stored = {"r1", "1", "1", "0", ""};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("before " + std::to_string(c.before) + ", reads " + std::to_string(c.reads));
        // Each case gets a new file, CASE1, CASE2 and so on, so deletes of one case do not reach
        // the next. The fixture's table is opened on each in turn.
        const std::string file = dir.file("CASE" + std::to_string(++n));
        CreateTableFile(file, stockSchema());
        ASSERT_EQ(table->Open(file), kStatusOk);
        for (const Item& item : {Item{1, 1, "r1"}, Item{1, 2, "r2"}, Item{1, 3, "r3"}}) add(item);
        ASSERT_EQ(table->SetIndex("Číslo"), kStatusOk);
        auto other = CreateTBFTable();
        ASSERT_EQ(other->Open(file), kStatusOk);
        ASSERT_EQ(other->SetIndex("Číslo"), kStatusOk);

        // Record 3 is the one sought before, and it is read as many times as the case says before
        // the seek that matters.
        ASSERT_EQ(table->Seek(3), kStatusFound);
        for (int i = 0; i < c.before; ++i) table->Value(fields[static_cast<std::size_t>(i)]);
        ASSERT_EQ(table->Seek(1), kStatusFound);
        ASSERT_EQ(other->Seek(1), kStatusFound);
        other->Delete();
        for (int i = 0; i < c.reads; ++i) {
            const auto k = static_cast<std::size_t>(i);
            EXPECT_EQ(table->Value(fields[k]).toString(), stored[k]) << fields[k];
        }
        table->SetFieldValue("Popis", "lost");
        EXPECT_EQ(table->Post(), kStatusNoCurrentRecord);
        EXPECT_EQ(table->Next(), kStatusEnd);
        // A walk from a record that is gone goes on from its key.
        ASSERT_EQ(table->First(), kStatusOk);
        // Record 1 is already gone, so First stood on record 2, and that is the one deleted under
        // the cursor.
        ASSERT_EQ(other->Seek(2), kStatusFound);
        other->Delete();
        table->SetFieldValue("Popis", "lost");
        EXPECT_EQ(table->Post(), kStatusNoCurrentRecord);
        // Here the record was reached by First, and the walk continues from key 2 to r3. After a
        // Seek, above, the same loss ended the walk.
        EXPECT_EQ(walkFromHere(table->Next()), Walk{"1/3/r3"});
    }
}

TEST_F(EngineCases, CreateTableFileReplacesAndRejectsBadFieldLists) {
    add({1, 1, "old"});
    // The file is replaced while the fixture's table still has it open, and a fresh object must
    // find no old record in it.
    CreateTableFile(dir.file("SKSEZZAS"), stockSchema());
    auto fresh = CreateTBFTable();
    ASSERT_EQ(fresh->Open(dir.file("SKSEZZAS")), kStatusOk);
    EXPECT_EQ(fresh->RecordCount(), 0);
    // The bad lists are one with no fields, one with "A" and "a", which are the same name, one
    // with an empty name, and one with a plus in a name, which an index expression would take for
    // the mark between two fields.
    for (const TableSchema& bad :
         {TableSchema{}, TableSchema{{"A", FieldType::Text, 5}, {"a", FieldType::Integer, 0}},
          TableSchema{{"", FieldType::Text, 5}}, TableSchema{{"A+B", FieldType::Text, 5}}})
        EXPECT_THROW(CreateTableFile(dir.file("BAD"), bad), EngineError);
    // Missing folders are not created on the way to the file, and the failure is an EngineError
    // like the others.
    EXPECT_THROW(CreateTableFile(dir.file("NO/SUCH/FOLDER/T"), stockSchema()), EngineError);
}

}  // namespace
