// Dates and times as text in the user's regional formats, the way the
// programs show them and write them into INI files: formatting by pattern
// and reading back (the day, month and year order comes from the short date
// format, the separator from the regional date separator).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/text/RegionalFormats.h"

namespace velorin {

// Date number as text by pattern (letters as in RegionalFormats; text in
// single quotes is copied, '' is a quote).
std::string FormatDateTime(std::string_view pattern, double dateNumber);

// Short date format.
std::string DateToStr(double dateNumber, const RegionalFormats& formats);
// Long time format.
std::string TimeToStr(double dateNumber, const RegionalFormats& formats);
// Short date, and when the time of day is not midnight a blank and the long time.
std::string DateTimeToStr(double dateNumber, const RegionalFormats& formats);

// Reads a date written in the short date format's field order with the date
// separator (blanks after a separator are allowed). A missing year means the
// current year; a two-digit year lies within 50 years of the current year.
// nullopt when the text is not a valid date.
std::optional<double> StrToDate(std::string_view text, const RegionalFormats& formats);
// Reads "H:mm", "H:mm:ss" or "H:mm:ss.zzz" with the long time format's time
// separator, optionally followed by AM/PM. Returns the fraction of a day.
std::optional<double> StrToTime(std::string_view text, const RegionalFormats& formats);
// A date, optionally followed by blanks and a time.
std::optional<double> StrToDateTime(std::string_view text, const RegionalFormats& formats);

}  // namespace velorin
