/*
 * Formats date numbers by a pattern and reads such text back. FormatDateTime walks the pattern
 * once, taking a run of one letter as one field. For reading, readDate and readTime share a
 * position that each moves past what it consumed, and the StrTo functions accept the result only
 * if nothing but blanks is left. Whether day, month, minute and second exist is decided by
 * DateNumbers, whose nullopt is passed on to the caller.
 */
#include "common/text/DateTimeFormat.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "common/text/DateNumbers.h"
#include "common/text/TextCase.h"

namespace velorin {

namespace {

// Case matters: M is the month and m the minute; H is the 24-hour form, while h depends on an
// AM/PM marker in the pattern.
bool isFieldLetter(char c) {
    return c == 'd' || c == 'M' || c == 'y' || c == 'H' || c == 'h' || c == 'm' || c == 's' ||
           c == 'z';
}

// The width is a minimum filled with zeros, never a cut: 7 at width 2 gives "07", 12 at width 1
// stays "12".
std::string number(int value, int width) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    return buffer;
}

// Scans the whole pattern in advance, because the marker usually stands after the hour that
// depends on it. Quoted text does not count.
bool hasAmPm(std::string_view pattern) {
    bool quoted = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '\'') {
            quoted = !quoted;
        } else if (!quoted && (pattern[i] == 'A' || pattern[i] == 'a') && i + 1 < pattern.size() &&
                   (pattern[i + 1] == 'P' || pattern[i + 1] == 'p')) {
            return true;
        }
    }
    return false;
}

// The separator that follows the first field of a pattern (":" in "H:mm:ss").
std::string separatorAfterFirstField(std::string_view pattern, std::string_view fallback) {
    std::size_t i = 0;
    while (i < pattern.size() && !isFieldLetter(pattern[i])) {
        ++i;
    }
    // Different field letters in a row count as one run, so "Hmm" has no separator and yields the
    // fallback.
    while (i < pattern.size() && isFieldLetter(pattern[i])) {
        ++i;
    }
    const std::size_t start = i;
    // A blank ends the separator; "H mm" therefore yields the fallback as well.
    while (i < pattern.size() && !isFieldLetter(pattern[i]) && pattern[i] != ' ') {
        ++i;
    }
    if (i == start) {
        return std::string(fallback);
    }
    return std::string(pattern.substr(start, i - start));
}

// Reads an unsigned number of at most `maxDigits` digits at `pos`.
std::optional<int> readNumber(std::string_view text, std::size_t& pos, int maxDigits) {
    // Stops after maxDigits even if more digits follow: "2024" with a limit of 2 gives 20 and
    // leaves "24" unread. The callers pass at most 4, so the value cannot overflow. Without a
    // digit `pos` stays where it was.
    int value = 0;
    int digits = 0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])) &&
           digits < maxDigits) {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++digits;
    }
    if (digits == 0) {
        return std::nullopt;
    }
    return value;
}

void skipBlanks(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) {
        ++pos;
    }
}

bool skipText(std::string_view text, std::size_t& pos, std::string_view expected) {
    // `pos` may equal the text's length but not exceed it, or substr throws.
    if (text.substr(pos, expected.size()) == expected) {
        pos += expected.size();
        return true;
    }
    return false;
}

// Reads a date at `pos`; leaves `pos` after it.
std::optional<double> readDate(std::string_view text, std::size_t& pos,
                               const RegionalFormats& formats) {
    // Field order from the pattern: the first occurrence of d, M and y.
    std::vector<char> order;
    // "dd.MM.yyyy" gives d, M, y and "yyyy-MM-dd" gives y, M, d; repeated letters add nothing.
    for (char c : formats.shortDateFormat) {
        if ((c == 'd' || c == 'M' || c == 'y') &&
            std::find(order.begin(), order.end(), c) == order.end()) {
            order.push_back(c);
        }
    }
    // The loop below indexes `order` up to 2, so an incomplete pattern must be replaced by a full
    // order.
    if (order.size() != 3) {
        order = {'d', 'M', 'y'};
    }
    const std::string separator =
        trim(formats.dateSeparator).empty() ? "." : trim(formats.dateSeparator);

    int values[3] = {0, 0, 0};
    int yearDigits[3] = {0, 0, 0};
    int count = 0;
    skipBlanks(text, pos);
    while (count < 3) {
        const std::size_t start = pos;
        const auto value = readNumber(text, pos, order[count] == 'y' ? 4 : 2);
        if (!value) {
            return std::nullopt;
        }
        // The digit count tells a short year from a written-out one: "24" gets a century, "0024"
        // does not.
        yearDigits[count] = static_cast<int>(pos - start);
        values[count++] = *value;
        // Looks ahead on a copy, so that `pos` stays right after the number if no separator
        // follows. In "1.2 14:30" the date thus ends after the 2 and the time remains for
        // readTime.
        std::size_t afterSeparator = pos;
        skipBlanks(text, afterSeparator);
        if (!skipText(text, afterSeparator, separator)) {
            break;
        }
        skipBlanks(text, afterSeparator);
        if (count == 3 || afterSeparator >= text.size() ||
            !std::isdigit(static_cast<unsigned char>(text[afterSeparator]))) {
            pos = afterSeparator;  // a trailing separator ("1.2.2024.") belongs to the date
            break;
        }
        pos = afterSeparator;
    }
    // A single number is not a date; two fields are read as day and month.
    if (count < 2) {
        return std::nullopt;
    }
    const CalendarDate today = DateNumbers::toDate(DateNumbers::today());
    int day = 0;
    int month = 0;
    int year = today.year;
    if (count == 2) {
        // The year left out: the remaining two fields keep their order.
        int i = 0;
        // With the order y, M, d the text "2.1" is month 2, day 1.
        for (char field : order) {
            if (field == 'y') {
                continue;
            }
            (field == 'd' ? day : month) = values[i++];
        }
    } else {
        for (int i = 0; i < 3; ++i) {
            if (order[i] == 'd') {
                day = values[i];
            } else if (order[i] == 'M') {
                month = values[i];
            } else {
                year = values[i];
                if (yearDigits[i] <= 2) {
                    // Places a year of one or two digits in the hundred years after the pivot. If
                    // today is in 2024, the pivot is 1974 and the century 1900: 75 becomes 1975,
                    // while 74 gives 1974, not above the pivot, and moves on to 2074.
                    const int pivot = today.year - 50;
                    year += pivot - pivot % 100;
                    if (year <= pivot) {
                        year += 100;
                    }
                }
            }
        }
    }
    // Zero fields and days such as 31 April are turned down here.
    return DateNumbers::fromDate(year, month, day);
}

// Returns a fraction of a day and leaves `pos` after the time. On failure `pos` may already have
// moved, so a caller must not go on from there.
std::optional<double> readTime(std::string_view text, std::size_t& pos,
                               const RegionalFormats& formats) {
    const std::string separator = separatorAfterFirstField(formats.longTimeFormat, ":");
    skipBlanks(text, pos);
    const auto hour = readNumber(text, pos, 2);
    // An hour alone, such as "14", is not taken as a time.
    if (!hour || !skipText(text, pos, separator)) {
        return std::nullopt;
    }
    const auto minute = readNumber(text, pos, 2);
    if (!minute) {
        return std::nullopt;
    }
    int second = 0;
    int millisecond = 0;
    // Seconds may be missing, but a separator after the minutes must be followed by digits.
    if (skipText(text, pos, separator)) {
        const auto s = readNumber(text, pos, 2);
        if (!s) {
            return std::nullopt;
        }
        second = *s;
        // Either decimal sign is accepted, whatever the regional formats say.
        if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
            ++pos;
            const std::size_t start = pos;
            const auto ms = readNumber(text, pos, 3);
            if (!ms) {
                return std::nullopt;
            }
            millisecond = *ms;
            // Scales a short fraction to milliseconds: ".5" reads 5 and becomes 500, ".25" becomes
            // 250. A fourth digit stays unread and makes the callers refuse the text.
            for (std::size_t d = pos - start; d < 3; ++d) {
                millisecond *= 10;
            }
        }
    }
    int h = *hour;
    // Trailing blanks are consumed only together with an AM/PM marker.
    std::size_t afterBlanks = pos;
    skipBlanks(text, afterBlanks);
    const std::string rest = upperCase(text.substr(afterBlanks, 2));
    if (rest == "AM" || rest == "PM") {
        if (h < 1 || h > 12) {
            return std::nullopt;
        }
        // 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13.
        h = (h % 12) + (rest == "PM" ? 12 : 0);
        pos = afterBlanks + 2;
    }
    return DateNumbers::fromTime(h, *minute, second, millisecond);
}

bool onlyBlanksFrom(std::string_view text, std::size_t pos) {
    return trimView(text.substr(pos)).empty();
}

}  // namespace

std::string FormatDateTime(std::string_view pattern, double dateNumber) {
    // toDate and toTime round the same number in the same way, so a time rounded up to midnight
    // appears with the next day: 1.9999999999 shows day 2 at 00:00.
    const CalendarDate date = DateNumbers::toDate(dateNumber);
    const TimeOfDay time = DateNumbers::toTime(dateNumber);
    const bool twelveHour = hasAmPm(pattern);
    std::string out;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '\'') {
            const std::size_t end = pattern.find('\'', i + 1);
            // Two quotes in a row stand for one quote character.
            if (end == i + 1) {
                out += '\'';
                i += 2;
                continue;
            }
            // A quote that is never closed copies the rest of the pattern.
            const std::size_t stop = end == std::string_view::npos ? pattern.size() : end;
            out.append(pattern.substr(i + 1, stop - i - 1));
            i = stop == pattern.size() ? stop : stop + 1;
            continue;
        }
        if ((c == 'A' || c == 'a') && i + 1 < pattern.size() &&
            (pattern[i + 1] == 'P' || pattern[i + 1] == 'p')) {
            const bool pm = time.hour >= 12;
            // The case of the pattern's first letter sets the case of the output.
            out += c == 'A' ? (pm ? "PM" : "AM") : (pm ? "pm" : "am");
            i += 2;
            continue;
        }
        if (!isFieldLetter(c)) {
            out += c;
            ++i;
            continue;
        }
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) {
            ++run;
        }
        // Longer runs of d, M, H, h, m or s print like two letters, as two-digit numbers.
        const int width = run >= 2 ? 2 : 1;
        switch (c) {
            case 'd':
                out += number(date.day, width);
                break;
            case 'M':
                out += number(date.month, width);
                break;
            case 'y':
                // Fewer than four letters give two digits, even for a single y: 2005 prints as
                // "05".
                out += run >= 4 ? number(date.year, 4) : number(date.year % 100, 2);
                break;
            case 'H':
                out += number(time.hour, width);
                break;
            case 'h': {
                int hour = time.hour;
                if (twelveHour) {
                    // Hours 0 and 12 both show as 12, and 13 as 1. Without a marker h prints the
                    // same as H.
                    hour = hour % 12 == 0 ? 12 : hour % 12;
                }
                out += number(hour, width);
                break;
            }
            case 'm':
                out += number(time.minute, width);
                break;
            case 's':
                out += number(time.second, width);
                break;
            case 'z':
                // 5 ms gives "005" for zzz and "5" for a shorter run.
                out += run >= 3 ? number(time.millisecond, 3) : std::to_string(time.millisecond);
                break;
        }
        i += run;
    }
    return out;
}

std::string DateToStr(double dateNumber, const RegionalFormats& formats) {
    return FormatDateTime(formats.shortDateFormat, dateNumber);
}

std::string TimeToStr(double dateNumber, const RegionalFormats& formats) {
    return FormatDateTime(formats.longTimeFormat, dateNumber);
}

std::string DateTimeToStr(double dateNumber, const RegionalFormats& formats) {
    std::string text = DateToStr(dateNumber, formats);
    // Compares the time rounded to milliseconds, so a remainder under half a millisecond after
    // midnight counts as midnight. StrToDateTime reads the shortened text back as a whole day.
    if (DateNumbers::toTime(dateNumber) != TimeOfDay{}) {
        text += ' ';
        text += TimeToStr(dateNumber, formats);
    }
    return text;
}

std::optional<double> StrToDate(std::string_view text, const RegionalFormats& formats) {
    std::size_t pos = 0;
    const auto date = readDate(text, pos, formats);
    // Text left over after a valid date, as in "1.2.2024x", makes the whole input invalid.
    if (!date || !onlyBlanksFrom(text, pos)) {
        return std::nullopt;
    }
    return date;
}

std::optional<double> StrToTime(std::string_view text, const RegionalFormats& formats) {
    std::size_t pos = 0;
    const auto time = readTime(text, pos, formats);
    if (!time || !onlyBlanksFrom(text, pos)) {
        return std::nullopt;
    }
    return time;
}

std::optional<double> StrToDateTime(std::string_view text, const RegionalFormats& formats) {
    std::size_t pos = 0;
    const auto date = readDate(text, pos, formats);
    if (!date) {
        return std::nullopt;
    }
    if (onlyBlanksFrom(text, pos)) {
        return date;
    }
    // Continues where readDate stopped; readTime skips the blanks in between.
    const auto time = readTime(text, pos, formats);
    if (!time || !onlyBlanksFrom(text, pos)) {
        return std::nullopt;
    }
    // A plain sum would give a wrong time before day 0: day -2 at 06:00 must be -2.25, not -1.75.
    return DateNumbers::combine(*date, *time);
}

}  // namespace velorin
