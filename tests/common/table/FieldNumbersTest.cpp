// Field numbers found once a name: each table is asked once per name, a
// reused name buffer with other text is asked again, a failed lookup is not kept.
#include "common/table/FieldNumbers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A small table that logs the names it is asked for, so the tests can tell a remembered number
// from a new lookup.
struct CountingTable {
    std::map<std::string, int> fields;
    std::vector<std::string> asked;

    static int find(CountingTable& table, const char* name) {
        // Logged before the search, so that failed lookups are counted too.
        table.asked.emplace_back(name);
        const auto it = table.fields.find(name);
        if (it == table.fields.end()) {
            throw std::runtime_error(std::string("unknown field ") + name);
        }
        return it->second;
    }
};

using Numbers = velorin::FieldNumbers<CountingTable, int>;

// Nine calls lead to three lookups. "Nazev" is 3 in one table and 1 in the other, so a number
// remembered by name alone would be wrong for one of them.
TEST(FieldNumbers, EachTableIsAskedOncePerName) {
    CountingTable lines{{{"Nazev", 3}, {"Cena", 7}}, {}};
    CountingTable other{{{"Nazev", 1}}, {}};
    Numbers numbers(&CountingTable::find);
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(numbers(lines, "Nazev"), 3);
        EXPECT_EQ(numbers(lines, "Cena"), 7);
        EXPECT_EQ(numbers(other, "Nazev"), 1);
    }
    EXPECT_EQ(lines.asked, (std::vector<std::string>{"Nazev", "Cena"}));
    EXPECT_EQ(other.asked, (std::vector<std::string>{"Nazev"}));
}

TEST(FieldNumbers, ANameBufferHoldingAnotherNameIsAskedAgain) {
    CountingTable table{{{"Cena", 2}, {"Sleva", 5}}, {}};
    Numbers numbers(&CountingTable::find);
    // The buffer keeps its address while its text changes. Remembering by address alone would
    // answer 2 for "Sleva" as well.
    char name[8] = "Cena";
    EXPECT_EQ(numbers(table, name), 2);
    std::snprintf(name, sizeof name, "Sleva");
    EXPECT_EQ(numbers(table, name), 5);
    // The new text is remembered in turn: this call adds nothing to the log.
    EXPECT_EQ(numbers(table, name), 5);
    EXPECT_EQ(table.asked, (std::vector<std::string>{"Cena", "Sleva"}));
}

// A failure leaves no entry behind, so the second "Nic" reaches the table and throws again. "Cena"
// is still known afterwards, which makes three lookups for four calls.
TEST(FieldNumbers, AnUnknownNameThrowsEveryTimeAndKeepsWhatWasFound) {
    CountingTable table{{{"Cena", 2}}, {}};
    Numbers numbers(&CountingTable::find);
    EXPECT_EQ(numbers(table, "Cena"), 2);
    EXPECT_THROW(numbers(table, "Nic"), std::runtime_error);
    EXPECT_THROW(numbers(table, "Nic"), std::runtime_error);
    EXPECT_EQ(numbers(table, "Cena"), 2);
    EXPECT_EQ(table.asked, (std::vector<std::string>{"Cena", "Nic", "Nic"}));
}

}  // namespace
