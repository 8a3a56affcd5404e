#include "common/text/Codec.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace velorin {

namespace {

// Upper half of windows-1250 (0x80..0xFF) as Unicode code points; 0 marks the
// five undefined bytes. A fixed table keeps the codec independent of the
// iconv modules installed on a machine and makes it trivially fast.
constexpr std::array<char32_t, 128> kUpperHalf = {
    0x20AC, 0,      0x201A, 0,      0x201E, 0x2026, 0x2020, 0x2021, 0,      0x2030, 0x0160, 0x2039,
    0x015A, 0x0164, 0x017D, 0x0179, 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0,      0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141,
    0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB,
    0x013D, 0x02DD, 0x013E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3,
    0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB,
    0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

const std::unordered_map<char32_t, char>& encodeTable() {
    static const std::unordered_map<char32_t, char> table = [] {
        std::unordered_map<char32_t, char> t;
        for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
            if (kUpperHalf[i] != 0) {
                t.emplace(kUpperHalf[i], static_cast<char>(0x80 + i));
            }
        }
        return t;
    }();
    return table;
}

// The UTF-8 form of a character of the upper half ('?' for an undefined byte).
std::size_t utf8Size(char32_t cp) {
    return cp == 0 ? 1 : cp < 0x800 ? 2 : 3;
}

char* putUtf8(char* out, char32_t cp) {
    if (cp == 0) {
        *out++ = '?';
    } else if (cp < 0x800) {
        *out++ = static_cast<char>(0xC0 | (cp >> 6));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out++ = static_cast<char>(0xE0 | (cp >> 12));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

// Decodes one UTF-8 sequence at `pos`; returns false for an invalid one and
// then advances by one byte only.
bool decodeUtf8(std::string_view s, std::size_t& pos, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[pos]);
    int length = 0;
    if (b0 < 0x80) {
        cp = b0;
        ++pos;
        return true;
    } else if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        cp = b0 & 0x07;
    } else {
        ++pos;
        return false;
    }
    if (pos + length > s.size()) {
        ++pos;
        return false;
    }
    for (int i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return false;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms (a "/" hidden in two bytes), surrogates and values
    // beyond Unicode are not characters.
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
        ++pos;
        return false;
    }
    pos += length;
    return true;
}

// How many bytes at the start of `bytes` are ASCII: eight at a time.
std::size_t asciiPrefix(std::string_view bytes) {
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + i, sizeof word);
        if ((word & 0x8080808080808080ULL) != 0) {
            break;
        }
    }
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) {
        ++i;
    }
    return i;
}

}  // namespace

std::string toWin1250(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    appendWin1250(out, utf8);
    return out;
}

void appendWin1250(std::string& out, std::string_view utf8) {
    const auto& table = encodeTable();
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // ASCII stays as it is: copied a run at a time.
        const std::size_t ascii = pos + asciiPrefix(utf8.substr(pos));
        out.append(utf8.data() + pos, ascii - pos);
        pos = ascii;
        if (pos == utf8.size())
            break;
        char32_t cp = 0;
        if (!decodeUtf8(utf8, pos, cp)) {
            out += '?';
        } else if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (auto it = table.find(cp); it != table.end()) {
            out += it->second;
        } else {
            out += '?';
        }
    }
}

std::size_t utf8LengthOfWin1250(std::string_view bytes) {
    std::size_t length = bytes.size();
    for (const char c : bytes) {
        if (const auto b = static_cast<unsigned char>(c); b >= 0x80) {
            length += utf8Size(kUpperHalf[b - 0x80]) - 1;
        }
    }
    return length;
}

char* fromWin1250(std::string_view bytes, char* out) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        // ASCII stays as it is: copied a run at a time.
        const std::size_t ascii = i + asciiPrefix(bytes.substr(i));
        std::memcpy(out, bytes.data() + i, ascii - i);
        out += ascii - i;
        if (ascii == bytes.size())
            break;
        out = putUtf8(out, kUpperHalf[static_cast<unsigned char>(bytes[ascii]) - 0x80]);
        i = ascii + 1;
    }
    return out;
}

std::string fromWin1250(std::string_view bytes) {
    std::string out(utf8LengthOfWin1250(bytes), '\0');
    fromWin1250(bytes, out.data());
    return out;
}

}  // namespace velorin
