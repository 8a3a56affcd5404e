/*
 * Builds the agenda, shop card and store filter that a stock export test needs, runs the export on
 * them and reads Money's tables back for comparison. `makeAgenda` comes first, since `table`
 * builds its paths from the `agenda_` it sets; `setCard` must precede `run`, which exports the
 * first card record. The result lands in `tables_`, which `exportedItems` reads. `readMoney` and
 * the editing helpers open their own table objects, so they leave `money_`, the set the export
 * works with, untouched.
 */
#include "StockExportFixture.h"

#include "central/export/StockCardType.h"
#include "common/text/DateNumbers.h"
#include "support/SampleCentralLibrary.h"

namespace velorin::central {

namespace fs = std::filesystem;
using money::Variant;

namespace {

// The first `size` characters of UTF-8 text.
std::string firstCharacters(const std::string& text, std::size_t size) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character, so only lead bytes are counted and the
        // cut never splits a character. "Žeton" with size 2: Ž takes bytes 0-1, e is byte 2, and
        // at t (byte 3) the count is 2, so the 3 bytes of "Že" are returned.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        if (characters++ == size)
            return text.substr(0, i);
    }
    return text;
}

}  // namespace

std::vector<MoneyRow> readMoney(const fs::path& table, const std::string& index) {
    auto t = money::CreateTBFTable();
    // Non-fatal check, because the ASSERT forms need a function returning void.
    EXPECT_EQ(t->Open(table.string()), money::kStatusOk) << table;
    if (!index.empty()) {
        EXPECT_EQ(t->SetIndex(index), money::kStatusOk);
    }
    std::vector<MoneyRow> rows;
    // Stops at the first status other than `kStatusOk`; a `First` that finds no record gives an
    // empty result.
    for (int st = t->First(); st == money::kStatusOk; st = t->Next()) {
        MoneyRow row;
        for (int i = 0; i < t->FieldCount(); ++i) row[t->FieldName(i)] = t->Value(t->FieldName(i));
        rows.push_back(std::move(row));
    }
    t->Close();
    return rows;
}

double fromMoneyDate(const Variant& value) {
    return DateNumbers::fromMoneyDay(value.toDayNumber());
}

void expectField(const Record& record, const std::string& field, const Variant& money,
                 const std::string& where) {
    SCOPED_TRACE(where + " field " + field);
    const FieldDef& def = record.table().fieldDef(record.table().fieldIndex(field));
    // A failed ASSERT leaves only this helper; the calling test goes on with its next check.
    ASSERT_FALSE(record.isNull(field));
    switch (def.type) {
        case FieldType::String:
        case FieldType::Memo:
            // The size limit of a String counts characters, not bytes; a Memo must arrive whole.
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
            // Dates are compared as date numbers, so Money's day is converted first.
            EXPECT_DOUBLE_EQ(record.asFloat(field), fromMoneyDate(money));
            break;
        default:
            FAIL() << "unexpected type";
    }
}

int cardTypeOf(const MoneyRow& card) {
    // The flags are filled by position, so their order must match `StockCardFlags`. `at` throws
    // when the record lacks one of these columns.
    return StockCardType({card.at("Sada").toBool(), card.at("EvZas").toBool(),
                          card.at("ZaCenSad").toBool(), card.at("EvDruhy").toBool(),
                          card.at("EvVyrCis").toBool()});
}

void StockExportTest::SetUp() {
    reporter_.setLogFile(root_.path() / "VlrCLog.txt");
}

void StockExportTest::makeAgenda(int cards, bool groupNumber) {
    testing::SampleCentralOptions options;
    options.programFolder = "prog";
    options.name = "Centrála";
    options.groupNumber = groupNumber;
    options.cards = cards;
    options.addresses = 30;
    options.seed = 5;
    agenda_ = testing::buildSampleCentral(root_.path(), options).agenda;
    // The slash is needed because table file names are appended to this folder directly, as the
    // expected error message in the failure test shows.
    context_.agendaFolder = agenda_.string() + "/";
    context_.automaticMode = false;
}

void StockExportTest::setCard(std::vector<int> stores,
                              const std::map<std::string, FieldValue>& fields) {
    card_.emptyTable();
    card_.append();
    card_.field("ID") = 1;
    card_.field("Nazev") = "Prodejna A";
    // Applied after the defaults, so a caller may replace `ID` or `Nazev` too.
    for (const auto& [name, value] : fields) card_.field(name) = value;
    card_.post();
    filter_.emptyTable();
    // An empty list leaves the filter without records, which is the "no store" case.
    for (int store : stores) {
        filter_.append();
        filter_.field("Nazev") = "Sklad " + std::to_string(store);
        filter_.field("Cislo") = store;
        filter_.post();
    }
}

Outcome StockExportTest::run(ExportOptions options) {
    card_.first();
    return StockExport().FillTables(context_, card_.current(), filter_, options, tables_, money_,
                                    reporter_);
}

bool StockExportTest::anyMoneyTableOpen() {
    // The bound is the size given to `money_` in the fixture; both have to change together.
    for (std::size_t i = 0; i < 3; ++i)
        if (money_.isMarked(i) || money_[i].IsOpen())
            return true;
    return false;
}

void StockExportTest::deleteCard(int number) {
    auto t = money::CreateTBFTable();
    ASSERT_EQ(t->Open(table("SKKMKART").string()), money::kStatusOk);
    // `Seek` looks the number up through the chosen index, so the index has to be set first.
    ASSERT_EQ(t->SetIndex("Cislo"), money::kStatusOk);
    ASSERT_EQ(t->Seek(Variant(number)), money::kStatusFound);
    t->Delete();
    t->Close();
}

void StockExportTest::setQuantity(int card, double quantity) {
    auto t = money::CreateTBFTable();
    ASSERT_EQ(t->Open(table("SKSEZZAS").string()), money::kStatusOk);
    ASSERT_EQ(t->SetIndex("Cislo"), money::kStatusOk);
    ASSERT_EQ(t->Seek(Variant(card)), money::kStatusFound);
    // In `Cislo` order the items of one card are neighbours, so the walk starts at the first match
    // and ends at another number or at the end of the table.
    do {
        if (t->Value("Cislo").toInt() != card)
            break;
        t->SetFieldValue("Zásoba", Variant(quantity));
        ASSERT_EQ(t->Post(), money::kStatusOk);
    } while (t->Next() == money::kStatusOk);
    t->Close();
}

std::set<std::pair<int, int>> StockExportTest::exportedItems() const {
    // A set makes the comparison independent of the order in which items were exported.
    std::set<std::pair<int, int>> items;
    for (const Record& r : tables_.mtExpZas.records())
        items.insert({r.asInteger("Cislo"), r.asInteger("Sklad")});
    return items;
}

std::map<int, MoneyRow> StockExportTest::cardsByNumber() const {
    std::map<int, MoneyRow> cards;
    for (auto& c : readMoney(table("SKKMKART"))) cards[c.at("Cislo").toInt()] = c;
    return cards;
}

std::vector<std::string> StockExportTest::statusTexts() const {
    std::vector<std::string> texts;
    // Only neighbouring repeats are dropped: A, A, B, A gives A, B, A, so a status that returns
    // later is still seen.
    for (const auto& p : ui_.progress)
        if (texts.empty() || texts.back() != p.status)
            texts.push_back(p.status);
    return texts;
}

}  // namespace velorin::central
