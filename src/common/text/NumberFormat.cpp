/*
 * Turns numbers into text and back with to_chars and from_chars, so the C library's locale has no
 * influence and the separators come from the RegionalFormats passed in. FloatToStr and large
 * amounts share generalForm, while smaller amounts are built from integer digits. FormatFloat
 * chooses a pattern section by the value's sign, and formatSection lays the digits over its
 * places. The reading functions answer nullopt for text they can't read.
 */
#include "common/text/NumberFormat.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "common/text/TextCase.h"

namespace velorin {

namespace {

std::string replaceDecimalPoint(std::string text, std::string_view separator) {
    const std::size_t dot = text.find('.');
    if (dot != std::string::npos) {
        text.replace(dot, 1, separator);
    }
    return text;
}

// "%.15g" output in the Delphi form: "1E20", "1E-5", "1.5E-7".
std::string generalForm(double value) {
    // Settled first because to_chars would write "-0" for negative zero and lower-case words for
    // NaN and the infinities.
    if (value == 0 || !std::isfinite(value)) {
        return std::isnan(value) ? "NAN" : (value == 0 ? "0" : (value > 0 ? "INF" : "-INF"));
    }
    // As printf's "%.15g" writes it, without the C library's locale and stream machinery.
    char buffer[64];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string text(buffer, written.ptr);
    const std::size_t e = text.find('e');
    if (e == std::string::npos) {
        return text;
    }
    // to_chars writes an exponent with a sign and at least two digits, so "1e+20" loses its plus
    // and "1e-05" its leading zero.
    std::string mantissa = text.substr(0, e);
    std::string exponent = text.substr(e + 1);
    std::string sign;
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
        if (exponent[0] == '-') {
            sign = "-";
        }
        exponent.erase(0, 1);
    }
    while (exponent.size() > 1 && exponent[0] == '0') {
        exponent.erase(0, 1);
    }
    return mantissa + "E" + sign + exponent;
}

// A ";" inside quotes does not split, and an unclosed quote runs to the end. Even an empty pattern
// yields one section, which FormatFloat relies on when it takes sections[0]. The views point into
// the pattern's text and must not outlive it.
std::vector<std::string_view> splitSections(std::string_view pattern) {
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    char quote = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (quote) {
            if (c == quote) {
                quote = 0;
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            sections.push_back(pattern.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(pattern.substr(start));
    return sections;
}

// One element of a pattern section.
struct Token {
    enum Kind { Zero, Hash, Point, Literal } kind;
    std::string text;  // Literal only
};

// Splits the section into tokens, counts the digit places to fix rounding and padding, then places
// the digits. `magnitude` must not be negative; the sign comes in through `minus`.
std::string formatSection(std::string_view section, double magnitude, bool minus,
                          const RegionalFormats& formats) {
    std::vector<Token> tokens;
    bool grouping = false;
    bool seenPoint = false;
    for (std::size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        if (c == '"' || c == '\'') {
            const std::size_t end = section.find(c, i + 1);
            const std::size_t stop = end == std::string_view::npos ? section.size() : end;
            tokens.push_back({Token::Literal, std::string(section.substr(i + 1, stop - i - 1))});
            // The loop's own increment then steps over the closing quote, or ends the loop when
            // there is none.
            i = stop;
        } else if (c == '0' || c == '#') {
            tokens.push_back({c == '0' ? Token::Zero : Token::Hash, {}});
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
            tokens.push_back({Token::Point, {}});
        } else if (c == ',' && !seenPoint) {
            grouping = true;
        } else {
            tokens.push_back({Token::Literal, std::string(1, c)});
        }
    }

    // Digit places before and after the point.
    std::size_t pointIndex = tokens.size();
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == Token::Point) {
            pointIndex = i;
        }
    }
    int minInt = 0;
    bool zeroSeen = false;
    int decimals = 0;
    int minDecimals = 0;
    std::size_t firstDigit = tokens.size();
    std::size_t lastDigit = 0;
    bool anyDigit = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const bool digit = tokens[i].kind == Token::Zero || tokens[i].kind == Token::Hash;
        if (!digit) {
            continue;
        }
        if (!anyDigit) {
            firstDigit = i;
        }
        anyDigit = true;
        lastDigit = i;
        if (i < pointIndex) {
            zeroSeen = zeroSeen || tokens[i].kind == Token::Zero;
            // Places from the leftmost "0" up to the point must be filled: "#0##" needs three
            // digits, so 5 gives "005".
            if (zeroSeen) {
                ++minInt;
            }
        } else {
            ++decimals;
            // Decimals are kept up to the last "0": "0.0#" rounds to two places but keeps at least
            // one, so 2 gives "2,0".
            if (tokens[i].kind == Token::Zero) {
                minDecimals = decimals;
            }
        }
    }
    if (!anyDigit) {
        // A section without digit places is copied as it stands.
        std::string out;
        // Neither the number nor its minus is written here.
        for (const Token& t : tokens) {
            out += t.kind == Token::Point ? formats.decimalSeparator : t.text;
        }
        return out;
    }

    // Fixed notation of the largest double with 30 decimals fits easily.
    char buffer[512];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                       std::chars_format::fixed, std::min(decimals, 30));
    const std::string digits(buffer, written.ptr);
    std::string whole = digits.substr(0, digits.find('.'));
    std::string fraction =
        digits.find('.') == std::string::npos ? "" : digits.substr(digits.find('.') + 1);
    while (static_cast<int>(fraction.size()) > minDecimals && !fraction.empty() &&
           fraction.back() == '0') {
        fraction.pop_back();
    }
    // A lone zero is dropped so that the required places decide whether it returns: 0.5 gives
    // "0,50" by "0.00" but ",50" by "#.00".
    if (whole == "0") {
        whole.clear();
    }
    while (static_cast<int>(whole.size()) < minInt) {
        whole.insert(whole.begin(), '0');
    }
    // Judged on the rounded digits, so -0.001 by "0.00" gives "0,00" without a minus.
    const bool isZero = whole.find_first_not_of('0') == std::string::npos &&
                        fraction.find_first_not_of('0') == std::string::npos;

    // The whole part, placed right to left over the digit places.
    std::string wholeOut;  // built reversed
    std::size_t remaining = whole.size();
    std::size_t placed = 0;
    // Without a point the whole part ends after its last digit place, which leaves trailing text
    // such as a unit to the last loop.
    const std::size_t intEnd = std::min(pointIndex, lastDigit + 1);
    // wholeOut is turned round byte by byte at the end, so a separator or literal of several bytes
    // has to go in backwards to come out intact.
    std::string reversedSeparator(formats.thousandSeparator.rbegin(),
                                  formats.thousandSeparator.rend());
    auto putDigit = [&](char d) {
        if (grouping && placed > 0 && placed % 3 == 0) {
            wholeOut += reversedSeparator;
        }
        wholeOut += d;
        ++placed;
    };
    // Visits intEnd - 1 down to firstDigit. For 1234 over "# ### ##0" the last three places take
    // 4, 3 and 2, the blank is copied because 1 is still waiting, and the next place takes it; the
    // first blank is then dropped.
    for (std::size_t i = intEnd; i-- > firstDigit;) {
        const Token& t = tokens[i];
        if (t.kind == Token::Literal) {
            if (remaining > 0) {
                wholeOut.append(t.text.rbegin(), t.text.rend());
            }
            continue;
        }
        // The leftmost place takes all digits still left, so 1234 by "0" gives "1234" and not "4".
        if (i == firstDigit) {
            while (remaining > 0) {
                putDigit(whole[--remaining]);
            }
        } else if (remaining > 0) {
            putDigit(whole[--remaining]);
        }
    }
    std::string out;
    // The minus goes before any leading text: -5 by "(0)" gives "-(5)".
    if (minus && !isZero) {
        out += '-';
    }
    for (std::size_t i = 0; i < firstDigit; ++i) {
        out += tokens[i].kind == Token::Point ? "" : tokens[i].text;
    }
    out.append(wholeOut.rbegin(), wholeOut.rend());
    // When trimming left no decimals the separator goes too: 3 by "0.##" gives "3".
    if (!fraction.empty()) {
        out += formats.decimalSeparator;
    }
    std::size_t fractionIndex = 0;
    for (std::size_t i = intEnd; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == Token::Point) {
            continue;
        }
        if (t.kind == Token::Literal) {
            // Text after the last digit place is always written; text between decimals needs a
            // digit still to come.
            if (i > lastDigit || fractionIndex < fraction.size()) {
                out += t.text;
            }
            continue;
        }
        if (fractionIndex < fraction.size()) {
            out += fraction[fractionIndex++];
        }
    }
    return out;
}

}  // namespace

// Works on an integer count of ten-thousandths: 12.5 becomes 125000, then 125 with one decimal,
// then "12.5".
std::string formatAmount(double value) {
    if (!std::isfinite(value)) {
        return "0";
    }
    const double tenThousandths = std::round(value * 10000.0);
    const double rounded = tenThousandths / 10000.0;
    // Tested after rounding, so -0.00001 gives "0" and not "-0".
    if (rounded == 0) {
        return "0";
    }
    // Below 10^7 the amount has at most eleven digits, fewer than the fifteen
    // of "%.15g": its shortest form is the decimal itself, written here
    // straight from its ten-thousandths (the usual case, a third of the
    // cost); larger amounts take the general form.
    if (std::fabs(tenThousandths) >= 1e11) {
        return generalForm(rounded);
    }
    auto units = static_cast<long long>(std::fabs(tenThousandths));
    int decimals = 4;
    // Stops at zero decimals so that 100 keeps its own zeros.
    while (decimals > 0 && units % 10 == 0) {
        units /= 10;
        --decimals;
    }
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, units).ptr;
    std::string text(digits, end);
    if (decimals > 0) {
        // Ensures a digit before the point: 0.05 leaves "5" with two decimals, which is padded to
        // "005" and becomes "0.05".
        if (text.size() <= static_cast<std::size_t>(decimals)) {
            text.insert(0, static_cast<std::size_t>(decimals) + 1 - text.size(), '0');
        }
        text.insert(text.size() - static_cast<std::size_t>(decimals), 1, '.');
    }
    if (tenThousandths < 0) {
        text.insert(0, 1, '-');
    }
    return text;
}

std::string FloatToStr(double value, const RegionalFormats& formats) {
    return replaceDecimalPoint(generalForm(value), formats.decimalSeparator);
}

std::optional<double> StrToFloat(std::string_view text, const RegionalFormats& formats) {
    const std::string_view t = trimView(text);
    std::string plain;
    plain.reserve(t.size());
    const std::string& separator = formats.decimalSeparator;
    bool seenDigit = false;
    for (std::size_t i = 0; i < t.size();) {
        // Compared as a whole string because the separator may take several bytes. When it is ",",
        // a "." in the text is refused below.
        if (!separator.empty() && t.substr(i, separator.size()) == separator) {
            plain += '.';
            i += separator.size();
            continue;
        }
        const char c = t[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            seenDigit = true;
        } else if (c != '+' && c != '-' && c != 'e' && c != 'E') {
            return std::nullopt;
        }
        plain += c;
        ++i;
    }
    // This also guarantees that plain[0] exists.
    if (!seenDigit) {
        return std::nullopt;
    }
    std::size_t start = 0;
    // from_chars accepts a minus but no plus, so the plus is skipped; "+-5" has to be refused or
    // it would read as -5.
    if (plain[0] == '+') {
        start = 1;
        if (plain.size() > 1 && plain[1] == '-') {
            return std::nullopt;
        }
    }
    double value = 0;
    const char* first = plain.data() + start;
    const char* last = plain.data() + plain.size();
    const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    // Unread characters mean failure, as in "1-2" or a number with two separators, and so does an
    // overflow such as "1E999".
    if (ec != std::errc() || ptr != last || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> StrToInt(std::string_view text) {
    const std::string_view t = trimView(text);
    std::size_t start = 0;
    if (!t.empty() && t[0] == '+') {
        start = 1;
        if (t.size() > 1 && t[1] == '-') {
            return std::nullopt;
        }
    }
    int value = 0;
    const char* first = t.data() + start;
    const char* last = t.data() + t.size();
    const auto [ptr, ec] = std::from_chars(first, last, value, 10);
    // Empty text, a lone "+", trailing characters and values such as 2147483648 all end here.
    if (ec != std::errc() || ptr != last || first == last) {
        return std::nullopt;
    }
    return value;
}

// The section is chosen before rounding. A negative section gets the magnitude without a minus and
// supplies its own mark, so "0;(0)" writes -5 as "(5)"; an empty section falls back to the first.
std::string FormatFloat(std::string_view pattern, double value, const RegionalFormats& formats) {
    if (!std::isfinite(value)) {
        return FloatToStr(value, formats);
    }
    const std::vector<std::string_view> sections = splitSections(pattern);
    if (value < 0 && sections.size() >= 2 && !sections[1].empty()) {
        return formatSection(sections[1], -value, false, formats);
    }
    if (value == 0 && sections.size() >= 3 && !sections[2].empty()) {
        return formatSection(sections[2], 0, false, formats);
    }
    return formatSection(sections[0], std::fabs(value), value < 0, formats);
}

}  // namespace velorin
