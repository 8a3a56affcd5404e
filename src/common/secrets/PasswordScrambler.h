// The scrambled form in which the settings files have always kept the FTP and
// proxy passwords: each windows-1250 byte plus its 1-based position, in hex.
#pragma once

#include <string>

namespace velorin {

// "abc" -> "626466". The text is converted to windows-1250 first (a character
// without a windows-1250 form becomes "?"). A byte whose code plus position
// exceeds 255 wraps modulo 256, so every character takes exactly two digits
// and UnscramblePassword (old programs' included) reads it back unchanged.
std::string ScramblePassword(const std::string& password);

// Reads the text two digits at a time; each pair minus its 1-based index,
// low 8 bits, is one windows-1250 byte. A trailing odd digit is ignored. A
// text that is not hexadecimal is no scrambled password: the result is empty.
std::string UnscramblePassword(const std::string& scrambled);

// True when `text` has the shape ScramblePassword produces (hex digits, even
// length); stored references to the credential store never do.
bool looksScrambled(const std::string& text);

}  // namespace velorin
