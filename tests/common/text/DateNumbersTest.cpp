// Date numbers, calendar dates and the accounting platform's day numbers.
#include <gtest/gtest.h>

#include "common/text/DateNumbers.h"

namespace {

using velorin::CalendarDate;
using velorin::DateNumbers;
using velorin::TimeOfDay;

TEST(DateNumbers, KnownDays) {
    struct Case {
        CalendarDate date;
        double number;
    };
    const Case cases[] = {
        {{1899, 12, 30}, 0},  {{1899, 12, 31}, 1},    {{1900, 1, 1}, 2},
        {{1900, 3, 1}, 61},   {{2000, 2, 29}, 36585}, {{2024, 1, 15}, 45306},
        {{1899, 12, 29}, -1}, {{1, 1, 1}, -693593},   {{9999, 12, 31}, 2958465},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateNumbers::fromDate(c.date), c.number) << c.date.year << '-' << c.date.month;
        EXPECT_EQ(DateNumbers::toDate(c.number), c.date) << c.number;
    }
}

TEST(DateNumbers, DaysThatDoNotExist) {
    EXPECT_FALSE(DateNumbers::fromDate(2023, 2, 29));
    EXPECT_FALSE(DateNumbers::fromDate(1900, 2, 29));  // no leap day in 1900
    EXPECT_FALSE(DateNumbers::fromDate(2024, 4, 31));
    EXPECT_FALSE(DateNumbers::fromDate(2024, 13, 1));
    EXPECT_FALSE(DateNumbers::fromDate(0, 1, 1));
    EXPECT_FALSE(DateNumbers::fromTime(24, 0, 0));
    EXPECT_FALSE(DateNumbers::fromTime(12, 60, 0));
}

TEST(DateNumbers, TimeOfDayRoundsToMillisecondsAndCarries) {
    const double noon = *DateNumbers::fromTime(12, 0, 0);
    EXPECT_DOUBLE_EQ(noon, 0.5);
    const double t = 45306 + *DateNumbers::fromTime(23, 59, 59, 999);
    EXPECT_EQ(DateNumbers::toTime(t), (TimeOfDay{23, 59, 59, 999}));
    // A value a hair below midnight belongs to the next day at 0:00.
    EXPECT_EQ(DateNumbers::toDate(45306.9999999999), (CalendarDate{2024, 1, 16}));
    EXPECT_EQ(DateNumbers::toTime(45306.9999999999), TimeOfDay{});
    // Before day 0 the fraction still counts forward from midnight.
    EXPECT_EQ(DateNumbers::toDate(-1.25), (CalendarDate{1899, 12, 29}));
    EXPECT_EQ(DateNumbers::toTime(-1.25), (TimeOfDay{6, 0, 0, 0}));
}

TEST(DateNumbers, MoneyDayIsOneLowerAndKeepsTheTime) {
    // The platform's day 1 is 1 January 1900; the programs call it day 2.
    EXPECT_EQ(DateNumbers::toMoneyDay(2).value, 1);
    EXPECT_EQ(DateNumbers::fromMoneyDay(money::DayNumber{0}), 1);  // 31 December 1899
    EXPECT_EQ(DateNumbers::toMoneyDay(45306.75).value, 45305.75);
    EXPECT_EQ(DateNumbers::fromMoneyDay(45305.75), 45306.75);
    // Around day 0 a plain subtraction would move the time to another day.
    const double dayZeroNoon = 0.5;  // 30 December 1899 12:00
    const money::DayNumber m = DateNumbers::toMoneyDay(dayZeroNoon);
    EXPECT_EQ(m.value, -1.5);
    EXPECT_EQ(DateNumbers::fromMoneyDay(m), dayZeroNoon);
    EXPECT_EQ(DateNumbers::fromMoneyDay(0.25), 1.25);
}

TEST(DateNumbers, TodayHasNoTimeAndNowIsToday) {
    const double today = DateNumbers::today();
    EXPECT_EQ(today, DateNumbers::datePart(today));
    EXPECT_GE(DateNumbers::now(), today);
    EXPECT_LT(DateNumbers::now(), today + 2);
}

}  // namespace
