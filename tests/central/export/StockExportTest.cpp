// The stock export's choices against real agendas made by the installation
// library: stores and groups of the card, changes only, the level copy, the
// address book, missing stock cards, abort and failures. What fills each
// field of each table: ExportedTablesTest.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "StockExportFixture.h"
#include "central/export/StockCardType.h"
#include "money/TableCreation.h"
#include "money/catalogue/MoneyTables.h"

namespace velorin::central {
namespace {

namespace fs = std::filesystem;
using money::Variant;

// The flags stand in the order `cardTypeOf` passes them: `Sada`, `EvZas`, `ZaCenSad`, `EvDruhy`,
// `EvVyrCis`. The -1 rows are combinations without a type, such as `EvVyrCis` without `EvZas`, or
// `Sada` with `EvZas` but without `ZaCenSad`.
TEST(StockCardTypeTest, FlagsGiveTheTypeOrMinusOne) {
    struct Case {
        StockCardFlags flags;
        int type;
    };
    const Case cases[] = {
        {{false, true, false, false, false}, 1}, {{false, false, false, false, false}, 2},
        {{true, false, false, false, false}, 3}, {{true, false, true, false, false}, 4},
        {{true, true, true, false, false}, 5},   {{false, true, false, false, true}, 6},
        {{true, true, true, false, true}, 7},    {{false, true, false, true, false}, -1},
        {{true, true, false, false, false}, -1}, {{false, false, false, false, true}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(StockCardType(c.flags), c.type);
}

// Filter entries read group$store and end with a semicolon, so "2$1;" lets group 2 of store 1
// through. An item has to pass both the card's stores and, when `CheckSkup` is set, this list.
TEST_F(StockExportTest, GroupFilterAndStoresOfTheCard) {
    makeAgenda();
    // Group 3 of store 3 is in the filter but store 3 is not on the card.
    setCard({1}, {{"CheckSkup", true}, {"FiltrSkup", "1$1;2$1;3$3;"}});
    ASSERT_EQ(run(), Outcome::Done);
    const auto expected = expectedItems([](const MoneyRow& item) {
        const int group = item.at("Skupina").toInt();
        return item.at("Sklad").toInt() == 1 && (group == 1 || group == 2);
    });
    // Guards against a sample without matching items, where two empty sets would compare equal and
    // prove nothing.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(exportedItems(), expected);
    std::set<std::pair<int, int>> groups;
    for (const Record& r : tables_.mtExpSkup.records())
        groups.insert({r.asInteger("Cislo"), r.asInteger("Sklad")});
    // The group table obeys the same filter as the items: 3$3 is missing because store 3 is not on
    // the card.
    EXPECT_EQ(groups, (std::set<std::pair<int, int>>{{1, 1}, {2, 1}}));

    // Without the mark the filter text is ignored.
    setCard({1}, {{"CheckSkup", false}, {"FiltrSkup", "1$1;"}});
    ASSERT_EQ(run(), Outcome::Done);
    EXPECT_EQ(exportedItems(),
              expectedItems([](const MoneyRow& item) { return item.at("Sklad").toInt() == 1; }));
    // All six groups of store 1 travel now, not just the one named in the ignored text.
    EXPECT_EQ(tables_.mtExpSkup.recordCount(), 6u);
}

// Runs one agenda and one card with different options, so a difference between the results can
// come only from the date choice. A day number of 0 is Money's empty date.
TEST_F(StockExportTest, ChangesOnlyComparesWholeDaysAndSkipsEmptyDates) {
    makeAgenda();
    setCard({1, 2, 3});
    // A date some items were changed on: those items count (not earlier).
    double pivot = 0;
    // Ends as the latest change date minus 100 days: dates 44950 and 45000 give 44900. The latest
    // item is therefore always on or after the pivot, and the "since a day" case can't expect
    // nothing merely because the day is too late.
    for (const auto& item : readMoney(table("SKSEZZAS")))
        if (item.at("DatPor").toDayNumber().value != 0)
            pivot = std::max(pivot, fromMoneyDate(item.at("DatPor")) - 100);
    struct Case {
        const char* name;
        ExportOptions options;
        std::function<bool(const MoneyRow&)> rule;
    };
    // A start of 0 sets no lower limit but still leaves out items with an empty date. The 0.75
    // puts the start at 18:00 of the pivot day; an item dated that day must still be exported, so
    // the time has to be ignored. The pivot plus 1000 lies 900 days after the latest change. With
    // changes only switched off, the same late day must have no effect and empty dates are let in.
    const Case cases[] = {
        {"all changes",
         {true, 0},
         [](const MoneyRow& i) { return i.at("DatPor").toDayNumber().value != 0; }},
        {"since a day, its afternoon",
         {true, pivot + 0.75},
         [&](const MoneyRow& i) {
             return i.at("DatPor").toDayNumber().value != 0 &&
                    fromMoneyDate(i.at("DatPor")) >= pivot;
         }},
        {"after every change", {true, pivot + 1000}, [](const MoneyRow&) { return false; }},
        {"not changes only", {false, pivot + 1000}, [](const MoneyRow&) { return true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(run(c.options), Outcome::Done);
        // `expectedItems` also leaves out items whose card is missing or of a skipped type, so the
        // rules above need to deal with dates alone.
        EXPECT_EQ(exportedItems(), expectedItems(c.rule));
        // The rest of the file is built all the same.
        EXPECT_GT(tables_.mtExpSkl.recordCount(), 0u);
        EXPECT_GT(tables_.mtExpSady.recordCount(), 0u);
        EXPECT_GT(tables_.mtExpHlad.recordCount(), 0u);
    }
    // Run again because the last case exported everything, while the text is wanted for a count of
    // zero.
    ASSERT_EQ(run({true, pivot + 1000}), Outcome::Done);
    EXPECT_EQ(StockExportResultText(tables_.mtExpZas.recordCount()),
              "Celkový počet vyexportovaných zásob: 0");
}

// Checks that the chosen level's settings and price land in the level 0 fields of the exported
// item, and that the basic price stays there when the level can't be used.
TEST_F(StockExportTest, PriceLevelCopyTakesTheLevelUnlessItHasACurrency) {
    makeAgenda();
    struct Case {
        const char* level;
        bool copy;
        int expectedLevel;  // 0: the basic price stays
    };
    // Sample items list VO, MO, AKCE, ZAM, VIP, EUR (with currency) ... as levels 1..
    const Case cases[] = {{"mo", true, 2},  {" AKCE ", true, 3}, {"EUR", true, 0},
                          {"MO", false, 0}, {"  ", true, 0},     {"NENI", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        setCard({1}, {{"KopieCH", c.copy}, {"CenHlad", c.level}});
        ASSERT_EQ(run(), Outcome::Done);
        std::map<std::pair<int, int>, MoneyRow> items;
        // Keyed by card and store, because the same card number can occur in several stores.
        for (auto& i : readMoney(table("SKSEZZAS")))
            items[{i.at("Cislo").toInt(), i.at("Sklad").toInt()}] = i;
        int copied = 0;
        for (const Record& r : tables_.mtExpZas.records()) {
            const MoneyRow& item = items.at({r.asInteger("Cislo"), r.asInteger("Sklad")});
            // The level is copied only when the item lists it.
            int n = c.expectedLevel;
            // The choice is made per item: one that leaves this level's `Zkratka` empty keeps its
            // basic price even though others take the copy.
            if (n > 0 && item.at("Zkratka" + std::to_string(n)).toString().empty())
                n = 0;
            // The number becomes part of the field names: level 2 is read from `Zaok2` and
            // `Cena21`, level 0 from `Zaok0` and `Cena01`.
            const std::string k = std::to_string(n);
            copied += n > 0;
            if (n > 0) {
                // The sample gives the copied level other settings than the
                // basic price's, so a copy of the wrong level's would show.
                EXPECT_NE(item.at("Zaok" + k), item.at("Zaok0"));
                EXPECT_NE(item.at("SpusobZao" + k), item.at("SpusobZao0"));
                EXPECT_NE(item.at("SDPH" + k), item.at("SDPH0"));
            }
            expectField(r, "SDPH0", item.at("SDPH" + k), "copy");
            expectField(r, "Zaok0", item.at("Zaok" + k), "copy");
            expectField(r, "SpusobZao0", item.at("SpusobZao" + k), "copy");
            expectField(r, "Cena01", item.at("Cena" + k + "1"), "copy");
            // The abbreviation and currency are not copied; they stay those of the basic price
            // whatever `k` is.
            expectField(r, "Zkratka0", item.at("Zkratka0"), "copy");
            expectField(r, "Mena0", item.at("Mena0"), "copy");
            EXPECT_DOUBLE_EQ(r.asFloat("PoslNC"), 0.0);  // not wanted on this card
        }
        if (c.expectedLevel > 0) {
            // Without at least one copied item the loop would have compared basic prices only.
            EXPECT_GT(copied, 0);
        }
        if (std::string(c.level) == "EUR") {
            // The sample lists EUR with its currency on many items: none copied.
            int listed = 0;
            // Shows that the level was found on items and refused for its currency, rather than
            // simply not being there.
            for (const auto& [key, item] : items) listed += item.at("Zkratka6").toString() == "EUR";
            EXPECT_GT(listed, 0);
        }
    }
}

// Two conditions guard the address book: the card's `ExpAdrFirem` and at least one address group.
// Each is taken away in turn while the other is present.
TEST_F(StockExportTest, AddressBookOnlyWithTheMarkAndAddressGroups) {
    makeAgenda(20);
    setCard({1}, {{"ExpAdrFirem", false}});
    ASSERT_EQ(run(), Outcome::Done);
    EXPECT_EQ(tables_.mtExpASkup.recordCount(), 0u);
    EXPECT_EQ(tables_.mtExpAdr.recordCount(), 0u);

    // An empty `ADSKUP` suppresses the addresses, and Money keeps its missing GUIDs.
    money::CreateTableFile(table("ADSKUP").string(), money::moneyTableSchema("ADSKUP"));
    const auto before = readMoney(table("ADRESARF"));
    setCard({1}, {{"ExpAdrFirem", true}});
    ASSERT_EQ(run(), Outcome::Done);
    EXPECT_EQ(tables_.mtExpASkup.recordCount(), 0u);
    EXPECT_EQ(tables_.mtExpAdr.recordCount(), 0u);
    // Compares every field of every record, so a GUID written back into Money would show here.
    EXPECT_EQ(readMoney(table("ADRESARF")), before);
    // Only the address part is left out; stock items and price levels are still exported.
    EXPECT_GT(tables_.mtExpZas.recordCount(), 0u);
    EXPECT_EQ(tables_.mtExpHlad.recordCount(), 9u);
}

// Covers agendas whose group table has no `CisloSkup`: the transfer field must stay null instead
// of getting a made-up value, while the other fields are filled.
TEST_F(StockExportTest, GroupsWithoutGroupNumberFieldTravelWithoutIt) {
    makeAgenda(20, false);
    setCard({1, 2});
    ASSERT_EQ(run(), Outcome::Done);
    // Six groups for each of the two stores.
    ASSERT_EQ(tables_.mtExpSkup.recordCount(), 12u);
    for (const Record& r : tables_.mtExpSkup.records()) {
        EXPECT_TRUE(r.isNull("CisloSkup"));
        EXPECT_FALSE(r.asString("Nazev").empty());
    }
}

// A stock item whose card is gone raises a question. Yes, or automatic mode, goes on without the
// item; No fails the run. The error flag is set in all three cases, also when the export finishes.
TEST_F(StockExportTest, MissingStockCardAsksOrAnswersItself) {
    makeAgenda(20);
    // Card 9 is stock goods of store 3 (sample: home store = (c-1) % 3 + 1).
    deleteCard(9);
    const std::string question = "K zásobě č. 9 \"";  // the description follows
    struct Case {
        const char* name;
        bool automatic;
        bool answer;
        Outcome result;
    };
    for (const Case& c :
         {Case{"automatic", true, false, Outcome::Done}, Case{"yes", false, true, Outcome::Done},
          Case{"no", false, false, Outcome::Failed}}) {
        SCOPED_TRACE(c.name);
        // The mode is kept in two places, the context and the reporter, and both have to agree for
        // the case to be consistent.
        context_.automaticMode = c.automatic;
        reporter_.setAutomaticMode(c.automatic);
        // The reporter and the user interface live as long as the test, so flag, log and recorded
        // questions of the previous case are cleared before each run.
        reporter_.setErrorFlag(false);
        reporter_.resetLog();
        ui_.clearRecords();
        // Automatic mode must not ask, so no answer is prepared for it.
        if (!c.automatic)
            ui_.queueAnswer(c.answer);
        setCard({3});
        EXPECT_EQ(run(), c.result);
        EXPECT_TRUE(reporter_.errorFlag());
        EXPECT_FALSE(anyMoneyTableOpen());
        EXPECT_TRUE(ui_.messages.empty());
        const std::string log = reporter_.logText();
        EXPECT_NE(log.find(question), std::string::npos) << log;
        EXPECT_NE(log.find("nebyla nalezena kmenová karta. Chcete přesto pokračovat dále?"),
                  std::string::npos);
        EXPECT_NE(log.find("Pozn.: pokud zvolíte Ano, zmíněná karta nebude zahrnuta do exportu."),
                  std::string::npos);
        // An equality, so the automatic answer must be in the log in automatic mode and must be
        // absent when the user was asked.
        EXPECT_EQ(log.find("Automatická odpověď: ANO") != std::string::npos, c.automatic);
        if (c.automatic) {
            EXPECT_TRUE(ui_.questions.empty());
        } else {
            ASSERT_EQ(ui_.questions.size(), 1u);
            // `rfind` with position 0 matches only at the start, so the text has to begin with the
            // question.
            EXPECT_EQ(ui_.questions[0].text.rfind(question, 0), 0u);
            EXPECT_EQ(ui_.questions[0].type, MessageBoxType::Warning);
        }
        if (c.result == Outcome::Done) {
            for (const auto& [cislo, sklad] : exportedItems()) EXPECT_NE(cislo, 9);
            EXPECT_GT(tables_.mtExpZas.recordCount(), 0u);
            EXPECT_GT(tables_.mtExpHlad.recordCount(), 0u);
        }
    }
}

// Sets the abort flag from inside the event processing, as a user would during a run, and checks
// that the export ends at that point without a message or an error flag. 200 cards give the walk
// enough items to reach the third round of events.
TEST_F(StockExportTest, AbortDuringTheStockWalkFailsSilentlyWithTablesClosed) {
    makeAgenda(200);
    setCard({1, 2, 3}, {{"ExpAdrFirem", true}});
    int calls = 0;
    int abortedAt = -1;
    ui_.onProcessEvents = [&] {
        if (++calls == 3) {
            reporter_.setAbortFlag(true);
            // Remembers the position last shown at the moment of the abort; -1 would mean nothing
            // had been shown yet.
            abortedAt = ui_.progress.empty() ? -1 : ui_.progress.back().position;
        }
    };
    EXPECT_EQ(run(), Outcome::Failed);
    EXPECT_FALSE(anyMoneyTableOpen());
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_FALSE(reporter_.errorFlag());
    EXPECT_EQ(calls, 3);  // stopped at once
    // Events every tenth item: counts 0, 10, 20.
    EXPECT_EQ(abortedAt, 10);
    // Counts 0 to 20 are at most 21 items; fewer when some were not exportable.
    EXPECT_LE(tables_.mtExpZas.recordCount(), 21u);
    // The card asks for addresses, but the run ended before reaching them.
    EXPECT_EQ(tables_.mtExpAdr.recordCount(), 0u);
    ASSERT_FALSE(ui_.progress.empty());
    EXPECT_EQ(ui_.progress.back().status, kStatusStockItems);
    EXPECT_EQ(ui_.progress.back().position, 20);
}

// Each failure must give exactly one message of the right type, and a table that can't be opened
// must not leave others open.
TEST_F(StockExportTest, FailuresAreReportedWithTheirMessages) {
    makeAgenda(20);
    // No store on the card.
    setCard({});
    EXPECT_EQ(run(), Outcome::Failed);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, "Nebyl zadán žádný sklad pro export!");
    EXPECT_EQ(ui_.messages[0].type, MessageBoxType::Warning);

    // A table that cannot be opened.
    struct Case {
        const char* table;
        std::map<std::string, FieldValue> card;
    };
    // The address case sets `ExpAdrFirem`, since addresses are exported only with that mark. The
    // other two tables are needed without it.
    for (const Case& c :
         {Case{"SZMJ", {}}, Case{"ADRESARF", {{"ExpAdrFirem", true}}}, Case{"SKKMKART", {}}}) {
        SCOPED_TRACE(c.table);
        // Every case starts from a complete agenda, because the previous one took a table away.
        makeAgenda(20);
        fs::remove(table(c.table));
        // A folder under the table's name makes opening fail although the path exists.
        fs::create_directory(table(c.table));  // not a table file
        // Drops the messages of the earlier runs; otherwise the count of one below would not hold.
        ui_.clearRecords();
        setCard({1}, c.card);
        EXPECT_EQ(run(), Outcome::Failed);
        EXPECT_FALSE(anyMoneyTableOpen());
        ASSERT_EQ(ui_.messages.size(), 1u);
        EXPECT_EQ(ui_.messages[0].text, "Nastala chyba při otevírání databáze " +
                                            context_.agendaFolder + c.table + ".DAT");
        EXPECT_EQ(ui_.messages[0].type, MessageBoxType::Error);
        // Removes the folder so that the next `makeAgenda` can create a file of that name again.
        fs::remove(table(c.table));
    }
}

}  // namespace
}  // namespace velorin::central
