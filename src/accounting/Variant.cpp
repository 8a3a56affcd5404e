// Conversions of the engine's field values between text, numbers, booleans and dates.
#include "accounting/Variant.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "common/text/TextCase.h"

namespace money {

namespace {

constexpr double kInt32Min = static_cast<double>(std::numeric_limits<std::int32_t>::min());
constexpr double kInt32Max = static_cast<double>(std::numeric_limits<std::int32_t>::max());

[[noreturn]] void fail(const std::string& what) {
    throw VariantConversionError(what);
}

// Numbers, dates and booleans in text may stand between spaces and tabs.
std::string_view trimBlanks(std::string_view s) {
    return velorin::trimAnyOf(s, " \t");
}

// Whole decimal number with an optional sign; nullopt-like failure via bool.
bool parseWhole(std::string_view text, std::int64_t& out) {
    text = trimBlanks(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// A decimal number with "." or "," as separator, optional exponent.
bool parseNumber(std::string_view text, double& out) {
    text = trimBlanks(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    std::string copy(text);
    for (char& c : copy)
        if (c == ',')
            c = '.';
    // from_chars would also accept "inf" and "nan"; the platform does not.
    for (char c : copy)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E' || c == '+'))
            return false;
    auto [end, ec] = std::from_chars(copy.data(), copy.data() + copy.size(), out);
    return ec == std::errc() && end == copy.data() + copy.size() && std::isfinite(out);
}

std::int64_t roundHalfEven(double value) {
    if (!std::isfinite(value) || value < -9.2e18 || value > 9.2e18)
        fail("number out of range for an integer");
    double whole = std::floor(value);
    double frac = value - whole;
    if (frac > 0.5 || (frac == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0;
    return static_cast<std::int64_t>(whole);
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

// Day number 0 is 31 December 1899.
const std::int64_t kDayZeroUnix = daysFromCivil(1899, 12, 31);

std::string dayNumberText(double value) {
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6)
        fail("date out of range");
    double day = std::floor(value);
    long long seconds = std::llround((value - day) * 86400.0);
    if (seconds >= 86400) {
        day += 1;
        seconds -= 86400;
    }
    std::int64_t y;
    unsigned m, d;
    civilFromDays(static_cast<std::int64_t>(day) + kDayZeroUnix, y, m, d);
    char buf[96];
    if (seconds == 0)
        std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", static_cast<long long>(y), m, d);
    else
        std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u %02lld:%02lld:%02lld",
                      static_cast<long long>(y), m, d, seconds / 3600, seconds / 60 % 60,
                      seconds % 60);
    return buf;
}

bool validDate(std::int64_t y, std::int64_t m, std::int64_t d) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1)
        return false;
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= kDays[m - 1] + ((m == 2 && leap) ? 1 : 0);
}

// Reads up to `count` numbers separated by `sep`; returns how many were read.
int readParts(std::string_view text, char sep, std::int64_t* parts, int count) {
    int n = 0;
    while (n < count) {
        std::size_t pos = text.find(sep);
        std::string_view part = text.substr(0, pos);
        if (part.empty())
            return -1;
        for (char c : part)
            if (c < '0' || c > '9')
                return -1;
        std::from_chars(part.data(), part.data() + part.size(), parts[n]);
        ++n;
        if (pos == std::string_view::npos)
            return n;
        text.remove_prefix(pos + 1);
    }
    return -1;  // more parts than expected
}

bool parseDateText(std::string_view text, double& out) {
    text = trimBlanks(text);
    std::string_view datePart = text.substr(0, text.find(' '));
    std::string_view timePart =
        datePart.size() < text.size() ? trimBlanks(text.substr(datePart.size())) : "";
    std::int64_t p[3];
    std::int64_t y, m, d;
    if (readParts(datePart, '-', p, 3) == 3) {
        y = p[0], m = p[1], d = p[2];
    } else if (readParts(datePart, '.', p, 3) == 3) {
        d = p[0], m = p[1], y = p[2];
    } else {
        return false;
    }
    if (!validDate(y, m, d))
        return false;
    double seconds = 0;
    if (!timePart.empty()) {
        std::int64_t t[3] = {0, 0, 0};
        int n = readParts(timePart, ':', t, 3);
        if (n < 2 || t[0] > 23 || t[1] > 59 || t[2] > 59)
            return false;
        seconds = static_cast<double>(t[0] * 3600 + t[1] * 60 + t[2]);
    }
    out = static_cast<double>(daysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) -
                              kDayZeroUnix) +
          seconds / 86400.0;
    return true;
}

}  // namespace

std::string Variant::toString() const {
    switch (type()) {
        case Type::Null:
            return {};
        case Type::Text:
            return std::get<std::string>(value_);
        case Type::Integer:
            return std::to_string(std::get<std::int64_t>(value_));
        case Type::Boolean:
            return std::get<bool>(value_) ? "True" : "False";
        case Type::Float: {
            char buf[64];
            // Plain decimals for the amounts and quantities callers meet; the
            // exponent form only for very large or very small values.
            const double d = std::get<double>(value_);
            const double magnitude = std::fabs(d);
            const bool plain = d == 0 || (magnitude >= 1e-5 && magnitude < 1e15);
            auto [end, ec] = plain
                                 ? std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed)
                                 : std::to_chars(buf, buf + sizeof buf, d);
            if (ec != std::errc())
                fail("number cannot be written as text");
            return std::string(buf, end);
        }
        case Type::Date:
            return dayNumberText(std::get<DayNumber>(value_).value);
    }
    return {};
}

std::int64_t Variant::toInt64() const {
    switch (type()) {
        case Type::Null:
            return 0;
        case Type::Text: {
            std::int64_t n;
            if (!parseWhole(std::get<std::string>(value_), n))
                fail("\"" + std::get<std::string>(value_) + "\" is not a whole number");
            return n;
        }
        case Type::Integer:
            return std::get<std::int64_t>(value_);
        case Type::Boolean:
            return std::get<bool>(value_) ? -1 : 0;
        case Type::Float:
            return roundHalfEven(std::get<double>(value_));
        case Type::Date:
            return roundHalfEven(std::get<DayNumber>(value_).value);
    }
    return 0;
}

std::int32_t Variant::toInt() const {
    std::int64_t n = toInt64();
    if (static_cast<double>(n) < kInt32Min || static_cast<double>(n) > kInt32Max)
        fail(std::to_string(n) + " is out of the integer range");
    return static_cast<std::int32_t>(n);
}

bool Variant::toBool() const {
    switch (type()) {
        case Type::Null:
            return false;
        case Type::Text: {
            std::string_view text = trimBlanks(std::get<std::string>(value_));
            if (velorin::equalsAsciiNoCase(text, "true"))
                return true;
            if (velorin::equalsAsciiNoCase(text, "false"))
                return false;
            double d;
            if (!parseNumber(text, d))
                fail("\"" + std::get<std::string>(value_) + "\" is not a boolean");
            return d != 0;
        }
        case Type::Integer:
            return std::get<std::int64_t>(value_) != 0;
        case Type::Boolean:
            return std::get<bool>(value_);
        case Type::Float:
            return std::get<double>(value_) != 0;
        case Type::Date:
            return std::get<DayNumber>(value_).value != 0;
    }
    return false;
}

double Variant::toDouble() const {
    switch (type()) {
        case Type::Null:
            return 0;
        case Type::Text: {
            double d;
            if (!parseNumber(std::get<std::string>(value_), d))
                fail("\"" + std::get<std::string>(value_) + "\" is not a number");
            return d;
        }
        case Type::Integer:
            return static_cast<double>(std::get<std::int64_t>(value_));
        case Type::Boolean:
            return std::get<bool>(value_) ? -1.0 : 0.0;
        case Type::Float:
            return std::get<double>(value_);
        case Type::Date:
            return std::get<DayNumber>(value_).value;
    }
    return 0;
}

DayNumber Variant::toDayNumber() const {
    switch (type()) {
        case Type::Date:
            return std::get<DayNumber>(value_);
        case Type::Text: {
            double d;
            if (parseDateText(std::get<std::string>(value_), d))
                return DayNumber{d};
            if (parseNumber(std::get<std::string>(value_), d))
                return DayNumber{d};
            fail("\"" + std::get<std::string>(value_) + "\" is not a date");
        }
        case Type::Boolean:
            fail("a boolean is not a date");
        default:
            return DayNumber{toDouble()};
    }
}

}  // namespace money
