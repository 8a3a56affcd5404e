// Date numbers. The programs count days from 30 December 1899 (day 0) with
// the time of day as the fraction; the accounting platform keys its dates by
// day numbers one lower (its day N is 31 December 1899 + N days). This is the
// only place that knows about that difference: convert with toMoneyDay /
// fromMoneyDay and never add or subtract 1 by hand.
#pragma once

#include <optional>

#include "accounting/DayNumber.h"

namespace velorin {

struct CalendarDate {
    int year = 1899;
    int month = 12;
    int day = 30;
    bool operator==(const CalendarDate&) const = default;
};

struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    bool operator==(const TimeOfDay&) const = default;
};

struct DateNumbers {
    // Date number of a calendar day (whole number); nullopt for a day that
    // does not exist (31 April, month 13, year 0 or beyond 9999).
    static std::optional<double> fromDate(int year, int month, int day);
    static std::optional<double> fromDate(const CalendarDate& date);
    // Fraction of a day; nullopt for hour > 23, minute/second > 59, ms > 999.
    static std::optional<double> fromTime(int hour, int minute, int second, int millisecond = 0);
    // The date and the time of day together (the time's sign follows the day,
    // so that dates before 30 December 1899 keep their time).
    static double combine(double dateNumber, double timeFraction);

    // Calendar day of a date number (the whole part; the fraction is the time).
    static CalendarDate toDate(double dateNumber);
    // Time of day of a date number, to the nearest millisecond.
    static TimeOfDay toTime(double dateNumber);
    // The whole-day part and the time-of-day part (always >= 0).
    static double datePart(double dateNumber);
    static double timePart(double dateNumber);

    // Today and now from the system clock (local time).
    static double today();
    static double now();

    // The accounting platform's day number of a date number (one lower), the
    // time of day kept; and back.
    static money::DayNumber toMoneyDay(double dateNumber);
    static double fromMoneyDay(money::DayNumber day);
    static double fromMoneyDay(double moneyDay);

    static bool isLeapYear(int year);
    static int daysInMonth(int year, int month);
};

}  // namespace velorin
