// The engine's field value: what TBFTable::Value returns and SetFieldValue takes.
// Conversions follow the accounting engine's variant rules; one that cannot be
// made throws VariantConversionError so callers can fall back to a default.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>

#include "accounting/DayNumber.h"

namespace money {

class VariantConversionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Variant {
  public:
    enum class Type { Null, Text, Integer, Boolean, Float, Date };

    Variant() = default;
    Variant(std::string text) : value_(std::move(text)) {}
    Variant(const char* text) : value_(std::string(text)) {}
    Variant(int number) : value_(static_cast<std::int64_t>(number)) {}
    Variant(std::int64_t number) : value_(number) {}
    Variant(bool flag) : value_(flag) {}
    Variant(double number) : value_(number) {}
    Variant(DayNumber day) : value_(day) {}

    Type type() const { return static_cast<Type>(value_.index()); }
    bool isNull() const { return type() == Type::Null; }

    // Text: numbers in the shortest form that reads back ("." as decimal
    // separator), booleans "True"/"False", dates "YYYY-MM-DD" (plus
    // " HH:MM:SS" when the day has a time); Null gives "".
    std::string toString() const;
    // Integer: text must be a whole decimal number (blanks around allowed),
    // floats round half to even, booleans give -1/0 as the platform does;
    // Null gives 0. Out of the 32-bit range throws.
    std::int32_t toInt() const;
    std::int64_t toInt64() const;
    // Boolean: numbers are true when non-zero, text "True"/"False" in any
    // case or a number; Null gives false.
    bool toBool() const;
    // Floating value: text must be a number with "." or "," as decimal
    // separator; booleans -1/0; dates their day number; Null gives 0.
    double toDouble() const;
    // Day number: dates as they are, numbers as day numbers, text
    // "YYYY-MM-DD" or "D.M.YYYY" (optionally " HH:MM[:SS]") or a number;
    // Null gives 0.
    DayNumber toDayNumber() const;

    bool operator==(const Variant&) const = default;

    // Direct access for callers that know the type (no conversion).
    const std::string* textIf() const { return std::get_if<std::string>(&value_); }

  private:
    std::variant<std::monostate, std::string, std::int64_t, bool, double, DayNumber> value_;
};

}  // namespace money
