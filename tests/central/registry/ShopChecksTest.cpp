/*
 * Runs the shop checks and the loaders of the filter and picker lists against the tables of a
 * sample agenda. Each call gets the agenda's context, the table set and a reporter, and what goes
 * wrong ends up as a message in a scripted user interface, where the tests read it. The agenda is
 * shared by the suite, so a table taken away has to come back, while the interface, the reporter
 * and the table set are new for each test.
 */
#include <gtest/gtest.h>

#include "RegistryAgenda.h"
#include "accounting/TBFTable.h"
#include "central/registry/MoneyCodeLists.h"
#include "central/registry/ShopChecks.h"
#include "support/ScriptedUserInterface.h"

namespace velorin::central {
namespace {

class ShopChecksTest : public ::testing::Test {
  protected:
    // GoogleTest runs SetUpTestSuite before it builds the first fixture, so shared already points
    // to an agenda when it is dereferenced here.
    ShopChecksTest() : agenda(*shared), reporter("", ui), tables(3) {}

    // One agenda for the suite: making it takes seconds.
    static void SetUpTestSuite() { shared = new test::RegistryAgenda(); }
    static void TearDownTestSuite() {
        delete shared;
        shared = nullptr;
    }

    // Takes a table away for one test and puts it back afterwards.
    struct HiddenTable {
        // The rename back sits in the destructor so that it also happens when a failed ASSERT
        // leaves the test early; otherwise the later tests would miss the table in the shared
        // agenda.
        explicit HiddenTable(std::filesystem::path file) : file_(std::move(file)) {
            std::filesystem::rename(file_, file_.string() + ".hidden");
        }
        ~HiddenTable() { std::filesystem::rename(file_.string() + ".hidden", file_); }
        std::filesystem::path file_;
    };

    // The row stays in the shared agenda for the rest of the suite. A failed ASSERT in here leaves
    // just this helper, and the calling test goes on.
    void appendRecord(const std::string& table,
                      const std::vector<std::pair<std::string, money::Variant>>& values) {
        auto engine = money::CreateTBFTable();
        ASSERT_EQ(engine->Open(table), money::kStatusOk);
        engine->Append();
        for (const auto& [field, value] : values) {
            engine->SetFieldValue(field, value);
        }
        ASSERT_EQ(engine->Post(), money::kStatusOk);
        engine->Close();
    }

    static inline test::RegistryAgenda* shared = nullptr;
    test::RegistryAgenda& agenda;
    velorin::test::ScriptedUserInterface ui;
    Reporter reporter;
    MoneyTableSet tables;
};

TEST_F(ShopChecksTest, StoreFilterKeepsExistingStoresInListOrder) {
    MemTable filter;
    // Store 9 does not exist and is dropped without a message; 3 and 1 keep the order of the list
    // instead of being sorted.
    ASSERT_EQ(LoadStoreFilter({agenda.context, tables, reporter}, "3;9;1;", filter), Outcome::Done);
    std::vector<std::pair<int, std::string>> rows;
    for (const Record& r : filter.records()) {
        rows.emplace_back(r.asInteger("Cislo"), r.asString("Nazev"));
    }
    EXPECT_EQ(rows, (std::vector<std::pair<int, std::string>>{{3, "Sklad Ostrava"},
                                                              {1, "Hlavní sklad Praha"}}));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(tables.isMarked(0));

    ui.working.clear();
    // The filter still holds two rows from the call above, so this also shows that an empty list
    // clears it.
    ASSERT_EQ(LoadStoreFilter({agenda.context, tables, reporter}, "", filter), Outcome::Done);
    EXPECT_TRUE(filter.isEmpty());
    EXPECT_TRUE(ui.working.empty());
}

TEST_F(ShopChecksTest, GroupFilterSeeksStoreAndGroup) {
    MemTable filter;
    // An entry is group$store: 2$3 is group 2 of store 3. Group 99 of store 1 is not found and is
    // skipped, so two rows remain, in list order.
    ASSERT_EQ(LoadGroupFilter({agenda.context, tables, reporter}, "2$3;99$1;6$1;", filter),
              Outcome::Done);
    ASSERT_EQ(filter.recordCount(), 2u);
    filter.first();
    EXPECT_EQ(filter.current().asString("Nazev"), "Nápoje");
    EXPECT_EQ(filter.current().asInteger("CSkladu"), 3);
    filter.next();
    EXPECT_EQ(filter.current().asString("Nazev"), "Železářství");
}

TEST_F(ShopChecksTest, StoreFilterReportsAMissingTable) {
    HiddenTable hidden(agenda.agendaDir / "SKSEZSKL.DAT");
    MemTable filter;
    EXPECT_EQ(LoadStoreFilter({agenda.context, tables, reporter}, "1;", filter), Outcome::Failed);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Nastala chyba při otevírání databáze " +
                                       agenda.context.agendaFolder + "SKSEZSKL.DAT");
    EXPECT_TRUE(reporter.errorFlag());
}

TEST_F(ShopChecksTest, NumberSeries) {
    // Placeholders follow the context's year: PA#YY# is looked up as PA26 and PB#yyyy# as PB2026.
    // The last entry may lack its semicolon. The check stops at the first bad series, so PX26 is
    // reported and FV26 after it is not. The last case shows that FV26 exists but is of the wrong
    // kind, which has its own message.
    const struct {
        std::string list;
        std::string message;  // empty: passes
    } cases[] = {
        {"", ""},
        {"PA#YY#;PB#yyyy#;",
         "V Money nebyla nalezena číselná řada \"PB2026\", která je "
         "přiřazena vybrané prodejně. Tlačítkem [Opravit] nastavte jinou "
         "číselnou řadu pro prodejky."},
        {"PA26;PC#YY#", ""},
        {"PA26;PX26;FV26;",
         "V Money nebyla nalezena číselná řada \"PX26\", která je přiřazena "
         "vybrané prodejně. Tlačítkem [Opravit] nastavte jinou číselnou "
         "řadu pro prodejky."},
        {"PA26;FV#YY#",
         "Číselná řada \"FV26\"není určena pro skladové prodejky. Opravte "
         "definici této číselné řady v Money."},
    };
    for (const auto& c : cases) {
        ui.clearRecords();
        // A failed case can leave the reporter's error flag raised, so it is put back before the
        // next one.
        reporter.setErrorFlag(false);
        EXPECT_EQ(succeeded(CheckNumberSeries({agenda.context, tables, reporter}, c.list)),
                  c.message.empty())
            << c.list;
        if (c.message.empty()) {
            EXPECT_TRUE(ui.messages.empty()) << c.list;
        } else {
            ASSERT_EQ(ui.messages.size(), 1u) << c.list;
            EXPECT_EQ(ui.messages[0].text, c.message);
            EXPECT_EQ(ui.messages[0].type, MessageBoxType::Error);
        }
        EXPECT_FALSE(tables.isMarked(0));
    }
}

TEST_F(ShopChecksTest, AnalyticCodesInOrderCentreOrderActivity) {
    EXPECT_EQ(CheckAnalyticCodes({agenda.context, tables, reporter}, "PRAHA", "Z001", "SERVIS"),
              Outcome::Done);
    EXPECT_EQ(CheckAnalyticCodes({agenda.context, tables, reporter}, "", "", ""), Outcome::Done);
    EXPECT_TRUE(ui.messages.empty());

    // The activity is wrong in each case but is named only in the third, where centre and order
    // both pass. An empty centre counts as passing, and the first two cases stop at the centre and
    // at the order.
    const struct {
        std::string centre, order, activity, message;
    } cases[] = {
        {"XX", "YY", "ZZ", "Středisko XX nastavené na kartě prodejny neexistuje."},
        {"PRAHA", "YY", "ZZ", "Zakázka YY nastavená na kartě prodejny neexistuje."},
        {"", "Z002", "ZZ", "Činnost ZZ nastavená na kartě prodejny neexistuje."},
    };
    for (const auto& c : cases) {
        ui.clearRecords();
        EXPECT_EQ(
            CheckAnalyticCodes({agenda.context, tables, reporter}, c.centre, c.order, c.activity),
            Outcome::Failed);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.message);
        EXPECT_EQ(ui.messages[0].type, MessageBoxType::Warning);
    }
}

TEST_F(ShopChecksTest, PriceLevelOnlyWarns) {
    EXPECT_EQ(CheckPriceLevel({agenda.context, tables, reporter}, true, "MO"), Outcome::Done);
    // NENI does not exist here either, but with false the level does not matter and the check
    // passes. With true the outcome is Failed, though the box is a Warning and not an Error.
    EXPECT_EQ(CheckPriceLevel({agenda.context, tables, reporter}, false, "NENI"), Outcome::Done);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(CheckPriceLevel({agenda.context, tables, reporter}, true, "NENI"), Outcome::Failed);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Cenová hladina NENI nastavená na kartě prodejny neexistuje.");
    EXPECT_EQ(ui.messages[0].type, MessageBoxType::Warning);
}

TEST_F(ShopChecksTest, CodeLookupReportsAMissingTableAsNotFound) {
    HiddenTable hidden(agenda.yearDir / "SZSTRED.DAT");
    // PRAHA is a known centre, as the analytic codes test shows, so false comes from the table
    // being away. The return value alone does not tell this from an unknown code; the message
    // gives the reason.
    EXPECT_FALSE(CodeExists({agenda.context, tables, reporter}, CodeKind::Centre, "PRAHA"));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "Nastala chyba při otevírání databáze " + agenda.context.yearFolder + "SZSTRED.DAT");
}

TEST_F(ShopChecksTest, PickerListsFollowTheirRules) {
    appendRecord(agenda.context.agendaFolder + "SKSEZSKL",
                 {{"Číslo", 7}, {"Název", "Cizí sklad"}, {"Slave", 1}});
    MemTable stores;
    ASSERT_EQ(LoadStoreList({agenda.context, tables, reporter}, stores), Outcome::Done);
    EXPECT_EQ(stores.recordCount(), 3u);  // the slave store is not the central's
    EXPECT_FALSE(stores.locate("Cislo", FieldValue(std::int32_t{7})));

    MemTable series;
    ASSERT_EQ(LoadCodeList({agenda.context, tables, reporter}, CodeKind::NumberSeries, series),
              Outcome::Done);
    EXPECT_TRUE(series.locate("Zkratka", FieldValue("PA26")));
    // FV26 exists but is not meant for shop sales, so the picker leaves out a series that
    // CheckNumberSeries would refuse.
    EXPECT_FALSE(series.locate("Zkratka", FieldValue("FV26")));

    MemTable levels;
    ASSERT_EQ(LoadCodeList({agenda.context, tables, reporter}, CodeKind::PriceLevel, levels),
              Outcome::Done);
    // The field intFree is 0 or -1 here, so code that reads it as a flag must test for non-zero
    // and not for 1.
    for (const auto& [code, copyable] :
         std::vector<std::pair<std::string, int>>{{"MO", 0}, {"EUR", -1}, {"SK1", -1}}) {
        ASSERT_TRUE(levels.locate("Zkratka", FieldValue(code))) << code;
        EXPECT_EQ(levels.current().asInteger("intFree"), copyable) << code;
    }

    MemTable groups;
    ASSERT_EQ(LoadGroupList({agenda.context, tables, reporter}, groups), Outcome::Done);
    EXPECT_EQ(groups.recordCount(), 18u);
    // The row is found by group and store number together, the same pair that a filter entry 2$3
    // names, and it also carries the name of store 3.
    ASSERT_TRUE(groups.locate({"Cislo", "CSkladu"},
                              {FieldValue(std::int32_t{2}), FieldValue(std::int32_t{3})}));
    EXPECT_EQ(groups.current().asString("NazSkladu"), "Sklad Ostrava");
    EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace velorin::central
