// Case-insensitive comparison of names with Czech letters, and trimming.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/text/TextCase.h"

namespace {

using velorin::equalsIgnoreCase;

// Pins down how text helpers treat case and blanks in UTF-8 strings. One group of helpers knows
// the accented Latin letters and folds them in pairs; the other changes or matches ASCII letters
// only and leaves every other byte as it is. Larger tests keep their inputs in a table and loop
// over it, and the comparisons there also run with the arguments swapped. The tests share no
// state, so their order does not matter.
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
    // U+00D7 and U+00F7 lie 0x20 apart, just like the letter pairs around them, so folding that
    // block by a plain offset would wrongly make them equal.
    EXPECT_FALSE(equalsIgnoreCase("×", "÷"));  // not a letter pair
}

TEST(TextCase, UpperAndFoldAreInverseForLetters) {
    EXPECT_EQ(velorin::upperCase("slave žluťoučký"), "SLAVE ŽLUŤOUČKÝ");
    EXPECT_EQ(velorin::foldCase("ŽLUŤOUČKÝ Kůň"), "žluťoučký kůň");
    // 0xC5 starts a two-byte UTF-8 sequence; with no second byte it must be neither dropped nor
    // replaced.
    EXPECT_EQ(velorin::foldCase("\xC5"), "\xC5");  // a broken sequence passes through
}

TEST(TextCase, EveryLetterPairFoldsTheSameWayInBothDirections) {
    // "ÿ"/"Ÿ" lie in two different blocks: the pair must still be one letter.
    EXPECT_TRUE(equalsIgnoreCase("ÿ", "Ÿ"));
    EXPECT_EQ(velorin::compareNoCase("ÿ", "Ÿ"), 0);
    // Compared and shown as numbers: streams take no char32_t.
    for (std::uint32_t cp = 0; cp < 0x250; ++cp) {
        const char32_t upper = velorin::upperCaseLetter(cp);
        const char32_t lower = velorin::lowerCaseLetter(cp);
        // Folding through the other case must end where direct folding does. Mapping "ı" to "I"
        // while keeping "ı" as its own lower case would fail here, since "I" goes back to "i".
        EXPECT_EQ(std::uint32_t{velorin::lowerCaseLetter(upper)}, std::uint32_t{lower}) << cp;
        EXPECT_EQ(std::uint32_t{velorin::upperCaseLetter(lower)}, std::uint32_t{upper}) << cp;
    }
}

TEST(TextCase, CompareNoCaseOrdersByUpperCaseCodePoints) {
    EXPECT_EQ(velorin::upperCase("příliš žluťoučký kůň úpěl ďábelské ódy"),
              "PŘÍLIŠ ŽLUŤOUČKÝ KŮŇ ÚPĚL ĎÁBELSKÉ ÓDY");
    EXPECT_EQ(velorin::upperCase("ÄÖÜ äöü ľĺŕ ôő"), "ÄÖÜ ÄÖÜ ĽĹŔ ÔŐ");
    // The order is by code point, not by the Czech alphabet: "č" counts as U+010C and so follows
    // "z", which counts as 0x5A. A stray byte 0xFF ranks above "É", U+00C9.
    const std::vector<std::tuple<std::string, std::string, int>> cases = {
        {"abc", "ABC", 0}, {"č", "Č", 0},         {"Číslo", "ČÍSLO", 0}, {"a", "b", -1},
        {"B", "a", 1},     {"ab", "abc", -1},     {"z", "č", -1},        {"c", "č", -1},
        {"", "", 0},       {"x\xff", "x\xff", 0}, {"x\xff", "xé", 1},    {"ň", "Ň", 0},
        {"_", "a", 1},  // "_" lies between the capitals and the small letters
    };
    for (const auto& [a, b, expected] : cases) {
        // The result is compared exactly, so it has to be -1, 0 or 1 and not just carry the right
        // sign.
        EXPECT_EQ(velorin::compareNoCase(a, b), expected) << a << " vs " << b;
        EXPECT_EQ(velorin::compareNoCase(b, a), -expected) << b << " vs " << a;
    }
}

TEST(TextCase, TrimRemovesBlanksOnly) {
    EXPECT_EQ(velorin::trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(velorin::trim("   "), "");
}

TEST(TextCase, TrimLineBlanksKeepsVerticalTabAndFormFeed) {
    // Trimming stops at the first byte that is no line blank: "12\f " loses its last space but
    // keeps the form feed.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {" \t 12 \r\n", "12"}, {"\r\n", ""},      {"", ""},
        {"\v12", "\v12"},      {"12\f ", "12\f"}, {" a  b ", "a  b"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(velorin::trimLineBlanks(text), expected) << text;
    }
}

TEST(TextCase, TrimAnyOfRemovesOnlyTheListedBytes) {
    struct Case {
        std::string text;
        std::string blanks;
        std::string expected;
    };
    // With only a space listed, the tabs next to the text stay; an empty list removes nothing.
    const std::vector<Case> cases = {
        {" \tA b\t ", " ", "\tA b\t"},
        {" \tA b\t ", " \t", "A b"},
        {"\n12\n", " \t", "\n12\n"},
        {"    ", " ", ""},
        {"", " ", ""},
        {"xxaxx", "x", "a"},
        {"a", "", "a"},
    };
    for (const auto& [text, blanks, expected] : cases) {
        EXPECT_EQ(velorin::trimAnyOf(text, blanks), expected) << text;
    }
}

TEST(TextCase, IsAsciiRefusesEveryByteFromHex80) {
    // The explicit length 3 keeps the zero byte inside the string; 0x7F is the highest byte still
    // accepted.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"ImpZas.dat", true}, {"", true},       {std::string("a\0\x7f", 3), true},
        {"Čísla", false},     {"a\x80", false}, {"\xff", false},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(velorin::isAscii(text), expected) << text;
    }
}

TEST(TextCase, EqualsAsciiNoCaseFoldsOnlyAsciiLetters) {
    // "@[" and "`{" differ by 0x20 per byte but lie just outside the letters, so ignoring that bit
    // everywhere would wrongly match them.
    const std::vector<std::tuple<std::string, std::string, bool>> cases = {
        {"True", "TRUE", true}, {"t", "T", true},  {"IDSkladu", "idskladu", true},
        {"", "", true},         {"č", "Č", false}, {"true", "true ", false},
        {"@[", "`{", false},    {"a", "b", false}, {"\xe1", "\xc1", false},
    };
    for (const auto& [a, b, expected] : cases) {
        EXPECT_EQ(velorin::equalsAsciiNoCase(a, b), expected) << a << " vs " << b;
        EXPECT_EQ(velorin::equalsAsciiNoCase(b, a), expected) << b << " vs " << a;
    }
}

TEST(TextCase, AsciiUpperFoldsOnlyAsciiLetters) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/autoexpimp", "/AUTOEXPIMP"}, {"aKtRoK=z", "AKTROK=Z"}, {"žluťoučký", "žLUťOUčKý"},
        {"\xe1\xff", "\xe1\xff"},       {"{}[]`@", "{}[]`@"},     {"", ""},
    };
    for (const auto& [text, expected] : cases) {
        const std::string upper = velorin::asciiUpper(text);
        EXPECT_EQ(upper, expected) << text;
        // Only single bytes change, so the length in bytes must stay the same.
        EXPECT_EQ(upper.size(), text.size()) << text;
    }
}

}  // namespace
