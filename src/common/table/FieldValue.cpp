/*
 * Converts a FieldValue to the type a caller asks for and names the field types for display. Each
 * as… method switches on the kind held: null gives an empty or zero value, matching kinds are
 * returned directly, and the others are converted. Text that must become a number goes through
 * parseNumberText, and what does not convert raises TableError. The helpers for numbers are
 * shared, so a number looks the same in asString and in an error message.
 */
#include "common/table/FieldValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "common/text/TextCase.h"

namespace velorin {

namespace {

// A whole text as a number of type T (a leading "+" allowed); throws
// TableError naming the original text otherwise.
template <typename T>
T parseNumberText(const std::string& original, const std::string& text, const char* what) {
    // `text` is the cleaned form that gets parsed, `original` only appears in the message, so the
    // user sees the value as it was stored.
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // from_chars does not accept a plus sign, so it is stepped over; a lone "+" leaves nothing to
    // parse and throws.
    if (!text.empty() && text.front() == '+') {
        ++begin;
    }
    T number{};
    const auto result = std::from_chars(begin, end, number);
    // The whole text has to be used up. As an integer, "3.7" stops at the point and throws, and
    // "3000000000" throws as out of range.
    if (text.empty() || result.ec != std::errc() || result.ptr != end) {
        throw TableError("'" + original + "' is not a valid " + what + " value");
    }
    return number;
}

// Without a format to_chars picks the shorter of plain and exponent notation: 1200 gives "1200",
// but 100000 gives "1e+05". The longest double fits the buffer easily, so the result code is not
// looked at.
std::string numberText(double number) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
}

// Rounds first, then checks: 2147483647.4 still fits, 2147483647.5 becomes 2147483648 and throws.
// 2.5 gives 3 and -2.5 gives -3.
std::int32_t roundToInt32(double number) {
    const double rounded = std::round(number);
    // Written as a negated "in range" so that NaN, for which every comparison is false, throws
    // too. The cast below is undefined for such values.
    if (!(rounded >= std::numeric_limits<std::int32_t>::min() &&
          rounded <= std::numeric_limits<std::int32_t>::max())) {
        throw TableError("Value " + numberText(number) + " is not a valid integer");
    }
    return static_cast<std::int32_t>(rounded);
}

}  // namespace

const char* fieldTypeName(FieldType type) {
    switch (type) {
        case FieldType::String:
            return "string";
        case FieldType::Integer:
            return "integer";
        case FieldType::Boolean:
            return "boolean";
        case FieldType::Currency:
            return "currency";
        case FieldType::Float:
            return "float";
        case FieldType::Date:
            return "date";
        case FieldType::DateTime:
            return "date-time";
        case FieldType::Memo:
            return "memo";
        case FieldType::AutoInc:
            return "autoinc";
    }
    // Reached only by a number outside the enum, such as one cast from a raw byte.
    return "unknown";
}

bool isTextType(FieldType type) {
    return type == FieldType::String || type == FieldType::Memo;
}

// Integer and AutoInc are left out: these four are the types described as doubles, those two are
// 32-bit integers.
bool isNumberType(FieldType type) {
    return type == FieldType::Currency || type == FieldType::Float || type == FieldType::Date ||
           type == FieldType::DateTime;
}

std::string describeField(const FieldDef& field) {
    std::string text = field.name + " " + fieldTypeName(field.type);
    if (field.type == FieldType::String) {
        text += " " + std::to_string(field.size);
    }
    return text;
}

std::string FieldValue::asString() const {
    // kind() is the variant's index, so Kind must list its values in the order of the variant's
    // alternatives; otherwise std::get throws here.
    switch (kind()) {
        case Kind::Null:
            return {};
        case Kind::Text:
            return std::get<std::string>(value_);
        case Kind::Integer:
            return std::to_string(std::get<std::int32_t>(value_));
        case Kind::Boolean:
            return std::get<bool>(value_) ? "True" : "False";
        case Kind::Number:
            return numberText(std::get<double>(value_));
    }
    return {};
}

std::int32_t FieldValue::asInteger() const {
    switch (kind()) {
        case Kind::Null:
            return 0;
        case Kind::Integer:
            return std::get<std::int32_t>(value_);
        case Kind::Boolean:
            return std::get<bool>(value_) ? 1 : 0;
        case Kind::Number:
            // A number is rounded, while text with a fraction is refused: 3.7 reads as 4, "3.7"
            // throws.
            return roundToInt32(std::get<double>(value_));
        case Kind::Text:
            return parseNumberText<std::int32_t>(
                std::get<std::string>(value_),
                std::string(trimLineBlanks(std::get<std::string>(value_))), "integer");
    }
    return 0;
}

bool FieldValue::asBoolean() const {
    switch (kind()) {
        case Kind::Null:
            return false;
        case Kind::Boolean:
            return std::get<bool>(value_);
        case Kind::Integer:
            return std::get<std::int32_t>(value_) != 0;
        case Kind::Number:
            return std::get<double>(value_) != 0;
        case Kind::Text: {
            // Only these six spellings count. Empty text throws, unlike null, which reads as
            // false, and so does "2", although the integer 2 is true.
            const auto text = trimLineBlanks(std::get<std::string>(value_));
            if (equalsAsciiNoCase(text, "true") || text == "1" || equalsAsciiNoCase(text, "t")) {
                return true;
            }
            if (equalsAsciiNoCase(text, "false") || text == "0" || equalsAsciiNoCase(text, "f")) {
                return false;
            }
            throw TableError("'" + std::get<std::string>(value_) +
                             "' is not a valid boolean value");
        }
    }
    return false;
}

double FieldValue::asFloat() const {
    switch (kind()) {
        case Kind::Null:
            return 0;
        case Kind::Boolean:
            return std::get<bool>(value_) ? 1 : 0;
        case Kind::Integer:
            return std::get<std::int32_t>(value_);
        case Kind::Number:
            return std::get<double>(value_);
        case Kind::Text: {
            std::string text(trimLineBlanks(std::get<std::string>(value_)));
            // Every comma becomes a point, so "1,5" reads as 1.5, while "1.234,5" ends up with two
            // points and throws; thousands separators are not supported.
            std::replace(text.begin(), text.end(), ',', '.');
            return parseNumberText<double>(std::get<std::string>(value_), std::move(text),
                                           "floating point");
        }
    }
    return 0;
}

}  // namespace velorin
