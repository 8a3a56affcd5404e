// The date-separator normalisation and the pinned Czech formats.
#include <gtest/gtest.h>

#include "common/text/RegionalFormats.h"

namespace {

using velorin::RegionalFormats;

// Checks the normalising of the date separator and the two ready-made sets of formats. withDate
// starts from the Czech formats, replaces separator and short date, and returns the normalised
// copy, which the table of cases compares in both members. They must change together, or the
// pattern would still hold a separator that the formats no longer name.
RegionalFormats withDate(std::string separator, std::string shortDate) {
    RegionalFormats f = RegionalFormats::czech();
    f.dateSeparator = std::move(separator);
    f.shortDateFormat = std::move(shortDate);
    return f.withNormalisedDateSeparator();
}

TEST(RegionalFormats, CzechFormatsArePinned) {
    const RegionalFormats f = RegionalFormats::czech();
    EXPECT_EQ(f.dateSeparator, ".");
    EXPECT_EQ(f.shortDateFormat, "d.M.yyyy");
    EXPECT_EQ(f.longTimeFormat, "H:mm:ss");
    EXPECT_EQ(f.decimalSeparator, ",");
}

TEST(RegionalFormats, DateSeparatorIsReducedToOneCharacter) {
    struct Case {
        const char* separator;
        const char* shortDate;
        const char* wantSeparator;
        const char* wantShortDate;
    };
    // For " - " the blanks go first and "-" remains; then each whole " - " in the pattern is
    // replaced by it, giving yyyy-MM-dd. Cutting before trimming would have left a blank.
    const Case cases[] = {
        {". ", "d. M. yyyy", ".", "d.M.yyyy"},  // Slovak style
        {".", "d.M.yyyy", ".", "d.M.yyyy"},     // already one character
        {"/", "M/d/yyyy", "/", "M/d/yyyy"},
        {" - ", "yyyy - MM - dd", "-", "yyyy-MM-dd"},  // trimmed before cutting
        {"., ", "d., M., yyyy", ".", "d.M.yyyy"},      // first character kept
        {"  ", "d  M  yyyy", ".", "d.M.yyyy"},         // blanks only: a point
        {"", "dMyyyy", ".", "dMyyyy"},                 // nothing to replace
    };
    for (const Case& c : cases) {
        const RegionalFormats f = withDate(c.separator, c.shortDate);
        EXPECT_EQ(f.dateSeparator, c.wantSeparator) << '"' << c.separator << '"';
        EXPECT_EQ(f.shortDateFormat, c.wantShortDate) << '"' << c.separator << '"';
    }
}

TEST(RegionalFormats, SystemFormatsAreNormalisedAndStable) {
    const RegionalFormats& f = RegionalFormats::system();
    // Normalising again must change nothing, which shows that system() has already done it.
    EXPECT_EQ(f, f.withNormalisedDateSeparator());
    // Addresses are compared: each call has to return the same object, not an equal copy.
    EXPECT_EQ(&f, &RegionalFormats::system());
    EXPECT_NE(f.shortDateFormat.find("yyyy"), std::string::npos);
}

}  // namespace
