// Loading a central's file for the import: the stock items, sets, fees and
// firms are read through from their files and counted, never held, so a
// file far beyond what could be held whole loads; what a whole load refuses
// is refused the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "ShopImportFixture.h"
#include "common/transfer/TransferFileLimits.h"
#include "shop/import/CentralFileTables.h"
#include "support/TempFolder.h"

namespace velorin::shop::test {
namespace {

namespace fs = std::filesystem;
using transfer::TransferTable;
namespace cts = transfer::centralToShop;

// A table file of `count` records whose fields are all null.
std::string nullRecords(const TransferTable& table, std::uint32_t count) {
    std::string bytes = table.create().saveToBuffer();
    bytes.resize(bytes.size() - sizeof tablefile::kEndMark);
    for (int b = 0; b < 4; ++b) bytes[16 + b] = static_cast<char>((count >> (8 * b)) & 0xFF);
    const std::size_t n = table.layout.size();
    std::string bitmap((n + 7) / 8, '\xFF');
    if (n % 8 != 0)
        bitmap.back() = static_cast<char>((1u << (n % 8)) - 1);
    bytes.reserve(bytes.size() + count * bitmap.size() + 4);
    for (std::uint32_t r = 0; r < count; ++r) bytes += bitmap;
    return bytes + std::string(tablefile::kEndMark, sizeof tablefile::kEndMark);
}

class CentralFileTablesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const TransferTable* t : cts::tablesInArchiveOrder())
            t->create().saveToFile(folder / t->fileName);
    }
    velorin::testing::TempFolder temp{"velorin-central-tables-"};
    fs::path folder = temp.path();
};

TEST_F(CentralFileTablesTest, TheMostStockItemsATableMayHoldLoadAsAStream) {
    const auto& zas = cts::expZas();
    std::ofstream(folder / zas.fileName, std::ios::binary | std::ios::trunc)
        << nullRecords(zas, tablefile::kMaxRecords);
    // Held whole they would pass the table's share.
    ASSERT_GT(std::size_t{tablefile::kMaxRecords} * tablefile::recordMemory(zas.layout),
              transfer::tableShare(zas));
    transfer::CentralToShopTables whole;
    EXPECT_NE(transfer::LoadCentralToShopTables(folder, whole).error, "");

    transfer::CentralToShopTables tables;
    EXPECT_EQ(LoadCentralFileTables(folder, tables).error, "");
    EXPECT_EQ(tables.recordCount(tables.mtExpZas), std::size_t{tablefile::kMaxRecords});
    EXPECT_TRUE(tables.mtExpZas.isEmpty());
}

TEST_F(CentralFileTablesTest, RefusalsNameTheirRecordAndDamageComesFirst) {
    struct Case {
        const char* what;
        int badRecord;  // 1-based; 0 for none
        bool cutShort;  // the file ends before its end mark
        std::string refusal;
    };
    const Case cases[] = {
        {"a bad value in the first piece", 3, false,
         "Přenosový soubor obsahuje v tabulce ImpSady.dat na řádku 3 v poli PocMJ hodnotu "
         "nekonečno, která není konečné číslo. Import nelze provést."},
        {"a bad value in a later piece", 2500, false,
         "Přenosový soubor obsahuje v tabulce ImpSady.dat na řádku 2500 v poli PocMJ"},
        {"a file cut short after a bad value", 3, true,
         "Nastala chyba při načítání uložených záznamů ze souboru\r"},
        {"a file cut short", 0, true, "Nastala chyba při načítání uložených záznamů ze souboru\r"},
    };
    const auto& sets = cts::expSady();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemTable table = sets.create();
        for (int i = 1; i <= 3000; ++i) {
            table.append();
            table.field("CisKmK") = i;
            table.field("Poradi") = 1;
            table.field("CKmKKomp") = 1;
            table.field("PocMJ") = i == c.badRecord ? std::numeric_limits<double>::infinity() : 1.0;
            table.post();
        }
        const fs::path file = folder / sets.fileName;
        table.saveToFile(file);
        if (c.cutShort)
            fs::resize_file(file, fs::file_size(file) - 10);
        transfer::CentralToShopTables tables;
        const std::string refusal = LoadCentralFileTables(folder, tables).error;
        EXPECT_EQ(refusal.rfind(c.refusal, 0), 0u) << refusal;
        // The whole load says the same.
        transfer::CentralToShopTables whole;
        EXPECT_EQ(transfer::LoadCentralToShopTables(folder, whole).error.rfind(c.refusal, 0), 0u);
    }
}

TEST(CentralFileBounds, AMillionCardsStockItemsUnpackAndTheSmallTablesKeepTheirShares) {
    // A stock item as the central writes it, at the most its texts take.
    MemTable item = cts::expZas().create();
    const std::size_t empty = item.saveToBuffer().size();
    item.append();
    for (std::size_t f = 0; f < item.fieldCount(); ++f) {
        const FieldDef& def = item.fieldDef(f);
        if (def.type == FieldType::String)
            item.field(f) = std::string(static_cast<std::size_t>(def.size) / 2, 'x');
        else if (def.type != FieldType::Boolean)
            item.field(f) = 1;
    }
    item.post();
    const std::uint64_t oneItem = item.saveToBuffer().size() - empty;
    const std::uint64_t millionCards = 1'489'079 * oneItem;

    const ExtractionLimits limits = transfer::extractionLimits(transfer::Direction::CentralToShop);
    const auto cap = [&](const std::string& name) {
        for (const auto& [member, bytes] : limits.memberCaps)
            if (member == name)
                return bytes;
        return std::uint64_t{0};
    };
    EXPECT_GE(cap("ImpZas.dat"), millionCards);
    EXPECT_GE(limits.maxMemberBytes, millionCards);
    EXPECT_GE(limits.maxTotalBytes, millionCards + cap("ImpAdr.dat"));
    // The tables held whole are bounded as before.
    for (const char* small : {"ImpSkl.dat", "ImpSkup.dat", "ImpHlad.dat", "ImpPla2.dat"})
        EXPECT_EQ(cap(small), std::uint64_t{8} << 20) << small;
    // And against a zip bomb the disk is bounded too.
    EXPECT_LE(limits.maxTotalBytes, std::uint64_t{4} << 30);
}

}  // namespace
}  // namespace velorin::shop::test
