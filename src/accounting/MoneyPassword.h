// The form in which the accounting system keeps a user's password in its user
// table `PRISTUP`. The launchers and the bridges scramble a typed password the
// same way and compare it with the stored field.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace money {

// Byte value combined with the first character; each following character
// takes the next value (modulo 256).
inline constexpr std::uint8_t kPasswordScrambleBase = 0x5A;

// The stored form of a UTF-8 password: its windows-1250 bytes, each combined
// by exclusive-or with kPasswordScrambleBase + its 0-based position, read back
// as windows-1250 text (UTF-8). The scramble is its own inverse on the bytes;
// a byte that windows-1250 leaves undefined becomes "?" in the text, so two
// passwords can share a stored form, exactly as they do in the original
// format's text field.
std::string ScrambleMoneyPassword(std::string_view utf8Password);

// The scramble on raw windows-1250 bytes (its own inverse).
std::string ScrambleMoneyPasswordBytes(std::string_view win1250Bytes);

}  // namespace money
