// Shop sample sales: deterministic, consistent with the agenda's stock items,
// address book and payment means, and foreign currency only where the
// year's table has the currency fields.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "accounting/TBFTable.h"
#include "money/installation/Installation.h"
#include "money/installation/SampleData.h"
#include "money/installation/ShopSampleData.h"
#include "money/installation/TableDump.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Runs money::generateShopSample on agendas created with the shop option and the single year 2026,
// then reads the sales back and checks them against the agenda's own lists. Receipts and orders
// lie in the ROK.2026 folder, while stock items, payment means and the address book lie in the
// agenda's root, so the checks first collect keys from the root and then walk the year's tables.
// SetUp has to initialise the installation before an agenda can be created in its program folder.
class ShopSampleDataTest : public ::testing::Test {
  protected:
    void SetUp() override { money::initInstallation({folder_.path() / "prog", "17.100", {}, {}}); }

    fs::path agenda(const std::string& code, money::TableForms forms = {}) {
        money::AgendaOptions options;
        options.programDir = folder_.path() / "prog";
        options.code = code;
        options.name = code;
        options.years = {"2026"};
        options.shop = true;
        options.forms = forms;
        return money::createAgenda(options);
    }

    static std::string dump(const fs::path& table) {
        std::ostringstream out;
        money::dumpTable(table.string(), "", out);
        return out.str();
    }

    template <typename F>
    static void forEach(const fs::path& path, F visit) {
        auto table = money::CreateTBFTable();
        ASSERT_EQ(table->Open(path.string()), money::kStatusOk);
        // An empty table needs no special case: First then returns something other than kStatusOk
        // and the loop body does not run.
        for (int st = table->First(); st == money::kStatusOk; st = table->Next()) visit(*table);
        table->Close();
    }

    velorin::testing::TempFolder folder_;
};

TEST_F(ShopSampleDataTest, SameSeedSameSalesAndEveryLineSellsAStockItemOfTheAgenda) {
    const fs::path a = agenda("A");
    const fs::path b = agenda("B");
    const auto summary = money::generateShopSample({a, 40, 6, 4, 3});
    money::generateShopSample({b, 40, 6, 4, 3});
    EXPECT_EQ(summary.at("SKSEZDOK"), 40);
    // 40 receipts with 4 lines each give 160 lines.
    EXPECT_EQ(summary.at("SKSEZPOL"), 160);
    EXPECT_EQ(summary.at("SZOBDOKL"), 6);
    for (const char* table : {"SKSEZDOK", "SKSEZPOL", "SZOBDOKL", "SZOBPOL"})
        EXPECT_EQ(dump(a / "ROK.2026" / table), dump(b / "ROK.2026" / table)) << table;

    // Card and store are kept as a pair, since a card stocked in store 1 does not justify a sale
    // from store 2. No central sample was generated here, yet the sold items must be found in the
    // agenda's stock.
    std::set<std::pair<int, int>> stocked;  // card, store
    forEach(a / "SKSEZZAS", [&](money::TBFTable& t) {
        stocked.insert({t.Value("Cislo").toInt(), t.Value("Sklad").toInt()});
    });
    forEach(a / "ROK.2026" / "SKSEZPOL", [&](money::TBFTable& t) {
        EXPECT_TRUE(stocked.count({t.Value("CKmenKarty").toInt(), t.Value("CSkladu").toInt()}));
    });
    // The empty code is put in first, so that order lines that name no payment means pass as well.
    std::set<std::string> means = {""};
    forEach(a / "SZMJ", [&](money::TBFTable& t) { means.insert(t.Value("Kod").toString()); });
    int foreign = 0;
    forEach(a / "ROK.2026" / "SZOBPOL",
            [&](money::TBFTable& t) { EXPECT_TRUE(means.count(t.Value("KodMj").toString())); });
    forEach(a / "ROK.2026" / "SKSEZDOK", [&](money::TBFTable& t) {
        EXPECT_EQ(t.Value("Typ").toString(), "P");
        foreign += t.Value("Mena").toString() == "EUR" ? 1 : 0;
    });
    // Integer division: of 40 receipts, 40 / 7 = 5 are in EUR.
    EXPECT_EQ(foreign, 40 / 7);
}

// The year's receipt table is created without its currency fields. The generator must still write
// the 30 receipts and leave the table's field list as it is; zero orders are accepted too.
TEST_F(ShopSampleDataTest, WithoutTheCurrencyFieldsReceiptsAreWrittenAllTheSame) {
    const fs::path a = agenda("A", {.currencyFields = false});
    const auto summary = money::generateShopSample({a, 30, 0, 2, 1});
    EXPECT_EQ(summary.at("SKSEZDOK"), 30);
    for (const auto& field : money::ReadTableSchema((a / "ROK.2026" / "SKSEZDOK.DAT").string()))
        EXPECT_NE(field.name, "Mena");
}

}  // namespace

// A shop that imported a central's file but has no address book keeps its
// stock: the sales sell it, without partners.
TEST_F(ShopSampleDataTest, AnAgendaWithStockKeepsItWithoutAnAddressBook) {
    const fs::path a = agenda("A");
    // Only the folder and the seed are set, so the sizes are the defaults of SampleOptions.
    money::SampleOptions central;
    central.agendaDir = a;
    central.seed = 9;
    money::generateCentralSample(central);
    // Removed after the central sample has been written, so the agenda has stock but no address
    // book when the shop generator starts.
    fs::remove(a / "ADRESARF.DAT");
    const std::string stock = dump(a / "SKSEZZAS");

    money::generateShopSample({a, 20, 2, 3, 5});
    // The generator must take the stock as it finds it; replacing or extending it would change
    // this dump. It must not create an address book either.
    EXPECT_EQ(dump(a / "SKSEZZAS"), stock);
    EXPECT_FALSE(fs::exists(a / "ADRESARF.DAT"));
    int receipts = 0;
    forEach(a / "ROK.2026" / "SKSEZDOK", [&](money::TBFTable& t) {
        ++receipts;
        // Without an address book there is no partner to refer to, so each receipt carries 0.
        EXPECT_EQ(t.Value("KonecPrij").toInt(), 0);
    });
    EXPECT_EQ(receipts, 20);
}
