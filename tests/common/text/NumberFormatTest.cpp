// Numbers as text: the XML amount, the regional forms and display patterns.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "common/text/NumberFormat.h"

namespace {

using namespace velorin;

// Checks numbers as text: formatAmount with its fixed decimal point, then the conversions and
// patterns that take their separators from RegionalFormats. Tables of fixed cases pin the
// rounding, the sign of zero and the refused input. A random run also holds formatAmount against
// FloatToStr, which therefore serves as the reference for the amounts and has its own test further
// down.
TEST(NumberFormat, XmlAmount) {
    struct Case {
        double value;
        const char* want;
    };
    // Rounding to four decimals explains most rows: 1.23456 becomes 1.2346, and 0.00004 becomes
    // zero. A result of zero carries no minus sign, and NaN is written as "0".
    const Case cases[] = {
        {12.5, "12.5"},
        {100, "100"},
        {-3.25, "-3.25"},
        {0, "0"},
        {-0.0, "0"},
        {0.00004, "0"},
        {-0.00004, "0"},
        {1.23456, "1.2346"},
        {0.1 + 0.2, "0.3"},
        {1234567.891, "1234567.891"},
        {0.0001, "0.0001"},
        {99999999.99995, "100000000"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatAmount(c.value), c.want) << c.value;
    }
}

// The amount is the general form ("%.15g", exponents as "E15") of the value
// rounded to four decimals: the same for amounts of every size, sign and
// number of decimals, with or without its shortcut for the usual ones.
TEST(NumberFormat, XmlAmountIsTheGeneralFormOfTheRoundedValue) {
    RegionalFormats dot = RegionalFormats::czech();
    dot.decimalSeparator = ".";
    // The fixed seed repeats the same draws on each run, so a failure can be reproduced.
    std::mt19937_64 random(20261215);
    std::uniform_real_distribution<double> exponent(-5, 16);
    std::uniform_int_distribution<int> decimals(0, 6);
    for (int i = 0; i < 200000; ++i) {
        const double scale = std::pow(10.0, decimals(random));
        // The power spreads the sizes evenly from 0.00001 to 10^16. Multiplying, rounding and
        // dividing then leaves 0 to 6 decimals: 316.2278 with a scale of 10 becomes 316.2.
        double value = std::round(std::pow(10.0, exponent(random)) * scale) / scale;
        if (i % 2 == 1) {
            value = -value;
        }
        const double rounded = std::round(value * 10000.0) / 10000.0;
        // Minus zero also equals 0, so small negative amounts expect "0" and never reach
        // FloatToStr with their sign.
        ASSERT_EQ(formatAmount(value), rounded == 0 ? "0" : FloatToStr(rounded, dot)) << value;
    }
}

TEST(NumberFormat, FloatToStrUsesTheRegionalSeparator) {
    const RegionalFormats cz = RegionalFormats::czech();
    EXPECT_EQ(FloatToStr(12.5, cz), "12,5");
    EXPECT_EQ(FloatToStr(15, cz), "15");
    EXPECT_EQ(FloatToStr(-0.1, cz), "-0,1");
    EXPECT_EQ(FloatToStr(1e20, cz), "1E20");
    EXPECT_EQ(FloatToStr(1.5e-7, cz), "1,5E-7");
    // The sum is slightly above 0.3 as a double; fifteen significant digits hide the difference.
    EXPECT_EQ(FloatToStr(0.1 + 0.2, cz), "0,3");
}

TEST(NumberFormat, StrToFloatAcceptsOnlyTheRegionalSeparator) {
    const RegionalFormats cz = RegionalFormats::czech();
    RegionalFormats dot = cz;
    dot.decimalSeparator = ".";
    EXPECT_EQ(StrToFloat("14,5", cz), 14.5);
    EXPECT_EQ(StrToFloat(" -17,100 ", cz), -17.1);
    EXPECT_EQ(StrToFloat("+3", cz), 3);
    EXPECT_EQ(StrToFloat("1,5E3", cz), 1500);
    EXPECT_EQ(StrToFloat("14.5", dot), 14.5);
    // Refusal covers more than wrong separators: grouping blanks, doubled signs, the words inf and
    // nan, a lone comma without digits, and 1e999, which is too large for a double.
    for (const char* bad : {"14.5", "15.1.2", "", " ", "1 000", "abc", "1,2,3", "--1", "+-1", "inf",
                            "nan", "1e999", ","}) {
        EXPECT_FALSE(StrToFloat(bad, cz)) << '"' << bad << '"';
    }
}

TEST(NumberFormat, StrToInt) {
    EXPECT_EQ(StrToInt(" 42 "), 42);
    EXPECT_EQ(StrToInt("-7"), -7);
    EXPECT_EQ(StrToInt("+7"), 7);
    EXPECT_EQ(StrToInt("2147483647"), 2147483647);
    // 2147483648 is one above the 32-bit maximum and must be refused, not wrapped to a negative
    // number.
    for (const char* bad : {"", "2147483648", "1.5", "12a", "0x10", "- 1"}) {
        EXPECT_FALSE(StrToInt(bad)) << '"' << bad << '"';
    }
}

TEST(NumberFormat, FormatFloatPatterns) {
    RegionalFormats cz = RegionalFormats::czech();
    cz.thousandSeparator = " ";
    struct Case {
        const char* pattern;
        double value;
        const char* want;
    };
    // In a pattern the comma and the point are fixed signs for grouping and decimals; the output
    // takes the regional ones. A 0 forces a digit, so "000" turns 7 into 007, while # drops it,
    // and the separator too if no decimals remain. Sections split by semicolons serve positive,
    // negative and zero values; the negative one writes its own sign, here brackets.
    const Case cases[] = {
        {"# ### ### ##0.00", 1234.5, "1 234,50"},
        {"# ### ### ##0.00", 5, "5,00"},
        {"# ### ### ##0.00", 0, "0,00"},
        {"# ### ### ##0.00", -1234567.891, "-1 234 567,89"},
        {"# ### ### ##0.00", 12345678901.0, "12 345 678 901,00"},  // more digits than places
        {"#,##0.00", 1234567.5, "1 234 567,50"},
        {"0.0000", 2.5, "2,5000"},
        {"0.##", 2.5, "2,5"},
        {"0.##", 2, "2"},
        {"#.##", 0.5, ",5"},
        {"000", 7, "007"},
        {"0.00", -0.001, "0,00"},  // no minus on a value that rounds to zero
        {"0 Kč", 12, "12 Kč"},
        {"\"Σ \"0", 3, "Σ 3"},
        {"0.00;(0.00);nula", -2, "(2,00)"},
        {"0.00;(0.00);nula", 0, "nula"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatFloat(c.pattern, c.value, cz), c.want) << c.pattern << " " << c.value;
    }
}

}  // namespace
