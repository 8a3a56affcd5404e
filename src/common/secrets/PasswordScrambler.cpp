/*
 * Shifts each windows-1250 byte by its position and writes it as two hex digits, and reverses this
 * on reading. Both directions count from 1 and work modulo 256, so they must change together. This
 * is a reversible encoding without a key, not encryption.
 */
#include "common/secrets/PasswordScrambler.h"

#include "common/text/Codec.h"

namespace velorin {

namespace {

// Returns -1 for a non-digit; lower case is accepted although ScramblePassword writes upper case.
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

}  // namespace

std::string ScramblePassword(const std::string& password) {
    static const char digits[] = "0123456789ABCDEF";
    const std::string bytes = toWin1250(password);
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Byte 0xFE at position 3 gives 254 + 3 = 257, which wraps to 1 and is written "01".
        const unsigned value =
            (static_cast<unsigned char>(bytes[i]) + static_cast<unsigned>(i + 1)) & 0xFFu;
        out += digits[value >> 4];
        out += digits[value & 0xFu];
    }
    return out;
}

std::string UnscramblePassword(const std::string& scrambled) {
    std::string bytes;
    bytes.reserve(scrambled.size() / 2);
    std::size_t index = 1;
    // A pair starts only where a second digit follows it.
    for (std::size_t start = 0; start + 1 < scrambled.size(); start += 2, ++index) {
        const int high = hexValue(scrambled[start]);
        const int low = hexValue(scrambled[start + 1]);
        if (high < 0 || low < 0) {
            // One bad digit discards everything decoded so far.
            return {};
        }
        const unsigned value = static_cast<unsigned>(high * 16 + low);
        // Unsigned subtraction wraps back: "01" at position 3 gives 1 - 3, whose low 8 bits are
        // 0xFE.
        bytes += static_cast<char>((value - static_cast<unsigned>(index)) & 0xFFu);
    }
    return fromWin1250(bytes);
}

// An empty text also passes.
bool looksScrambled(const std::string& text) {
    if (text.size() % 2 != 0) {
        return false;
    }
    for (char c : text) {
        if (hexValue(c) < 0) {
            return false;
        }
    }
    return true;
}

}  // namespace velorin
