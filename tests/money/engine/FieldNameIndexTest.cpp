// Field numbers by exact name: every name of a wide table is found at its
// own number, and nothing else is found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "money/FieldNameIndex.h"

using money::FieldNameIndex;

TEST(FieldNameIndex, FindsEveryFieldOfAWideTableAndNothingElse) {
    std::vector<std::string> names = {"Číslo", "Datum ", "Datum", "", "Posl.N.Cen", "a"};
    for (int i = 0; i < 300; ++i) names.push_back("Cena" + std::to_string(i));
    const FieldNameIndex index(names);
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(index.find(names[i]), static_cast<int>(i)) << names[i];
    for (const char* unknown : {"číslo", "Cislo", "Datum  ", "Cena300", "Cena", "A", "Cena01"})
        EXPECT_EQ(index.find(unknown), -1) << unknown;
    EXPECT_EQ(FieldNameIndex().find("Číslo"), -1);
}

TEST(FieldNameIndex, ARepeatedNameFindsItsFirstField) {
    const FieldNameIndex index({"Sklad", "Popis", "Sklad"});
    EXPECT_EQ(index.find("Sklad"), 0);
    EXPECT_EQ(index.find("Popis"), 1);
}
