// Dates and times as text in the regional formats, both ways.
#include <gtest/gtest.h>

#include "common/text/DateNumbers.h"
#include "common/text/DateTimeFormat.h"

namespace {

using namespace velorin;

// Checks dates and times as text in both directions, with the regional formats passed in
// explicitly wherever they matter. The helpers build the expected date numbers through
// DateNumbers, and us() supplies a month-first, 12-hour contrast to the Czech formats. Formatting
// and reading are first pinned separately against fixed texts, refused input included; the last
// test then feeds the output of one into the other.
double date(int y, int m, int d) {
    return *DateNumbers::fromDate(y, m, d);
}

// Both optionals are dereferenced unchecked, so the arguments must name an existing day and time.
double at(int y, int m, int d, int h, int mi, int s) {
    return DateNumbers::combine(date(y, m, d), *DateNumbers::fromTime(h, mi, s));
}

RegionalFormats us() {
    RegionalFormats f;
    f.dateSeparator = "/";
    f.shortDateFormat = "M/d/yyyy";
    f.longTimeFormat = "h:mm:ss AP";
    f.decimalSeparator = ".";
    f.thousandSeparator = ",";
    return f;
}

TEST(DateTimeFormat, CzechFormatting) {
    const RegionalFormats cz = RegionalFormats::czech();
    EXPECT_EQ(DateToStr(date(2024, 3, 5), cz), "5.3.2024");
    EXPECT_EQ(TimeToStr(at(2024, 3, 5, 7, 4, 9), cz), "7:04:09");
    EXPECT_EQ(DateTimeToStr(at(2024, 3, 5, 17, 30, 0), cz), "5.3.2024 17:30:00");
    EXPECT_EQ(DateTimeToStr(date(2024, 3, 5), cz), "5.3.2024");  // midnight: date only
}

TEST(DateTimeFormat, Patterns) {
    const double t = at(2024, 3, 5, 17, 4, 9);
    EXPECT_EQ(FormatDateTime("hh:mm", t), "17:04");  // 24-hour without AP
    // Letter case tells the two apart: MM is the month 03, mm the minutes 04.
    EXPECT_EQ(FormatDateTime("dd.MM.yy HH:mm:ss", t), "05.03.24 17:04:09");
    EXPECT_EQ(FormatDateTime("yyyy-MM-dd", t), "2024-03-05");
    EXPECT_EQ(FormatDateTime("h:mm AP", t), "5:04 PM");
    // On the 12-hour clock the hour 0 is written as 12. The marker follows the case used in the
    // pattern: "ap" gives "am", "AP" gives "PM".
    EXPECT_EQ(FormatDateTime("h:mm ap", at(2024, 3, 5, 0, 15, 0)), "12:15 am");
    // Quoted text is copied as it stands, so the d in 'den' is not a day. Two quotes in a row
    // outside such text give one quote.
    EXPECT_EQ(FormatDateTime("'den' d 'v' H''", t), "den 5 v 17'");
    EXPECT_EQ(FormatDateTime("d.M.yyyy", 0), "30.12.1899");
}

TEST(DateTimeFormat, ReadsDatesBack) {
    const RegionalFormats cz = RegionalFormats::czech();
    struct Case {
        const char* text;
        std::optional<double> want;
    };
    const Case cases[] = {
        {"5.3.2024", date(2024, 3, 5)},
        {"05.03.2024", date(2024, 3, 5)},
        {" 5. 3. 2024 ", date(2024, 3, 5)},  // blanks after separators
        {"5.3.2024.", date(2024, 3, 5)},
        {"29.2.2024", date(2024, 2, 29)},
        {"29.2.2023", std::nullopt},
        {"32.1.2024", std::nullopt},
        {"5/3/2024", std::nullopt},
        {"5.3.2024x", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"5", std::nullopt},
    };
    for (const Case& c : cases) {
        // Comparing optionals covers both outcomes: a refused text must give nullopt, not some
        // default date.
        EXPECT_EQ(StrToDate(c.text, cz), c.want) << '"' << c.text << '"';
    }
    EXPECT_EQ(StrToDate("3/5/2024", us()), date(2024, 3, 5));  // month first
}

TEST(DateTimeFormat, ShortYearsAndMissingYear) {
    const RegionalFormats cz = RegionalFormats::czech();
    const int thisYear = DateNumbers::toDate(DateNumbers::today()).year;
    EXPECT_EQ(StrToDate("5.3", cz), DateNumbers::fromDate(thisYear, 3, 5));
    const auto shortYear = StrToDate("5.3.24", cz);
    ASSERT_TRUE(shortYear);
    const int year = DateNumbers::toDate(*shortYear).year;
    EXPECT_EQ(year % 100, 24);
    // Two digits pick the century that lies nearest: in 2090 "24" would have to mean 2124, 34
    // years away, and not 2024, 66 years away.
    EXPECT_LE(std::abs(year - thisYear), 50);
}

TEST(DateTimeFormat, ReadsTimesAndDateTimesBack) {
    const RegionalFormats cz = RegionalFormats::czech();
    EXPECT_EQ(StrToTime("17:30:05", cz), DateNumbers::fromTime(17, 30, 5));
    EXPECT_EQ(StrToTime("7:30", cz), DateNumbers::fromTime(7, 30, 0));
    // The digits after the point are a decimal fraction of a second, so .25 is 250 milliseconds,
    // not 25.
    EXPECT_EQ(StrToTime("7:30:05.25", cz), DateNumbers::fromTime(7, 30, 5, 250));
    EXPECT_EQ(StrToTime("5:04:09 PM", us()), DateNumbers::fromTime(17, 4, 9));
    EXPECT_EQ(StrToTime("12:00 am", us()), DateNumbers::fromTime(0, 0, 0));
    EXPECT_FALSE(StrToTime("25:00", cz));
    EXPECT_FALSE(StrToTime("17", cz));
    EXPECT_FALSE(StrToTime("17:30 zítra", cz));
    EXPECT_EQ(StrToDateTime("5.3.2024 17:30:00", cz), at(2024, 3, 5, 17, 30, 0));
    EXPECT_EQ(StrToDateTime("5.3.2024", cz), date(2024, 3, 5));
    EXPECT_FALSE(StrToDateTime("5.3.2024 x", cz));
}

TEST(DateTimeFormat, RoundTripInSeveralLocales) {
    RegionalFormats iso;
    iso.dateSeparator = "-";
    iso.shortDateFormat = "yyyy-MM-dd";
    iso.longTimeFormat = "HH.mm.ss";
    // The three formats differ in field order, separators and clock; iso even puts points between
    // the parts of the time.
    for (const RegionalFormats& f : {RegionalFormats::czech(), us(), iso}) {
        for (double t :
             {at(2024, 12, 31, 23, 59, 59), at(1999, 1, 1, 0, 0, 1), date(2000, 2, 29)}) {
            // The comparison is exact, without tolerance. The plain date is printed without a
            // time, so it also proves that a missing time reads back as midnight.
            EXPECT_EQ(StrToDateTime(DateTimeToStr(t, f), f), t) << DateTimeToStr(t, f);
        }
    }
}

}  // namespace
