// The agenda an import leaves, table by table, against what the import made
// of the same central files when it still held every table of the file in
// memory (tests/shop/import/data/import-results.txt, one digest of each
// table's dump after each of three imports). Reading the big tables as a
// stream must change nothing in Money: cards, stock items, prices, sets,
// fees, firms, the documents with their lines, movements (ZasPred/ZasPo) and
// deliveries.
//
// VELORIN_WRITE_IMPORT_RESULTS=<file> writes the digests instead of checking
// them (for a change that means to alter what the import writes).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "ImportHarness.h"

namespace velorin::shop::test {
namespace {

std::string digest(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(hash));
    return out;
}

// The central's file of round 1..3 on three stores: quantities that rise,
// fall, stay, go to fractions and to zero; cards that leave the file; sets,
// fees and firms that change between rounds.
void fillRound(CentralFile& file, int round) {
    file = CentralFile{};
    file.values.transferNumber = round;
    for (int store = 1; store <= 3; ++store) file.addStore(store);
    int rows = 0;
    for (int card = 1; card <= 260; ++card) {
        if (round == 3 && card % 17 == 0)
            continue;  // gone from the central
        for (int store = 1; store <= 3; ++store) {
            if (store == 3 && card % 3 != 0)
                continue;
            double quantity = 5 + (card * 7 + store) % 40;
            if (round >= 2 && card % 4 == 1)
                quantity += 2.5 * round;
            if (round >= 2 && card % 4 == 2)
                quantity -= 1.1 * (round == 3 ? 8 : 1);
            if (round == 3 && card % 11 == 0)
                quantity = 0;
            file.addItem(store, card, quantity, 1 + card % 7);
            ++rows;
        }
    }
    auto& items = file.tables.mtExpZas;
    for (items.first(); !items.eof(); items.next()) {
        const int card = items.current().asInteger("Cislo");
        items.edit();
        items.field("Popis") = "Zboží " + std::to_string(card) + " r" + std::to_string(round);
        items.field("Cena01") = 10.0 + card + round * 0.25;
        items.field("DesMist") = card % 5;
        items.field("PoslNC") = 3.5 * card;
        items.post();
    }
    for (MemTable* components : {&file.tables.mtExpSady, &file.tables.mtExpPopl}) {
        for (int card = 3; card <= 60; card += 3) {
            const int parts = 1 + (card + round) % 3;
            for (int order = 1; order <= parts; ++order) {
                components->append();
                components->field("CisKmK") = card;
                components->field("Poradi") = order;
                components->field("CKmKKomp") = 100 + order + round;
                components->field("CSkKomp") = 1;
                components->field("PocMJ") = 1.5 * order;
                components->post();
            }
        }
    }
    auto& groups = file.tables.mtExpSkup;
    for (int store = 1; store <= 3; ++store) {
        groups.append();
        groups.field("Cislo") = 1;
        groups.field("Sklad") = store;
        groups.field("Nazev") = "Potraviny " + std::to_string(round);
        groups.field("Zkratka") = "POTR";
        groups.field("CisloSkup") = 7;
        groups.post();
    }
    auto& levels = file.tables.mtExpHlad;
    levels.append();
    levels.field("Zkrat") = "MO";
    levels.field("Nazev") = "Maloobchod";
    levels.post();
    auto& addressGroups = file.tables.mtExpASkup;
    addressGroups.append();
    addressGroups.field("Skupina") = 1;
    addressGroups.field("Zkratka") = "ODB";
    addressGroups.field("Nazev") = "Odběratelé";
    addressGroups.post();
    auto& addresses = file.tables.mtExpAdr;
    for (int a = 1; a <= 40 + 5 * round; ++a) {
        char guid[64];
        std::snprintf(guid, sizeof guid, "{%08d-2222-3333-4444-555555555555}", a);
        addresses.append();
        addresses.field("GUID") = std::string(guid);
        addresses.field("Skupina") = 1;
        addresses.field("Nazev") = "Firma " + std::to_string(a) + " " + std::to_string(round);
        addresses.field("Misto") = "Brno";
        addresses.post();
    }
    ASSERT_GT(rows, 300);  // more than three documents' worth of lines
}

class ImportResultsTest : public ::testing::Test, public Harness {};

TEST_F(ImportResultsTest, EveryTableEqualsWhatTheWholeTableImportWrote) {
    std::map<std::string, std::string> got;
    for (int round = 1; round <= 3; ++round) {
        fillRound(file, round);
        ASSERT_EQ(import(), 0) << log();
        for (const auto& [name, dump] : AgendaState(shop, true))
            got[std::to_string(round) + " " + name] = digest(dump);
    }
    if (const char* out = std::getenv("VELORIN_WRITE_IMPORT_RESULTS")) {
        std::ofstream results(out, std::ios::binary);
        for (const auto& [name, hash] : got) results << name << "\t" << hash << "\n";
        GTEST_SKIP() << "written to " << out;
    }
    std::ifstream in(std::string(VELORIN_TEST_DATA_DIR) + "/shop/import/data/import-results.txt",
                     std::ios::binary);
    ASSERT_TRUE(in) << "the recorded results are missing";
    std::map<std::string, std::string> expected;
    std::string line;
    while (std::getline(in, line)) {
        const auto tab = line.find('\t');
        if (tab != std::string::npos)
            expected[line.substr(0, tab)] = line.substr(tab + 1);
    }
    ASSERT_FALSE(expected.empty());
    for (const auto& [name, hash] : expected)
        EXPECT_EQ(got.count(name) ? got.at(name) : "(missing)", hash) << name;
    for (const auto& [name, hash] : got) EXPECT_TRUE(expected.count(name)) << "new: " << name;
}

}  // namespace
}  // namespace velorin::shop::test
