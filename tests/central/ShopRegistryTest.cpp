/*
 * Exercises loading, saving and converting a shop registry kept in a temporary folder, together
 * with the functions that expand year placeholders and find colliding series. A typical registry
 * test changes cards in the registry's in-memory table, calls Save and then looks at the result
 * through a newly loaded registry or in the files themselves. The second fixture opens two
 * registries over one folder, lets both change their loaded copies and shows how the saves combine
 * on disk. Messages from the code under test land in a scripted user interface, where the tests
 * read them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <tuple>

#include "central/ShopRegistry.h"
#include "common/platform/FileLock.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempFolder.h"

namespace velorin::central {
namespace {

namespace fs = std::filesystem;

class ShopRegistryTest : public ::testing::Test {
  protected:
    // The registry takes its folder as text with the separator already at the end.
    std::string agenda() const { return folder.string() + "/"; }
    void writeMarker(std::int32_t value) const {
        // Four little-endian bytes, of which just the lowest comes from value: 3 becomes 03 00 00
        // 00. Values from 0 to 255 fit; 256 would be written as 0.
        std::ofstream out(folder / kRegistryMarkerFileName, std::ios::binary);
        const char bytes[4] = {static_cast<char>(value), 0, 0, 0};
        out.write(bytes, 4);
    }
    std::string markerBytes() const {
        // A missing marker gives an empty string, which then fails the comparison with the four
        // expected bytes.
        std::ifstream in(folder / kRegistryMarkerFileName, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void addShop(MemTable& table, int id, const std::string& name,
                        const std::string& series) {
        // The fields not named here stay as append leaves them. The card exists in memory until
        // the registry is saved.
        table.append();
        table.field("ID") = std::int32_t{id};
        table.field("Nazev") = name;
        table.field("CisRady") = series;
        table.post();
    }

    // A member because it needs the fixture's folder, ui and reporter. It returns void, as the
    // ASSERT macros require.
    void expectConvertedRegistry();

    // The order of these members matters: folder is initialised from rootFolder and reporter from
    // ui, so each has to follow the one it is built from.
    velorin::testing::TempFolder rootFolder{"registry-test-"};
    const fs::path folder = rootFolder.path();
    velorin::test::ScriptedUserInterface ui;
    Reporter reporter{"", ui};
};

TEST_F(ShopRegistryTest, AnAgendaWithoutARegistryHasNoShops) {
    ShopRegistry registry(agenda(), reporter);
    ASSERT_EQ(registry.Load(), Outcome::Done);
    EXPECT_EQ(registry.mtProdejny().recordCount(), 0u);
    EXPECT_EQ(registry.NextShopId(), 1);
    EXPECT_EQ(registry.mtProdejny().fieldCount(), 32u);
}

TEST_F(ShopRegistryTest, SavedCardsLoadBackWithTheMarker) {
    ShopRegistry registry(agenda(), reporter);
    ASSERT_EQ(registry.Load(), Outcome::Done);
    addShop(registry.mtProdejny(), 1, "Brno", "PR#YY#;");
    addShop(registry.mtProdejny(), 5, "Olomouc", "OL;");
    // Card 5 was added last, so selecting card 1 lets the check after Save show that saving keeps
    // the chosen card current.
    registry.SelectShop(1);
    ASSERT_EQ(registry.Save(), Outcome::Done);
    EXPECT_EQ(registry.mtProdejny().current().asInteger("ID"), 1);
    // The explicit length is needed: without it the string would end at the first zero byte and
    // hold one byte instead of four.
    EXPECT_EQ(markerBytes(), std::string("\x04\x00\x00\x00", 4));

    ShopRegistry again(agenda(), reporter);
    ASSERT_EQ(again.Load(), Outcome::Done);
    EXPECT_EQ(again.mtProdejny().recordCount(), 2u);
    // The next ID follows the highest one, 5 + 1 = 6; counting the two cards would give 3.
    EXPECT_EQ(again.NextShopId(), 6);
    ASSERT_TRUE(again.SelectShop(5));
    EXPECT_EQ(again.mtProdejny().current().asString("Nazev"), "Olomouc");
}

// The layout before FTP delivery, negative stock and several series existed,
// with one card.
void writeOlderRegistry(const fs::path& file) {
    TableLayout old;
    // Built by leaving fields out of the current layout, so order and definitions of the rest
    // agree with it: 32 - 3 = 29 fields. A field newly added to the current layout must be
    // excluded here too, or the older table would already contain it.
    for (const FieldDef& field : ShopRegistryLayout()) {
        if (field.name != "NahratNaFTP" && field.name != "SkladDoMinusu" &&
            field.name != "CisRady") {
            old.push_back(field);
        }
    }
    MemTable table(old);
    table.append();
    table.field("ID") = std::int32_t{3};
    table.field("Nazev") = "Stará";
    // These four fields describe the card's single series in the older layout. Conversion moves
    // "PR" to CisRady and clears all four.
    table.field("PrefixCR") = "PR";
    table.field("NulyCR") = true;
    table.field("PocMistCR") = std::int32_t{5};
    table.field("NazevCR") = "Řada";
    table.post();
    table.saveToFile(file);
}

// With the marker of an older version, or without any marker (the fields
// show the layout), the registry is converted and marked current.
TEST_F(ShopRegistryTest, AnOlderRegistryIsConverted) {
    for (const bool withMarker : {true, false}) {
        SCOPED_TRACE(withMarker ? "old marker" : "no marker");
        // The first pass ends with a marker of 4, which would otherwise still be there in the pass
        // that needs none. Removing a file that does not exist is no error.
        fs::remove(folder / kRegistryMarkerFileName);
        writeOlderRegistry(folder / kRegistryFileName);
        if (withMarker) {
            writeMarker(3);
        }
        expectConvertedRegistry();
    }
}

void ShopRegistryTest::expectConvertedRegistry() {
    ShopRegistry registry(agenda(), reporter);
    // On failure the last message shown to the user is added to the test output, since the outcome
    // alone does not give the reason.
    ASSERT_EQ(registry.Load(), Outcome::Done)
        << (ui.messages.empty() ? "" : ui.messages.back().text);
    const Record card = registry.mtProdejny().current();
    EXPECT_EQ(card.asString("CisRady"), "PR");
    EXPECT_EQ(card.asString("PrefixCR"), "");
    EXPECT_FALSE(card.asBoolean("NulyCR"));
    EXPECT_EQ(card.asInteger("PocMistCR"), 0);
    EXPECT_EQ(card.asString("NazevCR"), "");
    // The added field has to be filled with false, not left null.
    EXPECT_FALSE(card.isNull("NahratNaFTP"));
    EXPECT_FALSE(card.asBoolean("NahratNaFTP"));
    EXPECT_FALSE(card.asBoolean("SkladDoMinusu"));
    EXPECT_EQ(markerBytes(), std::string("\x04\x00\x00\x00", 4));
    // The file itself now has the current layout.
    EXPECT_EQ(MemTable::fromFile(folder / kRegistryFileName).layout(), ShopRegistryLayout());
}

TEST_F(ShopRegistryTest, AnUnknownLayoutWithoutMarkerIsStillRefused) {
    // With no marker written, the fields alone decide, and one surplus field is enough for Load to
    // fail.
    TableLayout other = ShopRegistryLayout();
    other.push_back({"Navic", FieldType::Integer, 0});
    MemTable(other).saveToFile(folder / kRegistryFileName);
    ShopRegistry registry(agenda(), reporter);
    EXPECT_EQ(registry.Load(), Outcome::Failed);
    EXPECT_FALSE(IsOlderRegistryLayout(other));
    EXPECT_FALSE(IsOlderRegistryLayout(ShopRegistryLayout()));
    // A layout made of a single known field is no older registry either, so merely lacking fields
    // is not enough to be taken for one.
    EXPECT_FALSE(IsOlderRegistryLayout({ShopRegistryLayout()[0]}));
}

TEST_F(ShopRegistryTest, ADamagedRegistryIsReported) {
    // The temporary stream closes at the end of this statement, so the text is on disk before Load
    // opens the file.
    std::ofstream(folder / kRegistryFileName) << "not a table";
    ShopRegistry registry(agenda(), reporter);
    EXPECT_EQ(registry.Load(), Outcome::Failed);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Nastala chyba při načítání uložených záznamů ze souboru\r" +
                                       (folder / kRegistryFileName).string());
    EXPECT_EQ(registry.mtProdejny().recordCount(), 0u);
}

TEST(YearPlaceholders, ExpandFromTheYearName) {
    struct Case {
        const char* code;
        const char* year;
        const char* expanded;
    };
    // A placeholder takes as many digits from the end of the year as it has letters: 2016 gives 16
    // for two and 6 for one. Letter case is ignored, the year "---" leaves the code as it was, and
    // adjacent placeholders are expanded one by one.
    const Case cases[] = {
        {"PR#YY#", "2016", "PR16"},       {"PR#YYYY#", "2016", "PR2016"}, {"PR#Y#", "2016", "PR6"},
        {"pr#yy#x#Y#", "2016", "pr16x6"}, {"PR#YY#", "---", "PR#YY#"},    {"PR", "2016", "PR"},
        {"#YY##YY#", "2026", "2626"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExpandYearPlaceholders(c.code, c.year), c.expanded) << c.code << " " << c.year;
    }
}

TEST(SeriesCollision, FindsSeriesOfOtherShops) {
    MemTable registry(ShopRegistryLayout());
    auto add = [&](int id, const std::string& series) {
        registry.append();
        registry.field("ID") = std::int32_t{id};
        registry.field("CisRady") = series;
        registry.post();
    };
    add(1, "PR#YY#;KA;");
    add(2, "OL26;");
    registry.locate("ID", FieldValue(std::int32_t{2}));

    struct Case {
        std::string list;
        // ID of the card whose own series do not count; without a value none is left out. "OL26"
        // with 3 still collides, because that series belongs to shop 2.
        std::optional<int> skip;
        bool collides;
    };
    const Case cases[] = {
        {"PR26;", std::nullopt, true},    // expanded code against a placeholder
        {"OL#YY#;", std::nullopt, true},  // placeholder against an expanded code
        {"KA;", 1, false},                // the card itself is skipped
        {"KA;XY;", std::nullopt, true},
        {"K;", std::nullopt, false},  // whole items only
        {"ZZ", std::nullopt, false},
        {"OL26", 3, true},              // last item without ";"
        {"ol26;", std::nullopt, true},  // letter case does not make another series
        {"pr#yy#;", std::nullopt, true},
        {"Ka;", 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SeriesCollide(registry, c.list, "2026", c.skip), c.collides) << c.list;
    }
    // The search must leave the caller's current card where locate put it.
    EXPECT_EQ(registry.current().asInteger("ID"), 2);
}

// Two runs hold the registry of one agenda at once (an export beside the
// card dialog, the command line beside the wizard): each writes only what it
// changed, so neither loses the other's cards or counters.
class RegistryBesideAnotherRun : public ShopRegistryTest {
  protected:
    void SetUp() override {
        // The cards are saved before first and second load, so both runs start from the same file.
        ShopRegistry setup(agenda(), reporter);
        ASSERT_EQ(setup.Load(), Outcome::Done);
        addShop(setup.mtProdejny(), 1, "Brno", "BR;");
        addShop(setup.mtProdejny(), 2, "Olomouc", "OL;");
        ASSERT_EQ(setup.Save(), Outcome::Done);
        ASSERT_EQ(first.Load(), Outcome::Done);
        ASSERT_EQ(second.Load(), Outcome::Done);
    }
    static void set(ShopRegistry& registry, int id, const std::string& field, FieldValue value) {
        // A failed ASSERT ends this helper, not the calling test. The change stays in the given
        // registry's table until that registry is saved.
        ASSERT_TRUE(registry.SelectShop(id));
        registry.mtProdejny().edit();
        registry.mtProdejny().field(field) = value;
        registry.mtProdejny().post();
    }
    // The cards on disk: ID -> (name, PoslIDExp, PoslIDImp).
    std::map<int, std::tuple<std::string, int, int>> onDisk() {
        // A separate registry reads the file, so the unsaved state of first and second cannot show
        // up here. EXPECT is used because ASSERT cannot stand in a function that returns a value.
        ShopRegistry registry(agenda(), reporter);
        EXPECT_EQ(registry.Load(), Outcome::Done);
        std::map<int, std::tuple<std::string, int, int>> cards;
        for (const Record& card : registry.mtProdejny().records())
            cards[card.asInteger("ID")] = {card.asString("Nazev"), card.asInteger("PoslIDExp"),
                                           card.asInteger("PoslIDImp")};
        return cards;
    }

    // Both runs report through one reporter, so their messages arrive in the same ui.
    ShopRegistry first{agenda(), reporter};
    ShopRegistry second{agenda(), reporter};
};

TEST_F(RegistryBesideAnotherRun, EachRunWritesOnlyTheCardsAndFieldsItChanged) {
    using Cards = std::map<int, std::tuple<std::string, int, int>>;
    const struct {
        const char* name;
        std::function<void(ShopRegistry&)> firstChange;
        std::function<void(ShopRegistry&)> secondChange;
        Cards expected;
    } cases[] = {
        {"an export of one shop beside an import of another",
         [](ShopRegistry& r) { set(r, 1, "PoslIDExp", std::int32_t{1}); },
         [](ShopRegistry& r) { set(r, 2, "PoslIDImp", std::int32_t{7}); },
         {{1, {"Brno", 1, 0}}, {2, {"Olomouc", 0, 7}}}},
        {"two fields of one card",
         [](ShopRegistry& r) { set(r, 1, "PoslIDExp", std::int32_t{3}); },
         [](ShopRegistry& r) { set(r, 1, "Nazev", std::string("Brno-střed")); },
         {{1, {"Brno-střed", 3, 0}}, {2, {"Olomouc", 0, 0}}}},
        {"a card deleted beside a change of another",
         [](ShopRegistry& r) {
             // The second run still has card 2 in its copy when it saves, and must not bring it
             // back: just card 1 is expected.
             ASSERT_TRUE(r.SelectShop(2));
             r.mtProdejny().deleteRecord();
         },
         [](ShopRegistry& r) { set(r, 1, "PoslIDImp", std::int32_t{4}); },
         {{1, {"Brno", 0, 4}}}},
        {"two new cards of different IDs",
         [](ShopRegistry& r) { addShop(r.mtProdejny(), 3, "Zlín", "ZL;"); },
         [](ShopRegistry& r) { addShop(r.mtProdejny(), 4, "Jihlava", "JI;"); },
         {{1, {"Brno", 0, 0}},
          {2, {"Olomouc", 0, 0}},
          {3, {"Zlín", 0, 0}},
          {4, {"Jihlava", 0, 0}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.firstChange(first);
        c.secondChange(second);
        // Both changes are made before either save, so the second run saves from an outdated copy.
        // With two fields of one card it still holds PoslIDExp 0, yet the stored 3 has to survive
        // beside its new name.
        ASSERT_EQ(first.Save(), Outcome::Done);
        ASSERT_EQ(second.Save(), Outcome::Done);
        EXPECT_EQ(onDisk(), c.expected);
        // Each run holds the file as written afterwards: the last one all of it.
        Cards held;
        for (const Record& card : second.mtProdejny().records())
            held[card.asInteger("ID")] = {card.asString("Nazev"), card.asInteger("PoslIDExp"),
                                          card.asInteger("PoslIDImp")};
        EXPECT_EQ(held, c.expected);
    }
}

TEST_F(RegistryBesideAnotherRun, ANewCardWhoseIdAnotherRunTookIsRefused) {
    addShop(first.mtProdejny(), 3, "Zlín", "ZL;");
    addShop(second.mtProdejny(), 3, "Jihlava", "JI;");
    // The first save takes ID 3. The second run also added its card as new, so saving it would
    // replace a different shop's card.
    ASSERT_EQ(first.Save(), Outcome::Done);
    EXPECT_EQ(second.Save(), Outcome::Failed);
    EXPECT_EQ(std::get<0>(onDisk().at(3)), "Zlín");
    ASSERT_FALSE(ui.messageTexts().empty());
    EXPECT_EQ(ui.messageTexts().back(),
              "Prodejnu s ID 3 mezitím založilo jiné spuštění programu. Zadejte kartu prodejny "
              "znovu.");
}

// UpdateCard changes the card as the file holds it, also when this run's
// copy is older: a counter grows from the stored value.
TEST_F(RegistryBesideAnotherRun, UpdateCardWorksOnTheStoredCard) {
    set(first, 1, "PoslIDImp", std::int32_t{5});
    ASSERT_EQ(first.Save(), Outcome::Done);
    // The second run loaded PoslIDImp as 0 while the file now holds 5. The expected 6 is 5 + 1;
    // counting from its own copy would give 1. No Save follows, so UpdateCard itself writes the
    // file and refreshes the copy.
    ASSERT_EQ(second.UpdateCard(1,
                                [](MemTable& cards) {
                                    cards.field("PoslIDImp") =
                                        std::int32_t{cards.current().asInteger("PoslIDImp") + 1};
                                }),
              Outcome::Done);
    EXPECT_EQ(std::get<2>(onDisk().at(1)), 6);
    ASSERT_TRUE(second.SelectShop(1));
    EXPECT_EQ(second.mtProdejny().current().asInteger("PoslIDImp"), 6);

    EXPECT_EQ(second.UpdateCard(9, [](MemTable&) {}), Outcome::Failed);
    EXPECT_EQ(ui.messageTexts().back(), "Prodejna s ID 9 neexistuje.");
}

// Without the registry's lock nothing is written.
TEST_F(RegistryBesideAnotherRun, ASaveWaitsForTheLockAndOtherwiseWritesNothing) {
    // The lock lives as long as held, that is to the end of the test, so it still covers the read
    // at the end: loading works while a save is refused.
    const auto held =
        FileLock::acquire(fs::path(agenda()) / kRegistryLockFileName, LockMode::Exclusive);
    ASSERT_NE(held, nullptr);
    set(first, 1, "PoslIDExp", std::int32_t{1});
    EXPECT_EQ(first.Save(), Outcome::Failed);
    EXPECT_EQ(std::get<1>(onDisk().at(1)), 0);
}

}  // namespace
}  // namespace velorin::central
