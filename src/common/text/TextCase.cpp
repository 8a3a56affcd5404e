/*
 * Compares, folds and trims UTF-8 text without using the locale. Two letter functions map single
 * code points for ASCII, Latin-1 and Latin Extended-A; foldCase and upperCase run them over a
 * whole text through mapLetters, and compareNoCase applies the upper-case one to code points it
 * decodes itself. A letter and its other case take the same number of bytes, and both appendUtf8
 * and the length test in equalsIgnoreCase depend on that. The ascii functions leave every byte
 * from 0x80 up alone.
 */
#include "common/text/TextCase.h"

namespace velorin {

// Latin Extended-A pairs upper/lower case by neighbouring code points; the
// pairing starts on an even code point in two ranges and on an odd one in the
// others. "Ÿ" (U+0178) is the capital of Latin-1's "ÿ".
char32_t lowerCaseLetter(char32_t cp) {
    if (cp >= 'A' && cp <= 'Z') {
        return cp + 0x20;
    }
    // Latin-1 capitals lie 0x20 below their small letters; U+00D7 is the multiplication sign and
    // has no case.
    if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) {
        return cp + 0x20;
    }
    // Capitals are even here: "Č" (U+010C) becomes U+010D, and an odd code point is already lower
    // case. U+0138 and U+0149 fall between the ranges and stay unchanged.
    if ((cp >= 0x100 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177)) {
        return (cp % 2 == 0) ? cp + 1 : cp;
    }
    // Capitals are odd here: "Ž" (U+017D) becomes U+017E.
    if ((cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E)) {
        return (cp % 2 == 1) ? cp + 1 : cp;
    }
    if (cp == 0x178) {
        return 0xFF;
    }
    return cp;
}

char32_t upperCaseLetter(char32_t cp) {
    if (cp >= 'a' && cp <= 'z') {
        return cp - 0x20;
    }
    // "ß" (U+00DF) lies just below this range and stays as it is; U+00F7 is the division sign.
    if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) {
        return cp - 0x20;
    }
    if (cp == 0xFF) {
        return 0x178;
    }
    if ((cp >= 0x100 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177)) {
        return (cp % 2 == 1) ? cp - 1 : cp;
    }
    if ((cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E)) {
        return (cp % 2 == 0) ? cp - 1 : cp;
    }
    return cp;
}

namespace {

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else {
        // Only two-byte letters are ever changed, so two bytes suffice here.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

template <typename Map>
std::string mapLetters(std::string_view s, Map map) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        if (b0 < 0x80) {
            out += static_cast<char>(map(b0));
            ++i;
            continue;
        }
        // Letters that fold all lie below U+0180, i.e. in two-byte sequences.
        if ((b0 & 0xE0) == 0xC0 && i + 1 < s.size() &&
            (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) {
            const char32_t cp = ((b0 & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F);
            // A lead byte C0 or C1 would give a value below 0x80, which appendUtf8 would write as
            // one byte; such bytes are copied unchanged instead.
            if (cp >= 0x80) {
                appendUtf8(out, map(cp));
                i += 2;
                continue;
            }
        }
        // Longer sequences and invalid bytes pass through one byte at a time. Their continuation
        // bytes can't be taken for a lead byte, so nothing inside them is changed.
        out += s[i];
        ++i;
    }
    return out;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Decodes one UTF-8 sequence at s[i]; an invalid byte becomes 0x110000 + byte,
// above every real code point, so that any text still has a total order.
char32_t decodeForOrder(std::string_view s, std::size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    // Bytes 0x80 to 0xC1 can't start a valid sequence and get length 0.
    const int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (len == 0 || c > 0xF4 || i + static_cast<std::size_t>(len) > s.size()) {
        ++i;
        return 0x110000 + c;
    }
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for two, three or four
    // bytes. C5 A0 gives 5 * 64 + 0x20 = U+0160, "Š".
    char32_t cp = c & (0x3F >> (len - 1));
    for (int k = 1; k < len; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return 0x110000 + c;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += static_cast<std::size_t>(len);
    return cp;
}

}  // namespace

std::string foldCase(std::string_view utf8) {
    return mapLetters(utf8, lowerCaseLetter);
}

std::string upperCase(std::string_view utf8) {
    return mapLetters(utf8, upperCaseLetter);
}

// Orders by upper-cased code point, not by any language's alphabet, so "Č" comes after "Z".
int compareNoCase(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[j]);
        char32_t x = 0;
        char32_t y = 0;
        if (ca < 0x80 && cb < 0x80) {  // plain ASCII, the common case
            ++i;
            ++j;
            if (ca == cb) {
                continue;
            }
            // Must fold to upper case as the other branch does: "_" (0x5F) sorts after "A" but
            // before "a", so mixing the two would give an inconsistent order.
            x = (ca >= 'a' && ca <= 'z') ? ca - 0x20 : ca;
            y = (cb >= 'a' && cb <= 'z') ? cb - 0x20 : cb;
        } else {
            x = upperCaseLetter(decodeForOrder(a, i));
            y = upperCaseLetter(decodeForOrder(b, j));
        }
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    // One text is a prefix of the other here, and the shorter sorts first.
    if (i < a.size()) {
        return 1;
    }
    if (j < b.size()) {
        return -1;
    }
    return 0;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;  // folding keeps the byte length of every letter
    }
    return a == b || foldCase(a) == foldCase(b);
}

// The result points into the caller's text and must not outlive it.
std::string_view trimView(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && isBlank(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

std::string trim(std::string_view text) {
    return std::string(trimView(text));
}

// Unlike trim, this leaves vertical tabs and form feeds in place.
std::string_view trimLineBlanks(std::string_view text) {
    return trimAnyOf(text, " \t\r\n");
}

std::string_view trimAnyOf(std::string_view text, std::string_view blanks) {
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    // Can't be npos, since a character to keep was found above.
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string asciiUpper(std::string text) {
    for (char& c : text) {
        c = asciiUpper(c);
    }
    return text;
}

// An empty text counts as ASCII.
bool isAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// Accented letters must match byte for byte: "Č" and "č" differ here but are equal to
// equalsIgnoreCase.
bool equalsAsciiNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiUpper(a[i]) != asciiUpper(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace velorin
