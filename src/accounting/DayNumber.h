// The accounting platform's day number, the one value type of its interface
// that the programs' own date arithmetic (common/text/DateNumbers.h) needs;
// kept alone so that the text library knows nothing else of the platform.
#pragma once

namespace money {

// A date or date-time as the platform's day number: day N is 31 December 1899
// plus N days (so 1 = 1 January 1900), the time of day as the fraction.
struct DayNumber {
    double value = 0;
    bool operator==(const DayNumber&) const = default;
};

}  // namespace money
