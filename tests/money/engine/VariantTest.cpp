// Conversions of engine values, GUID text and case folding, as tables of cases.
#include <gtest/gtest.h>

#include <optional>

#include "accounting/Guid.h"
#include "accounting/Variant.h"
#include "common/platform/NewGuid.h"
#include "common/text/TextCase.h"

using namespace money;

namespace {

// Checks value conversions, day numbers and GUID text against literal expectations. A row of the
// conversion table pairs one value with its expected text, whole number, boolean and
// floating-point results, and a loop tries them all on it; an empty expectation for one of the
// last three demands a VariantConversionError. The day number and GUID tests work with lists of
// accepted and refused inputs in the same way.
struct Conversion {
    Variant value;
    std::optional<std::string> text;  // nullopt = the conversion throws
    std::optional<std::int64_t> whole;
    std::optional<bool> flag;
    std::optional<double> number;
};

TEST(Variant, ConversionsFollowTheEngineRules) {
    // Text and numbers follow different rules for whole numbers: the text "2.25" is refused, while
    // the number 2.5 is rounded to 2. Text may use a comma or a point for decimals. A value
    // outside the 32-bit range, such as 5000000000, has no whole form but keeps its boolean and
    // floating-point ones.
    const std::vector<Conversion> cases = {
        {Variant(), "", 0, false, 0.0},
        {Variant("12"), "12", 12, true, 12.0},
        {Variant("  -7 "), "  -7 ", -7, true, -7.0},
        {Variant("+3"), "+3", 3, true, 3.0},
        {Variant("1,5"), "1,5", std::nullopt, true, 1.5},
        {Variant("2.25"), "2.25", std::nullopt, true, 2.25},
        {Variant("abc"), "abc", std::nullopt, std::nullopt, std::nullopt},
        {Variant(""), "", std::nullopt, std::nullopt, std::nullopt},
        {Variant("nan"), "nan", std::nullopt, std::nullopt, std::nullopt},
        {Variant("1e3"), "1e3", std::nullopt, true, 1000.0},
        {Variant("TRUE"), "TRUE", std::nullopt, true, std::nullopt},
        {Variant(" false "), " false ", std::nullopt, false, std::nullopt},
        // Spaces and tabs around a number or a boolean are blanks; a line break is not.
        {Variant("\t12 \t"), "\t12 \t", 12, true, 12.0},
        {Variant("\tTrue"), "\tTrue", std::nullopt, true, std::nullopt},
        {Variant("12\n"), "12\n", std::nullopt, std::nullopt, std::nullopt},
        {Variant("\r\nfalse"), "\r\nfalse", std::nullopt, std::nullopt, std::nullopt},
        {Variant("0"), "0", 0, false, 0.0},
        {Variant("99999999999"), "99999999999", std::nullopt, true, 99999999999.0},
        {Variant(42), "42", 42, true, 42.0},
        {Variant(0), "0", 0, false, 0.0},
        {Variant(std::int64_t{5000000000}), "5000000000", std::nullopt, true, 5e9},
        {Variant(true), "True", -1, true, -1.0},
        {Variant(false), "False", 0, false, 0.0},
        {Variant(2.5), "2.5", 2, true, 2.5},  // half to even
        {Variant(3.5), "3.5", 4, true, 3.5},
        {Variant(-2.5), "-2.5", -2, true, -2.5},
        {Variant(2.6), "2.6", 3, true, 2.6},
        {Variant(0.1), "0.1", 0, true, 0.1},
        {Variant(1e12), "1000000000000", std::nullopt, true, 1e12},
        {Variant(DayNumber{1}), "1900-01-01", 1, true, 1.0},
        {Variant(DayNumber{0}), "1899-12-31", 0, false, 0.0},
        {Variant(DayNumber{45291.5}), "2024-01-01 12:00:00", 45292, true, 45291.5},
    };
    for (const Conversion& c : cases) {
        // Names the value in every failure below, as the expectations alone would not tell which
        // row of the table failed.
        SCOPED_TRACE("value " + c.value.toString());
        if (c.text) {
            EXPECT_EQ(c.value.toString(), *c.text);
        }
        if (c.whole)
            EXPECT_EQ(c.value.toInt(), *c.whole);
        else
            EXPECT_THROW(c.value.toInt(), VariantConversionError);
        if (c.flag)
            EXPECT_EQ(c.value.toBool(), *c.flag);
        else
            EXPECT_THROW(c.value.toBool(), VariantConversionError);
        if (c.number)
            EXPECT_DOUBLE_EQ(c.value.toDouble(), *c.number);
        else
            EXPECT_THROW(c.value.toDouble(), VariantConversionError);
    }
    // The same value that toInt refuses in the table fits the 64-bit conversion.
    EXPECT_EQ(Variant(std::int64_t{5000000000}).toInt64(), 5000000000);
}

TEST(Variant, DayNumbers) {
    // Day 1 is 1900-01-01, and 2024-01-01 lies 45290 days later, hence 45291; 1900 is not counted
    // as a leap year. For 2024-02-29 06:00, add 31 + 28 days and 6/24 of a day: 45350.25.
    const std::vector<std::pair<Variant, double>> good = {
        {Variant("2024-01-01"), 45291}, {Variant("1.1.2024"), 45291},
        {Variant("1900-01-01"), 1},     {Variant("2024-02-29 06:00"), 45350.25},
        {Variant(DayNumber{7.5}), 7.5}, {Variant(45000), 45000},
        {Variant("45000"), 45000},      {Variant(), 0},
    };
    for (const auto& [value, day] : good)
        EXPECT_DOUBLE_EQ(value.toDayNumber().value, day) << value.toString();
    // Well-formed text is not enough: 2023 has no 29 February, and month 13, day 32 and hour 25 do
    // not exist.
    for (const char* bad :
         {"2023-02-29", "2024-13-01", "32.1.2024", "yesterday", "2024-01-01 25:00"})
        EXPECT_THROW(Variant(bad).toDayNumber(), VariantConversionError) << bad;
    // A boolean has a numeric form (-1 for true), yet it is not accepted as a date.
    EXPECT_THROW(Variant(true).toDayNumber(), VariantConversionError);
    // 08:30:15 is 30615/86400 of a day, which a double cannot hold exactly, so the text form has
    // to round to the second to give the same time back.
    EXPECT_EQ(Variant(Variant("2024-03-15 08:30:15").toDayNumber()).toString(),
              "2024-03-15 08:30:15");
}

TEST(Guid, TextFormAndParsing) {
    Guid a = velorin::NewGuid(), b = velorin::NewGuid();
    EXPECT_NE(a, b);
    EXPECT_FALSE(a.isNull());
    EXPECT_EQ(a.bytes[6] >> 4, 4);       // version 4
    EXPECT_EQ(a.bytes[8] & 0xC0, 0x80);  // RFC 4122 variant
    const std::string text = a.toString();
    // 32 digits and 4 hyphens make 36 characters, and the two braces make 38.
    ASSERT_EQ(text.size(), 38u);
    EXPECT_EQ(text.front(), '{');
    for (char c : text) EXPECT_FALSE(c >= 'a' && c <= 'z');
    EXPECT_EQ(Guid::parse(text), a);
    std::string lower = text;
    for (char& c : lower) c = static_cast<char>(std::tolower(c));
    EXPECT_EQ(Guid::parse(lower), a);
    // The 36 characters without braces are accepted too.
    EXPECT_EQ(Guid::parse(text.substr(1, 36)), a);
    EXPECT_EQ(Guid::null().toString(), kNullGuidText);
    EXPECT_EQ(Guid::parse(kNullGuidText), Guid::null());
    // Braces must come as a pair or not at all, hyphens must stand in their places even if the
    // length is right, and a trailing blank is refused because parse does not trim.
    for (std::string bad :
         {std::string(""), text.substr(0, 37), "{" + text.substr(1, 36), text.substr(1, 36) + "}",
          std::string("{0000000-00000-0000-0000-000000000000}"),
          std::string("{00000000-0000-0000-0000-00000000000G}"), text + " "})
        EXPECT_FALSE(Guid::parse(bad).has_value()) << bad;
}

}  // namespace
