// Letter case and blanks in UTF-8 text: case-insensitive comparison that knows
// the Czech (and other Central European) letters, and trimming.
#pragma once

#include <string>
#include <string_view>

namespace velorin {

// Lower-case form for comparisons: ASCII, Latin-1 and Latin Extended-A letters
// (every letter windows-1250 can hold) are folded; other characters and
// invalid bytes are kept as they are.
std::string foldCase(std::string_view utf8);

// True when the two texts differ at most in letter case ("Údaje o firmě" and
// "ÚDAJE O FIRMĚ").
bool equalsIgnoreCase(std::string_view a, std::string_view b);

// Upper-case form (same letters as foldCase).
std::string upperCase(std::string_view utf8);

// Without leading and trailing blanks (space, tab, CR, LF, vertical tab, form feed).
std::string_view trimView(std::string_view text);
std::string trim(std::string_view text);

}  // namespace velorin
