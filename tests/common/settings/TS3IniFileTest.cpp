// The configuration store over real table files and INI files: choice of back
// end, typed values, defaults and the failures that must stay silent.
#include <gtest/gtest.h>

#include "common/settings/TS3IniFile.h"
#include "common/text/DateNumbers.h"
#include "money/TableCreation.h"
#include "money/catalogue/MoneyTables.h"
#include "support/TempFolder.h"

namespace {

using velorin::DateNumbers;
using velorin::RegionalFormats;
using velorin::TS3IniFile;
using velorin::testing::readBytes;
using velorin::testing::TempFolder;
using velorin::testing::writeBytes;
namespace fs = std::filesystem;
using Backend = TS3IniFile::Backend;

// Handed to the stores in these tests; with the INI back end it decides how a date is written as
// text, such as "1.1.2024".
const RegionalFormats kCzech = RegionalFormats::czech();

// The configuration table as the catalogue declares it, and the narrower
// all-text layout (a 255-character "Value"), which must serve as well.
money::TableSchema textLayout() {
    // Section1 and Variable together are the key that record() seeks by, so both layouts need them
    // under these names.
    return {{"Section1", money::FieldType::Text, 50},
            {"Variable", money::FieldType::Text, 50},
            {"TypeVar", money::FieldType::Text, 10},
            {"Value", money::FieldType::Text, 255}};
}

// Runs its tests once for each layout: true takes the catalogue's schema, false the all-text one.
// A test starts with a new Agenda.DAT without records and no Agenda.ini, so a store opened on
// "Agenda.ini" picks the table unless the test changes the files first.
class ConfigTable : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override { createTable(tmp / "Agenda.DAT"); }

    void createTable(const fs::path& dat) {
        money::CreateTableFile(dat.string(),
                               GetParam() ? money::configTableSchema() : textLayout());
    }

    // TypeVar and the value as they lie in the table, before TS3IniFile converts anything.
    struct Record {
        std::string typeVar;
        money::Variant value;
    };
    // The raw record, read past TS3IniFile.
    std::optional<Record> record(const std::string& section, const std::string& key,
                                 const fs::path& dat) {
        auto table = money::CreateTBFTable();
        // EXPECT is used because ASSERT returns without a value and does not compile in a function
        // that returns one.
        EXPECT_EQ(table->Open(dat.string()), money::kStatusOk);
        // The index has to be chosen before SeekTwo, which looks up its two values, section and
        // key, in that order.
        EXPECT_EQ(table->SetIndex("Section1+Variable"), money::kStatusOk);
        table->First();
        if (table->SeekTwo(section, key) != money::kStatusFound) {
            return std::nullopt;
        }
        return Record{table->Value("TypeVar").toString(), table->Value("Value")};
    }
    std::optional<Record> record(const std::string& section, const std::string& key) {
        return record(section, key, tmp / "Agenda.DAT");
    }
    // Counts through a table object of its own, so an update that wrongly appended a second record
    // shows up even though reading the key would still give a value.
    int recordCount() {
        auto table = money::CreateTBFTable();
        table->Open((tmp / "Agenda.DAT").string());
        return table->RecordCount();
    }

    TempFolder tmp;
};

TEST_P(ConfigTable, ExistingTableWinsOverAnIniFileOfTheSameName) {
    writeBytes(tmp / "Agenda.ini", "[Údaje o firmě]\r\nNázev-obchodní=from the INI file\r\n");
    {
        // The store goes out of scope before the INI file and the raw record are checked.
        TS3IniFile ini(tmp / "Agenda.ini", kCzech);
        ASSERT_EQ(ini.backend(), Backend::Table);
        EXPECT_EQ(ini.tableFileName(), tmp / "Agenda.DAT");
        // The INI file does hold this key, yet the default comes back: a key missing from the
        // table is not looked for in the INI file.
        EXPECT_EQ(ini.ReadString("Údaje o firmě", "Název-obchodní", "default"), "default");
        ini.WriteString("Údaje o firmě", "Název-obchodní", "Velorin s.r.o.");
        // Section and key match regardless of case, Czech letters included.
        EXPECT_EQ(ini.ReadString("ÚDAJE O FIRMĚ", "název-obchodní", ""), "Velorin s.r.o.");
    }
    EXPECT_EQ(readBytes(tmp / "Agenda.ini"),
              "[Údaje o firmě]\r\nNázev-obchodní=from the INI file\r\n");
    EXPECT_EQ(record("Údaje o firmě", "Název-obchodní")->value.toString(), "Velorin s.r.o.");
}

TEST_P(ConfigTable, TableFoundRegardlessOfCase) {
    // The table made by SetUp has to go, or its spelling would be there to find as well. Only
    // AGENDA.DAT is left for a store asked for "agenda.ini".
    fs::remove(tmp / "Agenda.DAT");
    createTable(tmp / "AGENDA.DAT");
    TS3IniFile ini(tmp / "agenda.ini", kCzech);
    EXPECT_EQ(ini.backend(), Backend::Table);
    ini.WriteInteger("Export/Import", "Číslo slave", 3);
    // The store is still open here, so a write must reach the table at once and not only when the
    // store closes.
    EXPECT_EQ(record("Export/Import", "Číslo slave", tmp / "AGENDA.DAT")->value.toInt(), 3);
}

TEST_P(ConfigTable, MissingKeyReadsTheDefaultAndWriteAppendsOneRecord) {
    TS3IniFile ini(tmp / "Agenda.ini", kCzech);
    // Reads and ValueExists must not create the record they miss; the count of one further down
    // would show it.
    EXPECT_EQ(ini.ReadString("VLN_PROD", "GUIDCentraly", "none"), "none");
    EXPECT_EQ(ini.ReadInteger("VLN_PROD", "Prodejna", -1), -1);
    EXPECT_FALSE(ini.ValueExists("VLN_PROD", "Prodejna"));
    ini.WriteInteger("VLN_PROD", "Prodejna", 7);
    ini.WriteInteger("VLN_PROD", "Prodejna", 8);  // updates, no second record
    EXPECT_EQ(recordCount(), 1);
    const auto stored = record("VLN_PROD", "Prodejna");
    ASSERT_TRUE(stored);
    // WriteInteger leaves TypeVar empty, so the column cannot be relied on to tell a value's type.
    EXPECT_EQ(stored->typeVar, "");
    EXPECT_EQ(stored->value.toInt(), 8);
    EXPECT_TRUE(ini.ValueExists("vln_prod", "PRODEJNA"));
    EXPECT_TRUE(ini.SectionExists("VLN_PROD"));
    // A section exists only through its records; there is nothing else in the table that stands
    // for it.
    EXPECT_FALSE(ini.SectionExists("Global"));
}

TEST_P(ConfigTable, TypedValuesRoundTripAndDatesAreStoredAsPlatformDays) {
    const double date = *DateNumbers::fromDate(2024, 3, 5);
    // Dates and times are numbers of days, the time being the fraction, so adding them gives the
    // moment: 17:30 adds 17.5 / 24, about 0.729.
    const double dateTime = date + *DateNumbers::fromTime(17, 30, 0);
    const double time = *DateNumbers::fromTime(8, 15, 0);
    TS3IniFile ini(tmp / "Agenda.ini", kCzech);
    ini.WriteString("S", "text", "Kůň 12");
    ini.WriteBool("Export/Import", "Slave", true);
    ini.WriteFloat("S", "float", 25.125);
    ini.WriteDate("Global", "Hospodářský rok od", date);
    ini.WriteDateTime("S", "dateTime", dateTime);
    ini.WriteTime("S", "time", time);

    EXPECT_EQ(ini.ReadString("S", "text", ""), "Kůň 12");
    EXPECT_TRUE(ini.ReadBool("Export/Import", "Slave", false));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "float", 0), 25.125);
    // A date is a whole number and must come back exactly. Values with a time may differ by 1e-9
    // of a day, less than a tenth of a millisecond.
    EXPECT_EQ(ini.ReadDate("Global", "Hospodářský rok od", 0), date);
    EXPECT_NEAR(ini.ReadDateTime("S", "dateTime", 0), dateTime, 1e-9);
    EXPECT_NEAR(ini.ReadTime("S", "time", 0), time, 1e-9);

    // The platform keys 5 March 2024 one day lower than the programs do.
    EXPECT_EQ(record("Global", "Hospodářský rok od")->value.toDayNumber().value,
              DateNumbers::toMoneyDay(date).value);
    // The check above would still pass if toMoneyDay and the store shared the same mistake; this
    // one fixes the distance at exactly one day.
    EXPECT_EQ(record("Global", "Hospodářský rok od")->value.toDayNumber().value, date - 1);
}

// A stored value that does not fit the requested type acts like a missing one: the caller's
// default comes back and nothing is thrown.
TEST_P(ConfigTable, ValuesThatDoNotConvertGiveTheDefault) {
    TS3IniFile ini(tmp / "Agenda.ini", kCzech);
    ini.WriteString("S", "word", "SLAVE");
    // Digits only, but far above 2147483647, the largest 32-bit integer. It has to give the
    // default, not a cut-off or clamped number.
    ini.WriteString("S", "big", "99999999999");
    EXPECT_EQ(ini.ReadInteger("S", "word", 5), 5);
    EXPECT_EQ(ini.ReadInteger("S", "big", 5), 5);
    // Asked with both defaults, since a conversion that always gave the same answer would pass one
    // of the two.
    EXPECT_TRUE(ini.ReadBool("S", "word", true));
    EXPECT_FALSE(ini.ReadBool("S", "word", false));
    EXPECT_EQ(ini.ReadFloat("S", "word", 1.5), 1.5);
    EXPECT_EQ(ini.ReadDate("S", "word", 2.0), 2.0);
}

// These calls are accepted and have no effect on the table back end, so code written for INI files
// runs on, but it cannot list or erase a section this way.
TEST_P(ConfigTable, SectionOperationsDoNothingOnTheTable) {
    TS3IniFile ini(tmp / "Agenda.ini", kCzech);
    ini.WriteString("Global", "Účetní rok", "2024");
    std::vector<std::string> list;
    ini.ReadSection("Global", list);
    EXPECT_TRUE(list.empty());
    // A filled list shows that the two calls below leave it as it is; an empty one could not tell
    // that from clearing it.
    list = {"kept"};
    ini.ReadSections(list);
    ini.ReadSectionValues("Global", list);
    EXPECT_EQ(list, std::vector<std::string>{"kept"});
    std::vector<std::uint8_t> data{1};
    // The key exists, and still no bytes are reported.
    EXPECT_EQ(ini.ReadBinaryStream("Global", "Účetní rok", data), 0u);
    ini.WriteBinaryStream("Global", "blob", {1, 2});
    ini.EraseSection("Global");
    ini.UpdateFile();
    // The value outlived EraseSection, and the blob was never stored.
    EXPECT_EQ(ini.ReadString("Global", "Účetní rok", ""), "2024");
    EXPECT_FALSE(ini.ValueExists("Global", "blob"));
    // None of the calls fell back to creating an INI file beside the table.
    EXPECT_FALSE(fs::exists(tmp / "Agenda.ini"));
}

TEST_P(ConfigTable, DeleteKeyRemovesOnlyThatRecord) {
    TS3IniFile ini(tmp / "Agenda.ini", kCzech);
    ini.WriteString("VLN_PROD", "Prodejna", "1");
    ini.WriteString("VLN_PROD", "GUIDCentraly", "{G}");
    // Another spelling still finds the record. Deleting a key that is not there, on the next line,
    // passes without an exception as long as the table itself can be used.
    ini.DeleteKey("vln_prod", "prodejna");
    ini.DeleteKey("VLN_PROD", "missing");
    EXPECT_EQ(ini.ReadString("VLN_PROD", "Prodejna", "gone"), "gone");
    EXPECT_EQ(ini.ReadString("VLN_PROD", "GUIDCentraly", ""), "{G}");
    EXPECT_EQ(recordCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ConfigTable, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& layout) {
                             // Gives the two runs readable names in place of 0 and 1.
                             return layout.param ? "Catalogue" : "AllText";
                         });

TEST(TS3IniFile, WithoutATableTheIniFileServes) {
    TempFolder tmp;
    // The key is "Účetní rok" in windows-1250. Its plain "e" is written as \x65 because a letter
    // "e" straight after \xE8 would be read as one more hex digit of that escape.
    writeBytes(tmp / "ROK.INI", "[Global]\r\n\xDA\xE8\x65tn\xED rok=2024\r\n");
    // The file on disk is ROK.INI, so the INI back end finds its file regardless of case as well.
    TS3IniFile ini(tmp / "Rok.ini", kCzech);
    ASSERT_EQ(ini.backend(), Backend::Ini);
    EXPECT_TRUE(ini.tableFileName().empty());
    EXPECT_EQ(ini.ReadString("Global", "Účetní rok", "---"), "2024");
    ini.WriteBool("Export/Import", "x", true);
    ini.WriteDate("Global", "Hospodářský rok od", *DateNumbers::fromDate(2024, 1, 1));
    std::vector<std::string> keys;
    ini.ReadSection("global", keys);
    // Keys come in file order with the new one at the end, visible without a call to UpdateFile.
    // The key "x" is absent because it went to another section.
    EXPECT_EQ(keys, (std::vector<std::string>{"Účetní rok", "Hospodářský rok od"}));
    EXPECT_EQ(ini.ReadString("Global", "Hospodářský rok od", ""), "1.1.2024");
    EXPECT_EQ(ini.ReadString("Export/Import", "x", ""), "1");
}

// No table exists in these folders, so the version alone decides: up to 12.1 the INI file serves,
// from 12.2 the table. The text is read as a decimal number with a point or a comma, so "17.100"
// is 17.1 and not a hundredth minor version. Text that is no number counts as 12.1, while
// moneyVersion() still returns it unchanged.
TEST(TS3IniFile, VersionChoosesTheBackEnd) {
    struct Case {
        const char* version;
        Backend want;
        double number;
    };
    const Case cases[] = {
        {"12.1", Backend::Ini, 12.1},   {"12,1", Backend::Ini, 12.1},
        {"12.0", Backend::Ini, 12.0},   {"bad", Backend::Ini, 12.1},
        {"", Backend::Ini, 12.1},       {"12.2", Backend::Table, 12.2},
        {"12,5", Backend::Table, 12.5}, {"17.100", Backend::Table, 17.1},
        {"15", Backend::Table, 15},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps files of one case from influencing the next.
        TempFolder tmp;
        TS3IniFile ini(tmp / "Rok.ini", c.version, kCzech);
        EXPECT_EQ(ini.backend(), c.want) << c.version;
        EXPECT_DOUBLE_EQ(ini.moneyVersionNumber(), c.number) << c.version;
        EXPECT_EQ(ini.moneyVersion(), c.version);
        if (c.want == Backend::Table) {
            // The table's name comes from the INI name with the extension replaced, even though no
            // such file exists yet.
            EXPECT_EQ(ini.tableFileName(), tmp / "Rok.DAT");
        }
    }
}

// Reads of a missing or broken table give the defaults; writes are refused
// with IniWriteError, as the INI back end refuses them, never lost quietly.
TEST(TS3IniFile, TableThatIsMissingOrBrokenReadsDefaultsAndRefusesWrites) {
    TempFolder tmp;
    writeBytes(tmp / "Agenda.ini", "[S]\r\nk=ini\r\n");
    {
        // A newer version selects the table though there is none.
        TS3IniFile ini(tmp / "Agenda.ini", "17.100", kCzech);
        ASSERT_EQ(ini.backend(), Backend::Table);
        // The INI file has "k=ini", but a table chosen by version is not replaced by it when
        // missing.
        EXPECT_EQ(ini.ReadString("S", "k", "default"), "default");
        EXPECT_THROW(ini.WriteString("S", "k", "lost"), velorin::IniWriteError);
        // Deleting counts as a write: with no table it throws, while a missing key in a usable
        // table is passed over.
        EXPECT_THROW(ini.DeleteKey("S", "k"), velorin::IniWriteError);
        EXPECT_EQ(ini.ReadInteger("S", "k", 4), 4);
        EXPECT_FALSE(ini.SectionExists("S"));
    }
    // The refused writes neither created the table nor went to the INI file instead.
    EXPECT_FALSE(fs::exists(tmp / "Agenda.DAT"));
    EXPECT_EQ(readBytes(tmp / "Agenda.ini"), "[S]\r\nk=ini\r\n");

    writeBytes(tmp / "Agenda.DAT", "this is not a table file");
    // Without a version the presence of Agenda.DAT is enough to choose the table; its content
    // plays no part in the choice.
    TS3IniFile broken(tmp / "Agenda.ini", kCzech);
    ASSERT_EQ(broken.backend(), Backend::Table);
    EXPECT_EQ(broken.ReadString("S", "k", "default"), "default");
    try {
        broken.WriteDateTime("S", "k", 1.5);
        ADD_FAILURE() << "the write was lost without an error";
    } catch (const velorin::IniWriteError& error) {
        // The message has to name the table file, so the user can tell which file is damaged.
        EXPECT_NE(std::string(error.what()).find("Agenda.DAT"), std::string::npos);
    }
    EXPECT_EQ(broken.ReadDateTime("S", "k", -1), -1);
    // A file that is not a table is left byte for byte as it was, neither repaired nor
    // overwritten.
    EXPECT_EQ(readBytes(tmp / "Agenda.DAT"), "this is not a table file");
}

}  // namespace
