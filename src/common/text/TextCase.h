// Letter case and blanks in UTF-8 text: case-insensitive comparison that knows
// the Czech (and other Central European) letters, and trimming. A leaf library
// (velorin_text_case, no dependencies): the table engine's names and keys and
// every INI, file-name and code-list comparison of the programs use this one
// letter table.
#pragma once

#include <string>
#include <string_view>

namespace velorin {

// The lower-case / upper-case partner of one code point. The letters are
// ASCII, Latin-1 and Latin Extended-A (every letter windows-1250 can hold,
// "ÿ"/"Ÿ" included); everything else is returned as it is.
char32_t lowerCaseLetter(char32_t cp);
char32_t upperCaseLetter(char32_t cp);

// Lower-case form for comparisons; other characters and invalid bytes are
// kept as they are.
std::string foldCase(std::string_view utf8);

// True when the two texts differ at most in letter case ("Údaje o firmě" and
// "ÚDAJE O FIRMĚ").
bool equalsIgnoreCase(std::string_view a, std::string_view b);

// Upper-case form (same letters as foldCase).
std::string upperCase(std::string_view utf8);

// Orders two texts by the code points of their upper-case forms: "abc" ==
// "ABC", "č" == "Č", shorter prefix first. Not Czech dictionary order ("Č",
// U+010C, sorts after "Z"): the table engine's keys need only equality and a
// stable order, and its index files keep this order. Bytes that are not valid
// UTF-8 sort after every character, by byte value.
int compareNoCase(std::string_view a, std::string_view b);

// Without leading and trailing blanks (space, tab, CR, LF, vertical tab, form feed).
std::string_view trimView(std::string_view text);
std::string trim(std::string_view text);

// Without leading and trailing spaces, tabs, CRs and LFs only: a vertical tab
// or form feed stays (a number field holding one is not a number, a server's
// reply keeps it).
std::string_view trimLineBlanks(std::string_view text);

// Without the leading and trailing bytes that `blanks` lists: the table
// engine's names and GUID texts lose spaces only (a tab is part of the name),
// its numbers spaces and tabs.
std::string_view trimAnyOf(std::string_view text, std::string_view blanks);

// Upper-case form of the ASCII letters "a" to "z"; every other byte is kept,
// so each position of the text stays where it was (names and switches are
// ASCII, the values around them may be UTF-8).
char asciiUpper(char c);
std::string asciiUpper(std::string text);

// True when every byte is ASCII (below 0x80).
bool isAscii(std::string_view text);

// True when the two texts differ at most in the case of ASCII letters
// ("True" and "TRUE"; "č" and "Č" differ).
bool equalsAsciiNoCase(std::string_view a, std::string_view b);

}  // namespace velorin
