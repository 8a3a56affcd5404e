// The values of transfer tables held against what Money keeps, and the bound
// of a whole file's tables: the cases that once reached Money (amounts of
// 1e300, dates of 1e12, stock of Inf or NaN, card 0 in store 0) are refused
// naming the table, the record and the field; the edges of every range pass.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "common/archive/TransferArchive.h"
#include "common/table/TableFile.h"
#include "common/transfer/CentralToShopTables.h"
#include "common/transfer/ShopToCentralTables.h"
#include "common/transfer/TransferFileLimits.h"
#include "common/transfer/TransferFileLoading.h"
#include "common/transfer/TransferValueRules.h"
#include "support/TempFolder.h"

using namespace velorin;
using namespace velorin::transfer;
namespace fs = std::filesystem;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A table of two records whose second one has `field` set to `value` (null
// when `value` is null); the required keys are 1, every other field null.
MemTable withValue(const TransferTable& declaration, const char* field, const FieldValue& value) {
    MemTable table = declaration.create();
    for (int row = 0; row < 2; ++row) {
        table.append();
        for (const FieldDef& f : declaration.layout) {
            if (const auto rule = ruleFor(declaration, f.name); rule && rule->required) {
                table.field(f.name) = FieldValue(std::int32_t{1});
            }
        }
        if (row == 1) {
            table.field(field) = value;
        }
        table.post();
    }
    return table;
}

// The central's keys are required: a record carries them all but one.
MemTable receiptLines(const char* missing) {
    MemTable table = shopToCentral::expPol().create();
    table.append();
    for (const char* key : {"IDDokl", "IDSkladu", "IDKarty"}) {
        if (std::string_view(key) != missing) {
            table.field(key) = FieldValue(std::int32_t{1});
        }
    }
    table.post();
    return table;
}

TEST(TransferValueRules, ValuesMoneyCannotHoldAreRefusedNamingTheirPlace) {
    struct Case {
        const char* what;
        const TransferTable& table;
        const char* field;
        FieldValue value;
        std::string reason;  // after "na řádku 2 "; empty: accepted
    };
    const std::string amounts = "(od -999 999 999 999,9999 do 999 999 999 999,9999)";
    const std::string dates =
        "která není datum v rozsahu, který Money uchovává (od 31.12.1899 do "
        "31.12.9999)";
    const Case cases[] = {
        {"an amount of 1e300", shopToCentral::expDokl(), "Celkem", 1e300,
         "v poli Celkem hodnotu 1e+300 mimo rozsah, který Money v tomto poli uchová " + amounts},
        {"the largest amount", shopToCentral::expDokl(), "Celkem", 999'999'999'999.9999, ""},
        {"the smallest amount", shopToCentral::expPla1(), "Castka", -999'999'999'999.9999, ""},
        {"just beyond it", shopToCentral::expPla1(), "Castka", -1e12,
         "v poli Castka hodnotu -1e+12 mimo rozsah, který Money v tomto poli uchová " + amounts},
        {"a price of Inf", centralToShop::expZas(), "Cena51", kInf,
         "v poli Cena51 hodnotu nekonečno, která není konečné číslo"},
        {"a date that is no number", shopToCentral::expDokl(), "Datum", kNaN,
         "v poli Datum hodnotu NaN, která není číslo"},
        {"a date of 1e12", shopToCentral::expDokl(), "Datum", 1e12,
         "v poli Datum hodnotu 1e+12, " + dates},
        {"a date of -1e9", shopToCentral::expDokl(), "Datum", -1e9,
         "v poli Datum hodnotu -1e+09, " + dates},
        {"the day before Money's empty date", shopToCentral::expDokl(), "Datum", 0.0,
         "v poli Datum hodnotu 0, " + dates},
        {"Money's empty date", shopToCentral::expDokl(), "Datum", 1.0, ""},
        {"the last day Money keeps", shopToCentral::expDokl(), "Datum", 2'958'465.0, ""},
        {"the day after it", centralToShop::expSkl(), "PlatnoDo", 2'958'466.0,
         "v poli PlatnoDo hodnotu 2958466, " + dates},
        {"half a day in a date and time", shopToCentral::expDokl(), "DatSkPoh", 42'735.5, ""},
        {"a stock of Inf", centralToShop::expZas(), "Zasoba", kInf,
         "v poli Zasoba hodnotu nekonečno, která není konečné číslo"},
        {"a stock of -Inf", centralToShop::expZas(), "Zasoba", -kInf,
         "v poli Zasoba hodnotu -nekonečno, která není konečné číslo"},
        {"a stock of NaN", centralToShop::expZas(), "Zasoba", kNaN,
         "v poli Zasoba hodnotu NaN, která není číslo"},
        {"a stock of ten thousand million", centralToShop::expZas(), "Zasoba", 1e10,
         "v poli Zasoba hodnotu 1e+10 mimo rozsah, který Money v tomto poli uchová (od "
         "-999 999 999,9999 do 999 999 999,9999)"},
        {"a negative stock", centralToShop::expZas(), "Zasoba", -999'999'999.9999, ""},
        {"card 0", centralToShop::expZas(), "Cislo", FieldValue(std::int32_t{0}),
         "v poli Cislo hodnotu 0 mimo rozsah, který Money v tomto poli uchová (od 1 do "
         "2 147 483 647)"},
        {"store 0", centralToShop::expZas(), "Sklad", FieldValue(std::int32_t{0}),
         "v poli Sklad hodnotu 0 mimo rozsah, který Money v tomto poli uchová (od 1 do "
         "2 147 483 647)"},
        {"a store of a set component below 0", centralToShop::expSady(), "CSkKomp",
         FieldValue(std::int32_t{-1}),
         "v poli CSkKomp hodnotu -1 mimo rozsah, který Money v tomto poli uchová (od 0 do "
         "2 147 483 647)"},
        {"no group", centralToShop::expZas(), "Skupina", FieldValue(std::int32_t{0}), ""},
        {"the largest card number", centralToShop::expZas(), "Cislo",
         FieldValue(std::int32_t{2'147'483'647}), ""},
        {"a VAT rate of 150 %", shopToCentral::expPol(), "SazbaDPH", 150.0,
         "v poli SazbaDPH hodnotu 150 mimo rozsah, který Money v tomto poli uchová (od 0 do "
         "100)"},
        {"a VAT rate of 21 %", centralToShop::expZas(), "ProdDPH", 21.0, ""},
        {"a negative exchange rate", centralToShop::expPla3(), "Kurz", -0.5,
         "v poli Kurz hodnotu -0,5 mimo rozsah, který Money v tomto poli uchová (od 0 do "
         "1 000 000)"},
        {"an exchange rate", shopToCentral::expPla3(), "Kurz", 25.31, ""},
        {"a store without its number at the shop", centralToShop::expZas(), "Sklad", FieldValue{},
         ""},  // the shop's import refuses it with the same words
        {"flags of any value", centralToShop::expSkl(), "SlaveMask",
         FieldValue(std::int32_t{-2'147'483'647 - 1}), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MemTable table = withValue(c.table, c.field, c.value);
        const std::string text = CheckTransferValues({{&table, &c.table}}).error;
        if (c.reason.empty()) {
            EXPECT_EQ(text, "");
        } else {
            EXPECT_EQ(text, "Přenosový soubor obsahuje v tabulce " + c.table.fileName +
                                " na řádku 2 " + c.reason + ". Import nelze provést.");
        }
    }
}

TEST(TransferValueRules, TheCentralsKeysMustBePresent) {
    for (const char* key : {"IDDokl", "IDSkladu", "IDKarty"}) {
        SCOPED_TRACE(key);
        const MemTable lines = receiptLines(key);
        const auto problem = FindValueProblem(lines, shopToCentral::expPol());
        ASSERT_TRUE(problem.has_value());
        EXPECT_EQ(problem->record, 1u);
        EXPECT_EQ(problem->field, key);
        EXPECT_EQ(ValueProblemText(*problem),
                  "Přenosový soubor obsahuje v tabulce ExpPol.dat na "
                  "řádku 1 záznam bez hodnoty pole " +
                      std::string(key) + ". Import nelze provést.");
    }
    const MemTable complete = receiptLines("");
    EXPECT_FALSE(FindValueProblem(complete, shopToCentral::expPol()).has_value());
}

TEST(TransferValueRules, EveryNumberAndDateFieldOfEveryTableHasARange) {
    for (const auto* tables :
         {&centralToShop::tablesInArchiveOrder(), &shopToCentral::tablesInArchiveOrder()}) {
        for (const TransferTable* t : *tables) {
            for (const FieldDef& f : t->layout) {
                if (!isNumberType(f.type)) {
                    continue;
                }
                SCOPED_TRACE(t->fileName + " " + f.name);
                const auto rule = ruleFor(*t, f.name);
                ASSERT_TRUE(rule.has_value());
                EXPECT_NE(rule->kind, ValueKind::Any);
                const ValueRange range = rangeOf(rule->kind);
                EXPECT_TRUE(std::isfinite(range.min) && std::isfinite(range.max));
            }
        }
    }
}

// A table file of `count` records whose fields are all null: a few bytes a
// record on disk, the records' room in memory once loaded.
std::string nullRecords(const TransferTable& table, std::uint32_t count) {
    std::string bytes = table.create().saveToBuffer();
    bytes.resize(bytes.size() - sizeof tablefile::kEndMark);
    for (int b = 0; b < 4; ++b) {
        bytes[16 + b] = static_cast<char>((count >> (8 * b)) & 0xFF);
    }
    const std::size_t n = table.layout.size();
    std::string bitmap((n + 7) / 8, '\xFF');
    if (n % 8 != 0) {
        bitmap.back() = static_cast<char>((1u << (n % 8)) - 1);
    }
    bytes.reserve(bytes.size() + count * bitmap.size() + 4);
    for (std::uint32_t r = 0; r < count; ++r) {
        bytes += bitmap;
    }
    return bytes + std::string(tablefile::kEndMark, sizeof tablefile::kEndMark);
}

// Each table as many null records as fit nine tenths of its share.
std::uint32_t nearItsShare(const TransferTable& table) {
    const std::size_t records = tableShare(table) / 10 * 9 / tablefile::recordMemory(table.layout);
    return static_cast<std::uint32_t>(std::min<std::size_t>(records, tablefile::kMaxRecords));
}

class WholeFileBound : public ::testing::Test {
  protected:
    // Writes every shop-to-central table into `folder`, the listed ones full
    // of null records up to nine tenths of their share, the others empty.
    void writeTables(const fs::path& folder, const std::vector<const TransferTable*>& full) {
        fs::create_directories(folder);
        for (const TransferTable* t : shopToCentral::tablesInArchiveOrder()) {
            const bool isFull = std::find(full.begin(), full.end(), t) != full.end();
            std::ofstream(folder / t->fileName, std::ios::binary)
                << (isFull ? nullRecords(*t, nearItsShare(*t)) : t->create().saveToBuffer());
        }
    }
    velorin::testing::TempFolder temp{"velorin-values-"};
};

TEST_F(WholeFileBound, TablesThatEachFitTheirShareAreRefusedTogether) {
    // The tables of a shop's file that the central holds whole, each near
    // its share: a file of a few hundred kilobytes that would take more
    // memory loaded than the bound. (The documents, items, partners and
    // payments are read record by record: no such bound is theirs.)
    const fs::path folder = temp.path() / "hostile";
    const std::vector<const TransferTable*> whole = {
        &shopToCentral::expSkl(), &shopToCentral::expPla2(), &shopToCentral::expPla3()};
    for (const TransferTable* t : shopToCentral::tablesInArchiveOrder()) {
        EXPECT_EQ(heldWhole(*t), std::find(whole.begin(), whole.end(), t) != whole.end() ||
                                     t == &shopToCentral::kontrDokl())
            << t->fileName;
    }
    writeTables(folder, whole);
    std::vector<fs::path> members;
    for (const std::string& name : shopToCentral::archiveMembers()) {
        if (name.ends_with(".dat")) {
            members.push_back(folder / name);
        }
    }
    const fs::path archive = temp.path() / "hostile.S3P";
    TransferArchive::pack(archive, members);
    EXPECT_LT(fs::file_size(archive), 256u * 1024);
    // Each member unpacks to no more than its share and all of them to less
    // than the file's bound: the unpacking takes them.
    EXPECT_EQ(OversizedMembers(TransferArchive(archive), Direction::ShopToCentral).error, "");

    ShopToCentralTables tables;
    // The stores last: their empty records break a rule, which would end
    // the loading one table at a time before the bound is reached.
    const std::string refusal = LoadTransferTables(folder,
                                                   {{&tables.mtExpPla2, &shopToCentral::expPla2()},
                                                    {&tables.mtExpPla3, &shopToCentral::expPla3()},
                                                    {&tables.mtExpSkl, &shopToCentral::expSkl()}},
                                                   Direction::ShopToCentral)
                                    .error;
    EXPECT_EQ(refusal.rfind("Přenosový soubor nelze načíst, protože je příliš velký: jeho tabulky "
                            "by po načtení zabraly v paměti více než 24 MiB, kolik smí zabrat "
                            "celý soubor (překročeno při načítání tabulky Exp",
                            0),
              0u)
        << refusal;

    // A central's stock near its share alone is taken.
    const fs::path stock = temp.path() / "stock";
    fs::create_directories(stock);
    for (const TransferTable* t : centralToShop::tablesInArchiveOrder()) {
        std::ofstream(stock / t->fileName, std::ios::binary)
            << (t == &centralToShop::expZas() ? nullRecords(*t, nearItsShare(*t))
                                              : t->create().saveToBuffer());
    }
    CentralToShopTables central;
    EXPECT_EQ(LoadCentralToShopTables(stock, central).error, "");
    EXPECT_EQ(central.mtExpZas.recordCount(), nearItsShare(centralToShop::expZas()));
}

TEST_F(WholeFileBound, AMemberLargerThanItsShareIsRefusedBeforeUnpacking) {
    // "ExpSkl.dat" holds a store number per line: 8 MiB of it is no shop's.
    const fs::path folder = temp.path() / "parts";
    fs::create_directories(folder);
    std::vector<fs::path> members;
    for (const TransferTable* t : shopToCentral::tablesInArchiveOrder()) {
        const std::uint32_t count = t == &shopToCentral::expSkl() ? 5'000'000 : 0;
        std::ofstream(folder / t->fileName, std::ios::binary) << nullRecords(*t, count);
        members.push_back(folder / t->fileName);
    }
    const fs::path archive = temp.path() / "wide.S3P";
    TransferArchive::pack(archive, members);
    EXPECT_EQ(OversizedMembers(TransferArchive(archive), Direction::ShopToCentral).error,
              "Přenosový soubor nelze načíst, protože je příliš velký: tabulka ExpSkl.dat by po "
              "rozbalení měla 15 MiB, jedna tabulka smí mít nejvýše 8 MiB.");
}

TEST(TableFileBudget, TablesSharingABudgetAreRefusedWhenTogetherTheyPassIt) {
    const TableLayout layout = {integerField("A"), currencyField("B")};
    MemTable source(layout);
    for (int i = 0; i < 1000; ++i) {
        source.append();
        source.field("A") = FieldValue(std::int32_t{i});
        source.post();
    }
    const std::string bytes = source.saveToBuffer();
    MemTable probe(layout);
    tablefile::MemoryBudget unlimited(std::size_t{1} << 30);
    probe.loadFromBuffer(bytes, {tablefile::kMaxRecords, tablefile::kMaxTableMemory, &unlimited});
    const std::size_t oneTable = unlimited.used();
    ASSERT_GT(oneTable, 1000u * tablefile::recordMemory(layout) - 1);

    // Room for two and a half: the third load is refused, the first two stand.
    tablefile::MemoryBudget budget(oneTable * 5 / 2);
    MemTable first(layout);
    MemTable second(layout);
    MemTable third(layout);
    const tablefile::ReadLimits limits{tablefile::kMaxRecords, tablefile::kMaxTableMemory, &budget};
    first.loadFromBuffer(bytes, limits);
    second.loadFromBuffer(bytes, limits);
    try {
        third.loadFromBuffer(bytes, limits);
        ADD_FAILURE() << "the third table was loaded";
    } catch (const TableFileTooLarge& e) {
        EXPECT_TRUE(e.wholeBudget());
    }
    EXPECT_EQ(first.recordCount(), 1000u);
    EXPECT_EQ(second.recordCount(), 1000u);
    EXPECT_EQ(third.recordCount(), 0u);

    // A table's own limit is told apart from the shared one.
    tablefile::MemoryBudget roomy(std::size_t{1} << 30);
    try {
        MemTable(layout).loadFromBuffer(bytes, {tablefile::kMaxRecords, oneTable / 2, &roomy});
        ADD_FAILURE() << "the table was loaded beyond its own limit";
    } catch (const TableFileTooLarge& e) {
        EXPECT_FALSE(e.wholeBudget());
    }
}

}  // namespace
