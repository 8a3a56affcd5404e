/*
 * Converts between calendar fields and date numbers. The two civil functions count days from 1970
 * and kEpochOffset moves that count to day 0 of the date numbers. split and join carry the sign
 * rule: the size of the fraction is the time of day on both sides of zero, so -1.25 is 29 December
 * 1899, 06:00. fromDate and fromTime refuse fields out of range, while toDate and toTime need a
 * finite number that fits the integer conversion.
 */
#include "common/text/DateNumbers.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace velorin {

namespace {

// Days from 1970-01-01 to 1899-12-30 (day 0 of the date numbers).
constexpr long long kEpochOffset = -25569;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from March, so that a leap day comes last; January and February belong to
    // the year before.
    y -= m <= 2;
    // Division truncates towards zero; the 399 makes it round down for negative years.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year from 0: 1 March gives 0, 31 December 305.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Inverse of daysFromCivil. For z = 0: 719468 lies in era 4 at day 135080, which is year 369 of
// the era and day 306 of the March-based year, so 1 January 1970.
CalendarDate civilFromDays(long long z) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

constexpr long long kMsPerDay = 86'400'000;

// A date number as whole day (towards zero, as the programs' date numbers
// are defined) and milliseconds into that day, rounding carried into the day.
void split(double value, long long& day, long long& ms) {
    day = static_cast<long long>(std::trunc(value));
    ms = std::llround(std::fabs(value - static_cast<double>(day)) * kMsPerDay);
    // Rounding can fill the day: 1.9999999999 gives 86,400,000 ms and becomes day 2 at 0 ms.
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        day += value < 0 ? -1 : 1;
    }
}

// Below zero the time is subtracted: day -2 with 0.25 gives -2.25.
double join(long long day, double fraction) {
    return day >= 0 ? static_cast<double>(day) + fraction : static_cast<double>(day) - fraction;
}

}  // namespace

bool DateNumbers::isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateNumbers::daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Also keeps kDays from being indexed out of range.
    if (month < 1 || month > 12) {
        return 0;
    }
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

std::optional<double> DateNumbers::fromDate(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > daysInMonth(year, month)) {
        return std::nullopt;
    }
    // 1 January 1900 is day -25567 from 1970, so its date number is 2.
    return static_cast<double>(
        daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
        kEpochOffset);
}

std::optional<double> DateNumbers::fromDate(const CalendarDate& date) {
    return fromDate(date.year, date.month, date.day);
}

std::optional<double> DateNumbers::fromTime(int hour, int minute, int second, int millisecond) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        millisecond < 0 || millisecond > 999) {
        return std::nullopt;
    }
    const long long ms = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
    // 18:00 is 64,800,000 ms, so 0.75. The checks above keep the result below 1.
    return static_cast<double>(ms) / kMsPerDay;
}

double DateNumbers::combine(double dateNumber, double timeFraction) {
    // A time already in dateNumber is dropped, and only the size of timeFraction counts.
    return join(static_cast<long long>(std::trunc(dateNumber)), std::fabs(timeFraction));
}

CalendarDate DateNumbers::toDate(double dateNumber) {
    long long day = 0;
    long long ms = 0;
    split(dateNumber, day, ms);
    return civilFromDays(day + kEpochOffset);
}

TimeOfDay DateNumbers::toTime(double dateNumber) {
    long long day = 0;
    long long ms = 0;
    split(dateNumber, day, ms);
    TimeOfDay t;
    t.millisecond = static_cast<int>(ms % 1000);
    ms /= 1000;
    t.second = static_cast<int>(ms % 60);
    ms /= 60;
    t.minute = static_cast<int>(ms % 60);
    // split leaves ms below one day, so the hour is at most 23.
    t.hour = static_cast<int>(ms / 60);
    return t;
}

double DateNumbers::datePart(double dateNumber) {
    // Truncates without rounding: 1.9999999999 gives 1 here, while toDate already shows day 2.
    return std::trunc(dateNumber);
}

double DateNumbers::timePart(double dateNumber) {
    return std::fabs(dateNumber - std::trunc(dateNumber));
}

double DateNumbers::today() {
    return datePart(now());
}

double DateNumbers::now() {
    const auto clock = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(clock);
    // The programs are single-threaded, so the standard (non-reentrant)
    // conversion is enough and keeps this file free of platform calls.
    const std::tm local = *std::localtime(&t);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock.time_since_epoch()) % 1000;
    const double date = *fromDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    // A leap second (60) would make fromTime return nullopt, which must not be dereferenced.
    const double time = *fromTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59),
                                  static_cast<int>(ms.count()));
    return combine(date, time);
}

money::DayNumber DateNumbers::toMoneyDay(double dateNumber) {
    const double day = std::trunc(dateNumber);
    // The whole day moves while the time stays apart. For 0.25 (06:00) the result is -1.25; a
    // plain subtraction would give -0.75, which means 18:00.
    return money::DayNumber{join(static_cast<long long>(day) - 1, std::fabs(dateNumber - day))};
}

double DateNumbers::fromMoneyDay(double moneyDay) {
    const double day = std::trunc(moneyDay);
    return join(static_cast<long long>(day) + 1, std::fabs(moneyDay - day));
}

double DateNumbers::fromMoneyDay(money::DayNumber day) {
    return fromMoneyDay(day.value);
}

}  // namespace velorin
