/*
 * Matches file names against wildcard patterns. Name and pattern are both turned from UTF-8 into
 * lower-case code points and then compared by one loop, so letter case and the byte length of a
 * letter play no part. The whole name must fit, not just a part of it.
 */
#include "central/FilePattern.h"

#include "common/text/TextCase.h"

namespace velorin::central {

namespace {

// Code points, so that "?" stands for one letter also where it is "č".
std::u32string codePoints(const std::string& utf8) {
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        int length = 1;
        char32_t cp = byte;
        // The lead byte gives the sequence length and the top bits. "č" is C4 8D: C4 leaves 4, and
        // 4 * 64 + 0x0D gives U+010D.
        if (byte >= 0xF0) {
            length = 4;
            cp = byte & 0x07u;
        } else if (byte >= 0xE0) {
            length = 3;
            cp = byte & 0x0Fu;
        } else if (byte >= 0xC0) {
            length = 2;
            cp = byte & 0x1Fu;
        }
        // The size test keeps a sequence cut off at the end of the text from being read past it.
        for (int k = 1; k < length && i + static_cast<std::size_t>(k) < utf8.size(); ++k) {
            cp = (cp << 6) |
                 (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3Fu);
        }
        out += lowerCaseLetter(cp);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

// Greedy matching with one backtrack point: linear in practice, never
// exponential however many "*" a pattern holds.
bool matches(const std::u32string& name, const std::u32string& pattern) {
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starAt = std::u32string::npos;
    std::size_t resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == U'*') {
            starAt = p++;
            resumeAt = n;
        } else if (starAt != std::u32string::npos) {
            // The last "*" takes one more character and matching resumes behind it. For "aab"
            // against "*ab", "a" fits, the second "a" fails against "b", so the star takes the
            // first "a" and "ab" then fits.
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    // Stars left over match empty text, so "a*" takes "a".
    while (p < pattern.size() && pattern[p] == U'*') {
        ++p;
    }
    return p == pattern.size();
}

}  // namespace

bool MatchesFilePattern(const std::string& name, const std::string& pattern) {
    return matches(codePoints(name), codePoints(pattern));
}

bool HasWildcard(const std::string& name) {
    return name.find_first_of("*?") != std::string::npos;
}

}  // namespace velorin::central
