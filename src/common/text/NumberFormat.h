// Numbers as text: the regional forms the programs show and keep in INI files
// (Delphi-style FloatToStr / StrToFloat / FormatFloat), and the fixed amount
// form of the accounting system's XML documents.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/text/RegionalFormats.h"

namespace velorin {

// Money display in grids and protocols: space-grouped thousands, two decimals.
inline constexpr std::string_view kAmountDisplayFormat = "# ### ### ##0.00";
// Currency fields shown with four decimals.
inline constexpr std::string_view kCurrencyDisplayFormat = "0.0000";

// The XML amount: rounded to 4 decimal places, "." as decimal separator, no
// thousands separator, no trailing zeros, no decimal point for whole numbers
// ("12.5", "100", "-3.25", "0").
std::string formatAmount(double value);

// The shortest general form with up to 15 significant digits and the
// regional decimal separator (exponent form "1E20" for very large or small
// values); "0" for zero.
std::string FloatToStr(double value, const RegionalFormats& formats);

// Reads a number written with the regional decimal separator: optional sign,
// digits, optional fraction and exponent, blanks around allowed. No thousands
// separators. nullopt for anything else.
std::optional<double> StrToFloat(std::string_view text, const RegionalFormats& formats);

// A decimal integer (blanks around and a sign allowed) in the 32-bit range.
std::optional<int> StrToInt(std::string_view text);

// Number by pattern: "0" a digit always shown, "#" a digit shown when
// significant, "." the decimal separator's place, "," anywhere in the whole
// part switches on thousands grouping; other characters (and text in quotes)
// are copied, those between digit places only once digits stand to their
// left, so "# ### ##0.00" writes 1234.5 as "1 234,50" and 5 as "5,00".
// Up to three sections separated by ";" serve positive, negative and zero
// values. The regional decimal and thousands separators are used.
std::string FormatFloat(std::string_view pattern, double value, const RegionalFormats& formats);

}  // namespace velorin
