// Sample data: deterministic, complete for a stock export, consistent.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "accounting/TBFTable.h"
#include "money/installation/Installation.h"
#include "money/installation/SampleData.h"
#include "money/installation/SampleWriting.h"
#include "money/installation/TableDump.h"
#include "support/TempFolder.h"

using velorin::testing::TempFolder;

namespace fs = std::filesystem;

namespace {

// Builds agendas in a temporary folder, fills them with money::generateCentralSample and reads the
// resulting tables back through the table engine. Repeatability is judged on whole text dumps,
// while content is judged by walking tables with forEach and collecting values into sets and maps
// that later checks look up. SetUp has to initialise the installation under "prog" first, because
// the agendas are created inside that same program folder. The generator's arguments are, in
// order, the agenda folder, the numbers of stores, cards and addresses, and the seed.
class SampleDataTest : public ::testing::Test {
  protected:
    void SetUp() override { money::initInstallation({folder_.path() / "prog", "17.100", {}, {}}); }

    // Uses the code as the name too and asks for two years, which is why the tests find both a
    // ROK.2024 and a ROK.2025 folder. The returned folder is what the generator gets and what
    // table names are appended to.
    fs::path agenda(const std::string& code, money::TableForms forms = {}) {
        money::AgendaOptions options;
        options.programDir = folder_.path() / "prog";
        options.code = code;
        options.name = code;
        options.years = {"2024", "2025"};
        options.forms = forms;
        return money::createAgenda(options);
    }

    // The empty index name asks for natural order, so two dumps are equal only if the records also
    // stand in the same sequence.
    static std::string dump(const fs::path& table) {
        std::ostringstream out;
        money::dumpTable(table.string(), "", out);
        return out.str();
    }

    // Calls `visit` with the open table on every record.
    template <typename F>
    static void forEach(const fs::path& path, F visit) {
        auto table = money::CreateTBFTable();
        // A failed assertion leaves only this helper, not the calling test. The visitor then does
        // not run and the caller's collections stay empty.
        ASSERT_EQ(table->Open(path.string()), money::kStatusOk);
        // The loop visits before it calls Next, so it may start only on a record that First has
        // reached. An empty table goes straight to Close.
        if (table->RecordCount() > 0 && table->First() == money::kStatusOk) {
            do visit(*table);
            while (table->Next() == money::kStatusOk);
        }
        table->Close();
    }

    TempFolder folder_;
};

// A and B get equal sizes and seed 7, C differs from them only by seed 8. A difference between A
// and C can therefore come only from the seed.
TEST_F(SampleDataTest, SameSeedGivesTheSameDataAnotherSeedOtherData) {
    const fs::path a = agenda("A");
    const fs::path b = agenda("B");
    const fs::path c = agenda("C");
    money::generateCentralSample({a, 2, 60, 20, 7});
    const auto summary = money::generateCentralSample({b, 2, 60, 20, 7});
    money::generateCentralSample({c, 2, 60, 20, 8});
    for (const char* table : {"SKKMKART", "SKSEZZAS", "ADRESARF", "MENYOBD", "SKSEZSAD"}) {
        EXPECT_EQ(dump(a / table), dump(b / table)) << table;
    }
    EXPECT_NE(dump(a / "SKSEZZAS"), dump(c / "SKSEZZAS"));
    EXPECT_EQ(dump(a / "ROK.2025" / "CISRADY"), dump(b / "ROK.2025" / "CISRADY"));
    // The summary maps a table name to its number of records, here exactly the sizes asked for.
    EXPECT_EQ(summary.at("SKKMKART"), 60);
    EXPECT_EQ(summary.at("SKSEZSKL"), 2);
    EXPECT_EQ(summary.at("ADRESARF"), 20);

    // Running it again replaces the data instead of adding to it.
    money::generateCentralSample({a, 2, 60, 20, 7});
    // B was generated once and serves as the reference. If the second run on A had added to the
    // first, its dump would be longer than B's.
    EXPECT_EQ(dump(a / "SKSEZZAS"), dump(b / "SKSEZZAS"));
}

TEST_F(SampleDataTest, HoldsWhatAStockExportReads) {
    const fs::path dir = agenda("CEN");
    money::generateCentralSample({dir, 3, 120, 30, 1});

    std::set<int> stores;
    forEach(dir / "SKSEZSKL", [&](money::TBFTable& t) {
        stores.insert(t.Value("Číslo").toInt());
        EXPECT_NE(t.GetGuidText("GUID"), money::kNullGuidText);
    });
    EXPECT_EQ(stores, (std::set<int>{1, 2, 3}));

    // Card types from the flags Sada, EvZas, ZaCenSad, EvDruhy, EvVyrCis.
    const std::map<std::string, int> typeOfFlags = {{"01000", 1}, {"00000", 2}, {"10000", 3},
                                                    {"10100", 4}, {"11100", 5}, {"01001", 6},
                                                    {"11101", 7}};
    std::set<int> types;
    int cardsWithoutGuid = 0;
    forEach(dir / "SKKMKART", [&](money::TBFTable& t) {
        // The flags are joined in the order the map's keys use. A card with only EvZas set gives
        // "01000", which is type 1.
        std::string flags;
        for (const char* f : {"Sada", "EvZas", "ZaCenSad", "EvDruhy", "EvVyrCis"})
            flags += t.Value(f).toBool() ? '1' : '0';
        const auto it = typeOfFlags.find(flags);
        // A combination outside the map counts as -1. The check after the walk expects -1 among
        // the types, so the sample must hold at least one card that fits none of the seven.
        types.insert(it == typeOfFlags.end() ? -1 : it->second);
        if (t.GetGuidText("GUID") == money::kNullGuidText)
            ++cardsWithoutGuid;
    });
    EXPECT_EQ(types, (std::set<int>{-1, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_GT(cardsWithoutGuid, 0);

    // A price level's VAT mark, rounding and rounding method.
    using PriceSettings = std::tuple<bool, std::string, std::string>;
    std::set<std::string> levels;
    // Keyed by the level's code, so that the stock items below can be compared with the level they
    // name.
    std::map<std::string, PriceSettings> levelSettings;
    forEach(dir / "SKSEZCEN", [&](money::TBFTable& t) {
        levels.insert(t.Value("Zkrat").toString());
        levelSettings[t.Value("Zkrat").toString()] = {
            t.Value("SDPH").toBool(), t.Value("Zaok").toString(), t.Value("SpusobZao").toString()};
    });
    long long items = 0;
    forEach(dir / "SKSEZZAS", [&](money::TBFTable& t) {
        ++items;
        EXPECT_TRUE(stores.count(t.Value("Sklad").toInt()));
        EXPECT_GT(t.Value("Cena01").toDouble(), 0);
        EXPECT_TRUE(levels.count(t.Value("Zkratka1").toString()));
        bool ended = false;  // once a level is empty, the following ones are too
        for (int n = 1; n <= 9; ++n) {
            const std::string k = std::to_string(n);
            const std::string code = t.Value("Zkratka" + k).toString();
            if (code.empty())
                ended = true;
            // Filled codes must form an unbroken run from the first slot. With "MO", "" and "VO",
            // slot 2 sets the mark and slot 3 fails, because it is filled after the end.
            EXPECT_TRUE(ended ? code.empty() : levels.count(code) == 1);
            // A listed level carries that price level's settings.
            if (!code.empty() && levelSettings.count(code)) {
                // The guard above keeps at() from throwing on an unknown code, which the previous
                // check has already reported.
                EXPECT_EQ(
                    PriceSettings(t.Value("SDPH" + k).toBool(), t.Value("Zaok" + k).toString(),
                                  t.Value("SpusobZao" + k).toString()),
                    levelSettings.at(code))
                    << code;
            }
        }
    });
    // The levels differ in their settings, the copied ones "MO" and "AKCE"
    // from each other, from their neighbours and from the basic price, so that
    // the export's level copy can be told from a copy of another level.
    const PriceSettings basic{true, "2", "M"};
    for (const auto& [level, neighbours] : std::map<std::string, std::vector<std::string>>{
             {"MO", {"VO", "AKCE"}}, {"AKCE", {"MO", "ZAM"}}}) {
        const PriceSettings& settings = levelSettings.at(level);
        EXPECT_NE(std::get<0>(settings), std::get<0>(basic)) << level;
        EXPECT_NE(std::get<1>(settings), std::get<1>(basic)) << level;
        EXPECT_NE(std::get<2>(settings), std::get<2>(basic)) << level;
        // The VAT mark is left out here because it has two values only: both copied levels must
        // differ from the basic price's true, so both are false and cannot differ from each other.
        for (const std::string& neighbour : neighbours) {
            const PriceSettings& other = levelSettings.at(neighbour);
            EXPECT_NE(std::get<1>(settings), std::get<1>(other)) << level << " " << neighbour;
            EXPECT_NE(std::get<2>(settings), std::get<2>(other)) << level << " " << neighbour;
        }
    }
    // 120 cards were asked for, so there must be at least as many stock items as cards.
    EXPECT_GE(items, 120);

    std::set<int> setCards;
    forEach(dir / "SKSEZSAD",
            [&](money::TBFTable& t) { setCards.insert(t.Value("CisKmK").toInt()); });
    EXPECT_FALSE(setCards.empty());

    std::map<std::string, std::set<std::string>> rateTypes;
    forEach(dir / "MENYOBD", [&](money::TBFTable& t) {
        rateTypes[t.Value("Kod").toString()].insert(t.Value("Typ").toString());
    });
    // Indexing with [] adds an empty entry if "EUR" is absent, and the count then fails as it
    // should. "STR" is looked up with count, which adds nothing.
    EXPECT_TRUE(rateTypes["EUR"].count("P"));
    EXPECT_TRUE(rateTypes["EUR"].count("D"));  // other types exist and are left out
    EXPECT_FALSE(rateTypes.count("STR"));      // payment means without rates

    int addressesWithoutGuid = 0;
    forEach(dir / "ADRESARF", [&](money::TBFTable& t) {
        if (t.GetGuidText("GUID") == money::kNullGuidText)
            ++addressesWithoutGuid;
    });
    // Exactly three of the 30 addresses carry the null GUID, so a reader of the sample meets
    // addresses both with and without one.
    EXPECT_EQ(addressesWithoutGuid, 3);

    for (const char* year : {"ROK.2024", "ROK.2025"}) {
        int salesSeries = 0;
        // A true SJ adds 1, so the sum is the number of records marked this way. Each year has its
        // own table and needs at least one.
        forEach(dir / year / "CISRADY",
                [&](money::TBFTable& t) { salesSeries += t.Value("SJ").toBool(); });
        EXPECT_GT(salesSeries, 0) << year;
        for (const char* list : {"SZSTRED", "ZAKAZKY", "SZCINN"}) {
            auto t = money::CreateTBFTable();
            ASSERT_EQ(t->Open((dir / year / list).string()), money::kStatusOk);
            EXPECT_GT(t->RecordCount(), 0) << list;
        }
    }
}

TEST(SampleWriting, YearFoldersAreTheRokFoldersInAnyCaseSorted) {
    TempFolder folder;
    for (const char* name : {"ROK.2025", "rok.2024", "Rok.2023", "ROKY", "XROK.2022"})
        fs::create_directory(folder.path() / name);
    std::ofstream(folder.path() / "ROK.2021");  // a file, not a year
    const std::vector<fs::path> expected = {folder.path() / "ROK.2025", folder.path() / "Rok.2023",
                                            folder.path() / "rok.2024"};
    EXPECT_EQ(money::sample::yearFolders(folder.path()), expected);
}

// The forms given to createAgenda shape the tables. The generator has to fill SKSEZSKP in the
// shape it finds, without bringing in CisloSkup. Asking for zero addresses is accepted here.
TEST_F(SampleDataTest, KeepsTheFormOfGroupTablesWithoutGroupNumber) {
    const fs::path dir = agenda("OLD", {false, true});
    money::generateCentralSample({dir, 2, 10, 0, 1});
    const auto schema = money::ReadTableSchema((dir / "SKSEZSKP").string());
    for (const auto& field : schema) EXPECT_NE(field.name, "CisloSkup");
    auto groups = money::CreateTBFTable();
    ASSERT_EQ(groups->Open((dir / "SKSEZSKP").string()), money::kStatusOk);
    EXPECT_GT(groups->RecordCount(), 0);
}

TEST_F(SampleDataTest, RefusesAMissingAgendaAndNonsenseSizes) {
    EXPECT_THROW(money::generateCentralSample({folder_.path() / "nowhere", 1, 1, 1, 1}),
                 std::runtime_error);
    // The agenda exists this time, so it is the store count of zero that is refused.
    EXPECT_THROW(money::generateCentralSample({agenda("X"), 0, 1, 1, 1}), std::runtime_error);
}

}  // namespace
