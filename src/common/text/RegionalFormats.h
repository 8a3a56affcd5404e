// The user's regional formats (date and time patterns, decimal and thousand
// separators), read from the system once at start and passed down to every
// piece of code that formats or reads dates and numbers.
#pragma once

#include <string>

namespace velorin {

struct RegionalFormats {
    // Patterns use the letters d, dd, M, MM, yy, yyyy, H, HH, h, hh, m, mm,
    // s, ss and AP/ap (12-hour clock when present); anything else is literal.
    std::string dateSeparator = ".";
    std::string shortDateFormat = "d.M.yyyy";
    std::string longTimeFormat = "H:mm:ss";
    std::string decimalSeparator = ",";
    std::string thousandSeparator = "\u00A0";  // no-break space, as Windows has it

    // The Czech formats, fixed (tests and reproducible runs use these).
    static RegionalFormats czech();

    // The system's formats, read on the first call from the user's locale
    // (LC_ALL / LC_TIME / LANG) and normalised; later calls return the same value.
    static const RegionalFormats& system();

    // The date separator reduced to one character: when it is not exactly one
    // character long it is trimmed and only its first character kept, and the
    // old separator is replaced by it throughout the short date format (". "
    // and "d. M. yyyy" become "." and "d.M.yyyy"). A separator of blanks only
    // becomes "." (the Czech separator) since a blank would make the dates
    // unreadable for other programs reading the same files.
    RegionalFormats withNormalisedDateSeparator() const;

    bool operator==(const RegionalFormats&) const = default;
};

// The formats that the system locale reports, before normalisation. Only the
// locale adapter defines this.
RegionalFormats readSystemRegionalFormats();

}  // namespace velorin
