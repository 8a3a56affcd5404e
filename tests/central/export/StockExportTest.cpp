// The stock export against real agendas made by the installation library:
// every transfer table checked field by field against the Money tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "central/ShopRegistry.h"
#include "central/export/StockCardType.h"
#include "central/export/StockExport.h"
#include "common/text/DateNumbers.h"
#include "money/TBFTable.h"
#include "money/catalogue/MoneyTables.h"
#include "money/installation/Installation.h"
#include "money/installation/SampleData.h"
#include "support/ScriptedUserInterface.h"

namespace velorin::central {
namespace {

namespace fs = std::filesystem;
using money::Variant;

// One Money record: field name -> value.
using MoneyRow = std::map<std::string, Variant>;

// Every record of a Money table, in the order of `index` (natural order when empty).
std::vector<MoneyRow> readMoney(const fs::path& table, const std::string& index = {}) {
    auto t = money::CreateTBFTable();
    EXPECT_EQ(t->Open(table.string()), money::kStatusOk) << table;
    if (!index.empty()) {
        EXPECT_EQ(t->SetIndex(index), money::kStatusOk);
    }
    std::vector<MoneyRow> rows;
    for (int st = t->First(); st == money::kStatusOk; st = t->Next()) {
        MoneyRow row;
        for (int i = 0; i < t->FieldCount(); ++i) row[t->FieldName(i)] = t->Value(t->FieldName(i));
        rows.push_back(std::move(row));
    }
    t->Close();
    return rows;
}

// The first `size` characters of UTF-8 text.
std::string firstCharacters(const std::string& text, std::size_t size) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        if (characters++ == size)
            return text.substr(0, i);
    }
    return text;
}

double fromMoneyDate(const Variant& value) {
    return DateNumbers::fromMoneyDay(value.toDayNumber());
}

// Checks one transfer field against one Money value by the field's type.
void expectField(const Record& record, const std::string& field, const Variant& money,
                 const std::string& where) {
    SCOPED_TRACE(where + " field " + field);
    const FieldDef& def = record.table().fieldDef(record.table().fieldIndex(field));
    ASSERT_FALSE(record.isNull(field));
    switch (def.type) {
        case FieldType::String:
        case FieldType::Memo:
            EXPECT_EQ(record.asString(field), def.type == FieldType::String
                                                  ? firstCharacters(money.toString(), def.size)
                                                  : money.toString());
            break;
        case FieldType::Integer:
            EXPECT_EQ(record.asInteger(field), money.toInt());
            break;
        case FieldType::Boolean:
            EXPECT_EQ(record.asBoolean(field), money.toBool());
            break;
        case FieldType::Currency:
        case FieldType::Float:
            EXPECT_DOUBLE_EQ(record.asFloat(field), money.toDouble());
            break;
        case FieldType::Date:
        case FieldType::DateTime:
            EXPECT_DOUBLE_EQ(record.asFloat(field), fromMoneyDate(money));
            break;
        default:
            FAIL() << "unexpected type";
    }
}

// Transfer fields of a stock item that come from the item (`SKSEZZAS`) and from its card.
std::vector<std::pair<std::string, std::string>> itemFields() {
    std::vector<std::pair<std::string, std::string>> f = {
        {"Cislo", "Cislo"},       {"Sklad", "Sklad"},          {"Popis", "Popis"},
        {"Skupina", "Skupina"},   {"Zkrat", "Zkrat"},          {"MJ", "MJ"},
        {"UzivCode", "UzivCode"}, {"Katalog", "Katalog"},      {"BarCode", "BarCode"},
        {"DruhZas", "Druh zas."}, {"NakDPH", "NakDPH"},        {"ProdDPH", "ProdDPH"},
        {"Pozn", "Pozn"},         {"ProcSlevNe", "ProcSlevNe"}};
    for (int n = 0; n <= 9; ++n) {
        const std::string k = std::to_string(n);
        f.emplace_back("Zkratka" + k, "Zkratka" + k);
        f.emplace_back("Mena" + k, "Mena" + k);
        if (n > 0) {
            // Level 0's VAT, rounding and price may be the copied level's.
            f.emplace_back("SDPH" + k, "SDPH" + k);
            f.emplace_back("Zaok" + k, "Zaok" + k);
            f.emplace_back("SpusobZao" + k, "SpusobZao" + k);
            f.emplace_back("Cena" + k + "1", "Cena" + k + "1");
        }
    }
    return f;
}
const std::vector<std::string> kCardFields = {"BCTyp",  "TypZarDoby", "ZarDoba",  "DesMist",
                                              "Popis1", "Pozn1",      "Popis2",   "Pozn2",
                                              "Popis3", "Pozn3",      "Hmotnost", "Objem"};

int cardTypeOf(const MoneyRow& card) {
    return StockCardType({card.at("Sada").toBool(), card.at("EvZas").toBool(),
                          card.at("ZaCenSad").toBool(), card.at("EvDruhy").toBool(),
                          card.at("EvVyrCis").toBool()});
}

class StockExportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device random;
        root_ = fs::temp_directory_path() / ("vlr-export-test-" + std::to_string(random()));
        money::initInstallation({root_ / "prog", "17.100", {}, {}});
        reporter_.setLogFile(root_ / "VlrCLog.txt");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // An agenda with sample data: three stores, `cards` cards, 30 addresses.
    void makeAgenda(int cards = 60, money::TableForms forms = {}) {
        money::AgendaOptions options;
        options.programDir = root_ / "prog";
        options.code = "CEN";
        options.name = "Centrála";
        options.years = {"2026"};
        options.forms = forms;
        agenda_ = money::createAgenda(options);
        money::generateCentralSample({agenda_, 3, cards, 30, 5});
        context_.agendaFolder = agenda_.string() + "/";
        context_.automaticMode = false;
    }

    // The shop card: stores and card fields.
    void setCard(std::vector<int> stores, const std::map<std::string, FieldValue>& fields = {}) {
        card_.emptyTable();
        card_.append();
        card_.field("ID") = 1;
        card_.field("Nazev") = "Prodejna A";
        for (const auto& [name, value] : fields) card_.field(name) = value;
        card_.post();
        filter_.emptyTable();
        for (int store : stores) {
            filter_.append();
            filter_.field("Nazev") = "Sklad " + std::to_string(store);
            filter_.field("Cislo") = store;
            filter_.post();
        }
    }

    int run(ExportOptions options = {}) {
        card_.first();
        return StockExport().FillTables(context_, card_.current(), filter_, options, tables_,
                                        money_, reporter_);
    }

    fs::path table(const std::string& name) const { return agenda_ / (name + ".DAT"); }

    bool anyMoneyTableOpen() {
        for (std::size_t i = 0; i < 3; ++i)
            if (money_.isMarked(i) || money_[i].IsOpen())
                return true;
        return false;
    }

    // Deletes the stock card with that number from `SKKMKART`.
    void deleteCard(int number) {
        auto t = money::CreateTBFTable();
        ASSERT_EQ(t->Open(table("SKKMKART").string()), money::kStatusOk);
        ASSERT_EQ(t->SetIndex("Cislo"), money::kStatusOk);
        ASSERT_EQ(t->Seek(Variant(number)), money::kStatusFound);
        t->Delete();
        t->Close();
    }

    // Sets the quantity of every item of the card in Money.
    void setQuantity(int card, double quantity) {
        auto t = money::CreateTBFTable();
        ASSERT_EQ(t->Open(table("SKSEZZAS").string()), money::kStatusOk);
        ASSERT_EQ(t->SetIndex("Cislo"), money::kStatusOk);
        ASSERT_EQ(t->Seek(Variant(card)), money::kStatusFound);
        do {
            if (t->Value("Cislo").toInt() != card)
                break;
            t->SetFieldValue("Zásoba", Variant(quantity));
            ASSERT_EQ(t->Post(), money::kStatusOk);
        } while (t->Next() == money::kStatusOk);
        t->Close();
    }

    // (Cislo, Sklad) of every exported stock item.
    std::set<std::pair<int, int>> exportedItems() const {
        std::set<std::pair<int, int>> items;
        for (const Record& r : tables_.mtExpZas.records())
            items.insert({r.asInteger("Cislo"), r.asInteger("Sklad")});
        return items;
    }

    // The items that pass the given rule and have an exportable stock card.
    template <typename Rule>
    std::set<std::pair<int, int>> expectedItems(Rule rule) const {
        std::map<int, MoneyRow> cards;
        for (auto& c : readMoney(table("SKKMKART"))) cards[c.at("Cislo").toInt()] = c;
        std::set<std::pair<int, int>> items;
        for (const MoneyRow& item : readMoney(table("SKSEZZAS"))) {
            auto card = cards.find(item.at("Cislo").toInt());
            if (card == cards.end() || IsCardTypeSkipped(cardTypeOf(card->second)))
                continue;
            if (rule(item))
                items.insert({item.at("Cislo").toInt(), item.at("Sklad").toInt()});
        }
        return items;
    }

    std::vector<std::string> statusTexts() const {
        std::vector<std::string> texts;
        for (const auto& p : ui_.progress)
            if (texts.empty() || texts.back() != p.status)
                texts.push_back(p.status);
        return texts;
    }

    fs::path root_;
    fs::path agenda_;
    CentralContext context_;
    MemTable card_{ShopRegistryLayout(), "mtProdejny"};
    MemTable filter_{StoreFilterLayout(), "mtSkladyFiltr"};
    CentralToShopTables tables_;
    MoneyTableSet money_{3};
    test::ScriptedUserInterface ui_;
    Reporter reporter_{fs::path(), ui_};
};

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

TEST_F(StockExportTest, FullExportMatchesTheAgendaFieldByField) {
    makeAgenda();
    setCard({1, 2}, {{"ExpPoslNC", true}, {"ExpAdrFirem", true}});
    // The sample's first cards have the types 1..7 and -1 in turn; give the
    // sets (3, 4) and the serial-number goods (6) a quantity in Money.
    for (int card : {1, 3, 4, 6}) setQuantity(card, 7.5);
    const auto addressesBefore = readMoney(table("ADRESARF"));
    ASSERT_EQ(run(), 0);
    EXPECT_FALSE(anyMoneyTableOpen());
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_FALSE(reporter_.errorFlag());

    // Stores of the card, in table order, GUID left empty.
    {
        std::vector<int> numbers;
        for (const Record& r : tables_.mtExpSkl.records())
            numbers.push_back(r.asInteger("IDSkladu"));
        EXPECT_EQ(numbers, (std::vector<int>{1, 2}));
        const auto stores = readMoney(table("SKSEZSKL"));
        const std::vector<std::pair<std::string, std::string>> fields = {
            {"IDSkladu", "Číslo"},      {"Nazev", "Název"},         {"KodSkladu", "KodSkladu"},
            {"Minus", "Minus"},         {"Neupoz", "Neupoz"},       {"VyberCen", "Výběr cen"},
            {"VyberDod", "Výběr dod."}, {"Zpusob", "Způsob"},       {"ProdCenyD", "ProdCenyD"},
            {"Prepocet", "Prepocet"},   {"TypSkladu", "TypSkladu"}, {"ProdejCeni", "ProdejCeni"},
            {"PlatnoOd", "PlatnoOd"},   {"PlatnoDo", "PlatnoDo"},   {"Slave", "Slave"},
            {"SlaveMask", "SlaveMask"}};
        const auto records = tables_.mtExpSkl.records();
        for (std::size_t i = 0; i < records.size(); ++i)
            for (const auto& [to, from] : fields)
                expectField(records[i], to, stores[i].at(from), "store");
        for (const Record& r : records) EXPECT_TRUE(r.asString("GUID").empty());
        EXPECT_EQ(DateNumbers::toDate(records[0].asFloat("PlatnoOd")), (CalendarDate{2024, 1, 1}));
    }

    // Stock items: exactly the items of stores 1 and 2 with an exportable card.
    const auto expected =
        expectedItems([](const MoneyRow& item) { return item.at("Sklad").toInt() != 3; });
    EXPECT_EQ(exportedItems(), expected);
    std::map<int, MoneyRow> cards;
    for (auto& c : readMoney(table("SKKMKART"))) cards[c.at("Cislo").toInt()] = c;
    std::map<std::pair<int, int>, MoneyRow> items;
    std::vector<std::pair<int, int>> moneyOrder;
    for (auto& i : readMoney(table("SKSEZZAS"))) {
        const std::pair<int, int> key{i.at("Cislo").toInt(), i.at("Sklad").toInt()};
        if (expected.count(key))
            moneyOrder.push_back(key);
        items[key] = i;
    }
    std::vector<std::pair<int, int>> exportOrder;
    std::set<int> types;
    int id = 0;
    for (const Record& r : tables_.mtExpZas.records()) {
        const std::pair<int, int> key{r.asInteger("Cislo"), r.asInteger("Sklad")};
        exportOrder.push_back(key);
        const MoneyRow& item = items.at(key);
        const MoneyRow& card = cards.at(key.first);
        const std::string where =
            "item " + std::to_string(key.first) + "/" + std::to_string(key.second);
        EXPECT_EQ(r.asInteger("ID"), ++id);
        for (const auto& [to, from] : itemFields()) expectField(r, to, item.at(from), where);
        for (const auto& name : kCardFields) expectField(r, name, card.at(name), where);
        for (const char* level0 : {"SDPH0", "Zaok0", "SpusobZao0", "Cena01"})
            expectField(r, level0, item.at(level0), where);
        const int type = cardTypeOf(card);
        types.insert(type);
        EXPECT_EQ(r.asInteger("TypKarty"), type) << where;
        EXPECT_DOUBLE_EQ(r.asFloat("Zasoba"),
                         IsCardTypeWithoutStock(type) ? 0.0 : item.at("Zásoba").toDouble())
            << where;
        EXPECT_DOUBLE_EQ(r.asFloat("RozdilZas"), 0.0);
        EXPECT_DOUBLE_EQ(r.asFloat("PoslNC"), item.at("Posl.N.Cen").toDouble()) << where;
        for (std::size_t f = 0; f < r.table().fieldCount(); ++f)
            EXPECT_FALSE(r.isNull(f)) << where << " " << r.table().fieldDef(f).name;
    }
    EXPECT_EQ(exportOrder, moneyOrder);
    std::map<int, double> quantities;
    for (const Record& r : tables_.mtExpZas.records())
        quantities[r.asInteger("Cislo")] = r.asFloat("Zasoba");
    EXPECT_EQ(quantities.at(1), 7.5);
    EXPECT_EQ(quantities.at(3), 0.0);
    EXPECT_EQ(quantities.at(4), 0.0);
    EXPECT_EQ(quantities.count(6), 0u);
    EXPECT_EQ(quantities.count(7), 0u);
    EXPECT_EQ(quantities.count(8), 1u);  // type -1 travels
    // The sample's first cards cover every type; 6, 7 never travel.
    EXPECT_EQ(types, (std::set<int>{-1, 1, 2, 3, 4, 5}));

    // Sets and fees: complete copies in "CisKmK+Poradi" order.
    for (const auto& [name, out] :
         {std::pair<std::string, const MemTable*>{"SKSEZSAD", &tables_.mtExpSady},
          std::pair<std::string, const MemTable*>{"SKSZPOPL", &tables_.mtExpPopl}}) {
        const auto rows = readMoney(table(name), "CisKmK+Poradi");
        const auto records = out->records();
        ASSERT_EQ(records.size(), rows.size()) << name;
        ASSERT_FALSE(rows.empty()) << name;
        for (std::size_t i = 0; i < rows.size(); ++i)
            for (const char* f :
                 {"CisKmK", "CisDruh", "Poradi", "CKmKKomp", "CSkKomp", "CDruhKomp", "PocMJ"})
                expectField(records[i], f, rows[i].at(f), name);
    }

    // Groups of the exported stores, with their group number.
    {
        std::vector<MoneyRow> rows;
        for (auto& g : readMoney(table("SKSEZSKP")))
            if (g.at("Sklad").toInt() != 3)
                rows.push_back(g);
        const auto records = tables_.mtExpSkup.records();
        ASSERT_EQ(records.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            for (const auto& [to, from] :
                 std::vector<std::pair<std::string, std::string>>{{"Cislo", "Číslo"},
                                                                  {"Sklad", "Sklad"},
                                                                  {"MasterSkup", "MasterSkup"},
                                                                  {"Nazev", "Název"},
                                                                  {"Zkratka", "Zkratka"},
                                                                  {"CisloSkup", "CisloSkup"}})
                expectField(records[i], to, rows[i].at(from), "group");
    }

    // Every price level, whichever is copied.
    {
        const auto rows = readMoney(table("SKSEZCEN"));
        const auto records = tables_.mtExpHlad.records();
        ASSERT_EQ(records.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            for (std::size_t f = 0; f < tables_.mtExpHlad.fieldCount(); ++f) {
                const std::string& name = tables_.mtExpHlad.fieldDef(f).name;
                expectField(records[i], name, rows[i].at(name), "level");
            }
    }

    // Payment means, and only their "P" rates, grouped by means in "Kod+Datum" order.
    {
        const auto means = readMoney(table("SZMJ"));
        const auto records = tables_.mtExpPla2.records();
        ASSERT_EQ(records.size(), means.size());
        std::vector<MoneyRow> rates;
        const auto allRates = readMoney(table("MENYOBD"), "Kod+Datum");
        for (std::size_t i = 0; i < means.size(); ++i) {
            for (const auto& [to, from] :
                 std::vector<std::pair<std::string, std::string>>{{"Kod", "Kod"},
                                                                  {"TypMJ", "TypMJ"},
                                                                  {"Popis", "Popis"},
                                                                  {"Mnozstvi", "Mnozstvi"},
                                                                  {"Velicina", "Velicina"},
                                                                  {"Vystavitel", "Vystavitel"},
                                                                  {"VarSymb", "VarSymb"},
                                                                  {"TypPlatid", "TypPlatid"},
                                                                  {"HotKey", "Hotkey"}})
                expectField(records[i], to, means[i].at(from), "payment means");
            for (const auto& rate : allRates)
                if (rate.at("Kod") == means[i].at("Kod") && rate.at("Typ").toString() == "P")
                    rates.push_back(rate);
        }
        const auto rateRecords = tables_.mtExpPla3.records();
        ASSERT_EQ(rateRecords.size(), rates.size());
        std::set<std::string> codes;
        for (std::size_t i = 0; i < rates.size(); ++i) {
            for (const char* f : {"Kod", "Datum", "Kurz", "Typ"})
                expectField(rateRecords[i], f, rates[i].at(f), "rate");
            codes.insert(rateRecords[i].asString("Kod"));
        }
        // Stravenky and the card have no rates at all.
        EXPECT_EQ(codes, (std::set<std::string>{"EUR", "USD", "POU"}));
        EXPECT_LT(rates.size(), allRates.size());
    }

    // Address groups and addresses; those without GUID got one in Money.
    {
        const auto groups = readMoney(table("ADSKUP"));
        const auto groupRecords = tables_.mtExpASkup.records();
        ASSERT_EQ(groupRecords.size(), groups.size());
        for (std::size_t i = 0; i < groups.size(); ++i)
            for (const char* f : {"Skupina", "Zkratka", "Nazev", "Poznamka"})
                expectField(groupRecords[i], f, groups[i].at(f), "address group");

        const auto after = readMoney(table("ADRESARF"));
        const auto records = tables_.mtExpAdr.records();
        ASSERT_EQ(records.size(), after.size());
        int given = 0;
        for (std::size_t i = 0; i < after.size(); ++i) {
            const std::string before = addressesBefore[i].at("GUID").toString();
            const std::string now = after[i].at("GUID").toString();
            EXPECT_NE(now, money::kNullGuidText);
            if (before == money::kNullGuidText) {
                ++given;
            } else {
                EXPECT_EQ(now, before);
            }
            for (std::size_t f = 0; f < tables_.mtExpAdr.fieldCount(); ++f) {
                const std::string& name = tables_.mtExpAdr.fieldDef(f).name;
                expectField(records[i], name, after[i].at(name), "address");
            }
        }
        EXPECT_EQ(given, 3);  // every tenth of 30
    }

    EXPECT_EQ(StockExportResultText(tables_.mtExpZas.recordCount()),
              "Celkový počet vyexportovaných zásob: " + std::to_string(expected.size()));
    EXPECT_EQ(statusTexts(), (std::vector<std::string>{kStatusStockItems, kStatusPaymentMeans,
                                                       kStatusAddressBook, kStatusPriceLevels}));
}

TEST_F(StockExportTest, GroupFilterAndStoresOfTheCard) {
    makeAgenda();
    // Group 3 of store 3 is in the filter but store 3 is not on the card.
    setCard({1}, {{"CheckSkup", true}, {"FiltrSkup", "1$1;2$1;3$3;"}});
    ASSERT_EQ(run(), 0);
    const auto expected = expectedItems([](const MoneyRow& item) {
        const int group = item.at("Skupina").toInt();
        return item.at("Sklad").toInt() == 1 && (group == 1 || group == 2);
    });
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(exportedItems(), expected);
    std::set<std::pair<int, int>> groups;
    for (const Record& r : tables_.mtExpSkup.records())
        groups.insert({r.asInteger("Cislo"), r.asInteger("Sklad")});
    EXPECT_EQ(groups, (std::set<std::pair<int, int>>{{1, 1}, {2, 1}}));

    // Without the mark the filter text is ignored.
    setCard({1}, {{"CheckSkup", false}, {"FiltrSkup", "1$1;"}});
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(exportedItems(),
              expectedItems([](const MoneyRow& item) { return item.at("Sklad").toInt() == 1; }));
    EXPECT_EQ(tables_.mtExpSkup.recordCount(), 6u);
}

TEST_F(StockExportTest, ChangesOnlyComparesWholeDaysAndSkipsEmptyDates) {
    makeAgenda();
    setCard({1, 2, 3});
    // A date some items were changed on: those items count (not earlier).
    double pivot = 0;
    for (const auto& item : readMoney(table("SKSEZZAS")))
        if (item.at("DatPor").toDayNumber().value != 0)
            pivot = std::max(pivot, fromMoneyDate(item.at("DatPor")) - 100);
    struct Case {
        const char* name;
        ExportOptions options;
        std::function<bool(const MoneyRow&)> rule;
    };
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
        ASSERT_EQ(run(c.options), 0);
        EXPECT_EQ(exportedItems(), expectedItems(c.rule));
        // The rest of the file is built all the same.
        EXPECT_GT(tables_.mtExpSkl.recordCount(), 0u);
        EXPECT_GT(tables_.mtExpSady.recordCount(), 0u);
        EXPECT_GT(tables_.mtExpHlad.recordCount(), 0u);
    }
    ASSERT_EQ(run({true, pivot + 1000}), 0);
    EXPECT_EQ(StockExportResultText(tables_.mtExpZas.recordCount()),
              "Celkový počet vyexportovaných zásob: 0");
}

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
        ASSERT_EQ(run(), 0);
        std::map<std::pair<int, int>, MoneyRow> items;
        for (auto& i : readMoney(table("SKSEZZAS")))
            items[{i.at("Cislo").toInt(), i.at("Sklad").toInt()}] = i;
        int copied = 0;
        for (const Record& r : tables_.mtExpZas.records()) {
            const MoneyRow& item = items.at({r.asInteger("Cislo"), r.asInteger("Sklad")});
            // The level is copied only when the item lists it.
            int n = c.expectedLevel;
            if (n > 0 && item.at("Zkratka" + std::to_string(n)).toString().empty())
                n = 0;
            const std::string k = std::to_string(n);
            copied += n > 0;
            expectField(r, "SDPH0", item.at("SDPH" + k), "copy");
            expectField(r, "Zaok0", item.at("Zaok" + k), "copy");
            expectField(r, "SpusobZao0", item.at("SpusobZao" + k), "copy");
            expectField(r, "Cena01", item.at("Cena" + k + "1"), "copy");
            expectField(r, "Zkratka0", item.at("Zkratka0"), "copy");
            expectField(r, "Mena0", item.at("Mena0"), "copy");
            EXPECT_DOUBLE_EQ(r.asFloat("PoslNC"), 0.0);  // not wanted on this card
        }
        if (c.expectedLevel > 0) {
            EXPECT_GT(copied, 0);
        }
        if (std::string(c.level) == "EUR") {
            // The sample lists EUR with its currency on many items: none copied.
            int listed = 0;
            for (const auto& [key, item] : items) listed += item.at("Zkratka6").toString() == "EUR";
            EXPECT_GT(listed, 0);
        }
    }
}

TEST_F(StockExportTest, AddressBookOnlyWithTheMarkAndAddressGroups) {
    makeAgenda(20);
    setCard({1}, {{"ExpAdrFirem", false}});
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(tables_.mtExpASkup.recordCount(), 0u);
    EXPECT_EQ(tables_.mtExpAdr.recordCount(), 0u);

    // An empty `ADSKUP` suppresses the addresses, and Money keeps its missing GUIDs.
    money::CreateTableFile(table("ADSKUP").string(), money::moneyTableSchema("ADSKUP"));
    const auto before = readMoney(table("ADRESARF"));
    setCard({1}, {{"ExpAdrFirem", true}});
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(tables_.mtExpASkup.recordCount(), 0u);
    EXPECT_EQ(tables_.mtExpAdr.recordCount(), 0u);
    EXPECT_EQ(readMoney(table("ADRESARF")), before);
    EXPECT_GT(tables_.mtExpZas.recordCount(), 0u);
    EXPECT_EQ(tables_.mtExpHlad.recordCount(), 9u);
}

TEST_F(StockExportTest, GroupsWithoutGroupNumberFieldTravelWithoutIt) {
    money::TableForms forms;
    forms.groupNumber = false;
    makeAgenda(20, forms);
    setCard({1, 2});
    ASSERT_EQ(run(), 0);
    ASSERT_EQ(tables_.mtExpSkup.recordCount(), 12u);
    for (const Record& r : tables_.mtExpSkup.records()) {
        EXPECT_TRUE(r.isNull("CisloSkup"));
        EXPECT_FALSE(r.asString("Nazev").empty());
    }
}

TEST_F(StockExportTest, MissingStockCardAsksOrAnswersItself) {
    makeAgenda(20);
    // Card 9 is stock goods of store 3 (sample: home store = (c-1) % 3 + 1).
    deleteCard(9);
    const std::string question = "K zásobě č. 9 \"";  // the description follows
    struct Case {
        const char* name;
        bool automatic;
        bool answer;
        int result;
    };
    for (const Case& c : {Case{"automatic", true, false, 0}, Case{"yes", false, true, 0},
                          Case{"no", false, false, -1}}) {
        SCOPED_TRACE(c.name);
        context_.automaticMode = c.automatic;
        reporter_.setAutomaticMode(c.automatic);
        reporter_.setErrorFlag(false);
        reporter_.resetLog();
        ui_.clearRecords();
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
        EXPECT_EQ(log.find("Automatická odpověď: ANO") != std::string::npos, c.automatic);
        if (c.automatic) {
            EXPECT_TRUE(ui_.questions.empty());
        } else {
            ASSERT_EQ(ui_.questions.size(), 1u);
            EXPECT_EQ(ui_.questions[0].text.rfind(question, 0), 0u);
            EXPECT_EQ(ui_.questions[0].type, MessageBoxType::Warning);
        }
        if (c.result == 0) {
            for (const auto& [cislo, sklad] : exportedItems()) EXPECT_NE(cislo, 9);
            EXPECT_GT(tables_.mtExpZas.recordCount(), 0u);
            EXPECT_GT(tables_.mtExpHlad.recordCount(), 0u);
        }
    }
}

TEST_F(StockExportTest, AbortDuringTheStockWalkFailsSilentlyWithTablesClosed) {
    makeAgenda(200);
    setCard({1, 2, 3}, {{"ExpAdrFirem", true}});
    int calls = 0;
    int abortedAt = -1;
    ui_.onProcessEvents = [&] {
        if (++calls == 3) {
            reporter_.setAbortFlag(true);
            abortedAt = ui_.progress.empty() ? -1 : ui_.progress.back().position;
        }
    };
    EXPECT_EQ(run(), -1);
    EXPECT_FALSE(anyMoneyTableOpen());
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_FALSE(reporter_.errorFlag());
    EXPECT_EQ(calls, 3);  // stopped at once
    // Events every tenth item: counts 0, 10, 20.
    EXPECT_EQ(abortedAt, 10);
    EXPECT_LE(tables_.mtExpZas.recordCount(), 21u);
    EXPECT_EQ(tables_.mtExpAdr.recordCount(), 0u);
    ASSERT_FALSE(ui_.progress.empty());
    EXPECT_EQ(ui_.progress.back().status, kStatusStockItems);
    EXPECT_EQ(ui_.progress.back().position, 20);
}

TEST_F(StockExportTest, FailuresAreReportedWithTheirMessages) {
    makeAgenda(20);
    // No store on the card.
    setCard({});
    EXPECT_EQ(run(), -1);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, "Nebyl zadán žádný sklad pro export!");
    EXPECT_EQ(ui_.messages[0].type, MessageBoxType::Warning);

    // A table that cannot be opened.
    struct Case {
        const char* table;
        std::map<std::string, FieldValue> card;
    };
    for (const Case& c :
         {Case{"SZMJ", {}}, Case{"ADRESARF", {{"ExpAdrFirem", true}}}, Case{"SKKMKART", {}}}) {
        SCOPED_TRACE(c.table);
        makeAgenda(20);
        fs::remove(table(c.table));
        fs::create_directory(table(c.table));  // not a table file
        ui_.clearRecords();
        setCard({1}, c.card);
        EXPECT_EQ(run(), -1);
        EXPECT_FALSE(anyMoneyTableOpen());
        ASSERT_EQ(ui_.messages.size(), 1u);
        EXPECT_EQ(ui_.messages[0].text, "Nastala chyba při otevírání databáze " +
                                            context_.agendaFolder + c.table + ".DAT");
        EXPECT_EQ(ui_.messages[0].type, MessageBoxType::Error);
        fs::remove(table(c.table));
    }
}

}  // namespace
}  // namespace velorin::central
