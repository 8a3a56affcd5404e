// Case-insensitive comparison of names with Czech letters, and trimming.
#include <gtest/gtest.h>

#include "common/text/TextCase.h"

namespace {

using velorin::equalsIgnoreCase;

TEST(TextCase, CzechLettersCompareWithoutCase) {
    EXPECT_TRUE(equalsIgnoreCase("Údaje o firmě", "ÚDAJE O FIRMĚ"));
    EXPECT_TRUE(equalsIgnoreCase("Název-obchodní", "název-OBCHODNÍ"));
    EXPECT_TRUE(equalsIgnoreCase("ŘŠČŽÝÁÍÉŮÚĎŤŇĚ", "řščžýáíéůúďťňě"));
    EXPECT_TRUE(equalsIgnoreCase("ĽĹŔŁŐŰ", "ľĺŕłőű"));
    EXPECT_TRUE(equalsIgnoreCase("Rok.ini", "ROK.INI"));
}

TEST(TextCase, DifferentLettersStayDifferent) {
    EXPECT_FALSE(equalsIgnoreCase("firmě", "firme"));
    EXPECT_FALSE(equalsIgnoreCase("Účetní rok", "Ucetni rok"));
    EXPECT_FALSE(equalsIgnoreCase("a", "ab"));
    EXPECT_FALSE(equalsIgnoreCase("×", "÷"));  // not a letter pair
}

TEST(TextCase, UpperAndFoldAreInverseForLetters) {
    EXPECT_EQ(velorin::upperCase("slave žluťoučký"), "SLAVE ŽLUŤOUČKÝ");
    EXPECT_EQ(velorin::foldCase("ŽLUŤOUČKÝ Kůň"), "žluťoučký kůň");
    EXPECT_EQ(velorin::foldCase("\xC5"), "\xC5");  // a broken sequence passes through
}

TEST(TextCase, TrimRemovesBlanksOnly) {
    EXPECT_EQ(velorin::trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(velorin::trim("   "), "");
}

}  // namespace
