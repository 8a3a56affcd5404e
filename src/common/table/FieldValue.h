// Field types of the in-memory table and the value one field of one record holds.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velorin {

// Raised for a misuse of a table (unknown field, no record being edited, a
// value that does not convert) and, as TableFileError, for a bad table file.
class TableError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The numbers are the type codes of the table file format; never renumber.
enum class FieldType : std::uint8_t {
    String = 1,   // at most `size` characters; assignment cuts longer text
    Integer = 2,  // signed 32-bit
    Boolean = 3,
    Currency = 4,  // double, shown with four decimals
    Float = 5,     // double
    Date = 6,      // the programs' date number (0 = 30 December 1899), whole days
    DateTime = 7,  // the programs' date number with the time of day as the fraction
    Memo = 8,      // text of any length
    AutoInc = 9,   // signed 32-bit, numbered by the table when a new record is posted
};

// Lower-case name of a type ("string", "integer", ..., "autoinc"); "unknown" otherwise.
const char* fieldTypeName(FieldType type);
bool isTextType(FieldType type);
bool isNumberType(FieldType type);  // currency, float, date, date-time

struct FieldDef {
    std::string name;
    FieldType type = FieldType::String;
    int size = 0;  // characters, String only (1..65535)

    bool operator==(const FieldDef&) const = default;
};

using TableLayout = std::vector<FieldDef>;

// "Nazev string 50", "Cislo integer": one field as people read it.
std::string describeField(const FieldDef& field);

// Short constructors for layout declarations.
inline FieldDef stringField(std::string name, int size = 20) {
    return {std::move(name), FieldType::String, size};
}
inline FieldDef integerField(std::string name) {
    return {std::move(name), FieldType::Integer, 0};
}
inline FieldDef booleanField(std::string name) {
    return {std::move(name), FieldType::Boolean, 0};
}
inline FieldDef currencyField(std::string name) {
    return {std::move(name), FieldType::Currency, 0};
}
inline FieldDef floatField(std::string name) {
    return {std::move(name), FieldType::Float, 0};
}
inline FieldDef dateField(std::string name) {
    return {std::move(name), FieldType::Date, 0};
}
inline FieldDef dateTimeField(std::string name) {
    return {std::move(name), FieldType::DateTime, 0};
}
inline FieldDef memoField(std::string name) {
    return {std::move(name), FieldType::Memo, 0};
}
inline FieldDef autoIncField(std::string name) {
    return {std::move(name), FieldType::AutoInc, 0};
}

// A value without a field type: null, text, whole number, boolean or number.
// Reads convert the way the platform's fields do: null reads as "", 0, false.
class FieldValue {
  public:
    enum class Kind { Null, Text, Integer, Boolean, Number };

    FieldValue() = default;
    FieldValue(std::string text) : value_(std::move(text)) {}
    FieldValue(std::string_view text) : value_(std::string(text)) {}
    FieldValue(const char* text) : value_(std::string(text)) {}
    FieldValue(std::int32_t number) : value_(number) {}
    FieldValue(bool flag) : value_(flag) {}
    FieldValue(double number) : value_(number) {}

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    // Numbers in the shortest form that reads back, "." as decimal separator;
    // booleans "True"/"False".
    std::string asString() const;
    // Text must be a whole decimal number; numbers round half away from zero;
    // throws TableError when it does not convert or is out of range.
    std::int32_t asInteger() const;
    // Text "True"/"False"/"1"/"0" in any case; numbers are true when non-zero.
    bool asBoolean() const;
    // Text must be a number ("." or "," as decimal separator).
    double asFloat() const;

    bool operator==(const FieldValue&) const = default;

  private:
    std::variant<std::monostate, std::string, std::int32_t, bool, double> value_;
};

}  // namespace velorin
