// The table catalogue: every table can be created and reopened with exactly
// its fields, holds a value of each field's type, and spells the names the
// programs rely on.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "accounting/TBFTable.h"
#include "common/text/TextCase.h"
#include "money/TableCreation.h"
#include "money/catalogue/MoneyTables.h"
#include "support/TempFolder.h"

using velorin::testing::TempFolder;

namespace {

using money::FieldType;

// The test calls this once to store a value and again to compare it, so it must return the same
// value for the same field each time. Guid fields get an empty Variant because the test sets them
// through SetGuidField. With no default branch, compilers that check enum switches can point out a
// type added later.
money::Variant sampleValue(const money::FieldDef& field) {
    switch (field.type) {
        case FieldType::Text: {
            std::string text;
            // The sample fits short fields: size 2 gives "ŽŽ" and size 10 gives three letters.
            // Each "Ž" takes two bytes in UTF-8, so the limit here is counted in letters, not
            // bytes.
            for (int i = 0; i < std::min(field.size, 3); ++i) text += "Ž";
            return money::Variant(text);
        }
        case FieldType::Memo:
            // Holds a line break and accented letters, both of which have to come back unchanged.
            return money::Variant("řádek 1\r\nřádek 2");
        case FieldType::Integer:
            return money::Variant(-7);
        case FieldType::Float:
            // 12.25 has an exact binary form, so storing it as a floating-point number does not
            // change its text.
            return money::Variant(12.25);
        case FieldType::Boolean:
            return money::Variant(true);
        case FieldType::Date:
            return money::Variant(money::DayNumber{45291});
        case FieldType::Guid:
            break;
    }
    return {};
}

// The parameter is a table name, so a failure points at one table.
class CatalogueTableTest : public ::testing::TestWithParam<std::string> {};

TEST_P(CatalogueTableTest, CreatesReopensAndStoresEveryField) {
    TempFolder folder;
    // Both passes use the same path. The second expects exactly one record after one Append, so
    // creating the table again must leave nothing of the first pass behind.
    for (const bool fullForm : {true, false}) {
        const money::TableForms forms{fullForm, fullForm};
        const auto schema = money::moneyTableSchema(GetParam(), forms);
        const std::string path = (folder.path() / GetParam()).string();
        money::CreateTableFile(path, schema);

        const auto stored = money::ReadTableSchema(path);
        // A fatal check, because the loop indexes both lists by the position in the schema.
        ASSERT_EQ(stored.size(), schema.size());
        for (std::size_t i = 0; i < schema.size(); ++i) {
            EXPECT_EQ(stored[i].name, schema[i].name);
            EXPECT_EQ(stored[i].type, schema[i].type) << schema[i].name;
        }

        auto table = money::CreateTBFTable();
        ASSERT_EQ(table->Open(path), money::kStatusOk);
        ASSERT_EQ(table->FieldCount(), static_cast<int>(schema.size()));
        const auto guid = money::Guid::parse("{0123ABCD-4567-89EF-0123-456789ABCDEF}").value();
        table->Append();
        for (const auto& field : schema) {
            // A Guid field has its own setter and, further down, its own getter, which returns
            // text. The other types go through Variant.
            if (field.type == FieldType::Guid) {
                table->SetGuidField(field.name, guid);
            } else {
                table->SetFieldValue(field.name, sampleValue(field));
            }
        }
        ASSERT_EQ(table->Post(), money::kStatusOk);
        table->Close();

        // Closing and opening again makes the comparison read what reached the file, not what the
        // table object still holds from the edit.
        ASSERT_EQ(table->Open(path), money::kStatusOk);
        ASSERT_EQ(table->RecordCount(), 1);
        table->First();
        for (int i = 0; i < table->FieldCount(); ++i) {
            const auto& field = schema[static_cast<std::size_t>(i)];
            // The position is compared as well as the name: field i of the file must be field i of
            // the schema.
            EXPECT_EQ(table->FieldName(i), field.name);
            if (field.type == FieldType::Guid) {
                EXPECT_EQ(table->GetGuidText(field.name), guid.toString());
            } else {
                // Both sides are turned into text, so the test fixes what a value reads as, not
                // which type the Variant holds after reading.
                EXPECT_EQ(table->Value(field.name).toString(), sampleValue(field).toString())
                    << GetParam() << "." << field.name;
            }
        }
        table->Close();
    }
}

std::vector<std::string> allTableNames() {
    std::vector<std::string> names;
    for (const auto& table : money::moneyTables()) names.push_back(table.name);
    return names;
}

// The table name becomes the test's suffix. GoogleTest accepts only ASCII letters, digits and
// underscores there and needs each name once, so a table name with a dot or a blank would need
// converting here.
INSTANTIATE_TEST_SUITE_P(EveryTable, CatalogueTableTest, ::testing::ValuesIn(allTableNames()),
                         [](const auto& p) { return p.param; });

TEST(Catalogue, FieldNamesAreUniqueAndTextFieldsHaveASize) {
    for (const auto& table : money::moneyTables()) {
        std::set<std::string> seen;
        for (const auto& field : table.fields) {
            // Names are folded before they go into the set, so "Datum" and "DATUM" would count as
            // a repeat. insert reports false in second when the name was there already.
            EXPECT_TRUE(seen.insert(velorin::foldCase(field.def.name)).second)
                << table.name << " repeats " << field.def.name;
            if (field.def.type == FieldType::Text) {
                EXPECT_GT(field.def.size, 0) << field.def.name;
            }
        }
    }
}

// The name must match to the letter, including case and blanks. False means either that no field
// has the name or that the first one with it has another type, so a check for absence has to try
// every type the field might have.
bool hasField(const money::TableSchema& schema, const std::string& name, FieldType type) {
    for (const auto& field : schema)
        if (field.name == name)
            return field.type == type;
    return false;
}

TEST(Catalogue, SpellsNamesExactlyWithCzechLettersDotsAndBlanks) {
    struct Case {
        const char* table;
        const char* field;
        FieldType type;
    };
    // Blanks at the end count: SKSEZDOK has "Datum " with one and SKSEZPOL has "Datum" without.
    // Trimming or tidying these names would make the lookups fail.
    const Case cases[] = {
        {"SKSEZDOK", "Datum ", FieldType::Date},      {"SKSEZPOL", "Datum", FieldType::Date},
        {"SKSEZZAS", "Posl.N.Cen", FieldType::Float}, {"SKSEZZAS", "Druh zas.", FieldType::Text},
        {"SKSEZZAS", "Zásoba", FieldType::Float},     {"SKSEZZAS", "Cena91", FieldType::Float},
        {"SKSEZZAS", "SpusobZao9", FieldType::Text},  {"SKKMKART", "SDPH Nákup", FieldType::Float},
        {"SKKMKART", "SDPH Prod.", FieldType::Float}, {"SKKMKART", "GUID", FieldType::Guid},
        {"SKSEZSKL", "Výběr dod.", FieldType::Text},  {"SKSEZSKL", "Číslo", FieldType::Integer},
        {"SKSEZSKP", "Název", FieldType::Text},       {"SKSEZDOD", "Cis.Dokl", FieldType::Text},
        {"SZMJ", "Hotkey", FieldType::Integer},       {"PRISTUP", "Password", FieldType::Text},
        {"PRISTUP", "UseAgRok", FieldType::Boolean},  {"ADRESARF", "GUID", FieldType::Guid},
        {"MENYOBD", "Datum", FieldType::Date},        {"VOLNECIS", "Nenab", FieldType::Boolean},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(hasField(money::moneyTableSchema(c.table), c.field, c.type))
            << c.table << " \"" << c.field << "\"";
    }
}

TEST(Catalogue, TablesWithTwoFormsCanBeCreatedWithoutTheirOptionalFields) {
    const money::TableForms reduced{false, false};
    EXPECT_TRUE(hasField(money::moneyTableSchema("SKSEZSKP"), "CisloSkup", FieldType::Integer));
    EXPECT_FALSE(
        hasField(money::moneyTableSchema("SKSEZSKP", reduced), "CisloSkup", FieldType::Integer));
    // Without a second argument the schema has its optional fields, so this one is the full form
    // and the next the reduced one.
    const auto full = money::moneyTableSchema("SKSEZDOK");
    const auto plain = money::moneyTableSchema("SKSEZDOK", reduced);
    EXPECT_TRUE(hasField(full, "Mena", FieldType::Text));
    for (const char* name :
         {"Mena", "PocetJedn", "Kurs", "ValutKUhr", "ValutyZak0", "ValutyDPH6"}) {
        // One call would also be false for a field that is present with another type, so the three
        // types are tried together.
        EXPECT_FALSE(hasField(plain, name, FieldType::Text) ||
                     hasField(plain, name, FieldType::Float) ||
                     hasField(plain, name, FieldType::Integer))
            << name;
    }
    // The reduced form drops "ValutyDPH6" but must keep this field, so a similar ending does not
    // make a field optional.
    EXPECT_TRUE(hasField(plain, "SazbaDPH6", FieldType::Float));
}

TEST(Catalogue, FindsTablesInAnyCaseAndKnowsTheirFolders) {
    // Fatal, since the lines below use the returned pointers without a check.
    ASSERT_NE(money::findMoneyTable("sksezzas"), nullptr);
    EXPECT_EQ(money::findMoneyTable("PRISTUP")->folder, money::TableFolder::DataRoot);
    EXPECT_EQ(money::findMoneyTable("SKSEZDOD")->folder, money::TableFolder::Agenda);
    EXPECT_EQ(money::findMoneyTable("CISRADY")->folder, money::TableFolder::Year);
    // The two lookups treat an unknown name differently: findMoneyTable returns null, which its
    // callers must test for, and moneyTableSchema throws.
    EXPECT_EQ(money::findMoneyTable("NOSUCH"), nullptr);
    EXPECT_THROW(money::moneyTableSchema("NOSUCH"), std::invalid_argument);
}

}  // namespace
