// The windows-1250 codec against glibc's iconv, byte by byte and character by character.
#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>

#include "common/text/Codec.h"

namespace {

// iconv's conversion, nullopt when iconv refuses the input.
std::optional<std::string> viaIconv(const char* to, const char* from, const std::string& input) {
    iconv_t cd = iconv_open(to, from);
    // iconv_open reports failure as -1 cast to the handle type, not as null. ADD_FAILURE marks the
    // test as failed but lets it run on.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "iconv cannot convert " << from << " to " << to;
        return std::nullopt;
    }
    std::string in = input;
    // Four bytes for each input byte plus eight spare: a single byte gets 12, while a windows-1250
    // character needs at most three in UTF-8. A full buffer would otherwise pass for refused
    // input.
    std::string out(input.size() * 4 + 8, '\0');
    char* inPtr = in.data();
    size_t inLeft = in.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1) || inLeft != 0) {
        return std::nullopt;
    }
    // iconv lowers outLeft by what it wrote. For byte 0xE8 it goes from 12 to 10, so the string is
    // cut to the two bytes of "č".
    out.resize(out.size() - outLeft);
    return out;
}

// Builds the bytes by hand, so the input does not depend on the codec under test. U+010D gives
// 0xC0 | 4 = 0xC4, then 0x80 | 0x0D = 0x8D. Surrogates are not refused here; the caller has to
// skip them.
std::string utf8Of(char32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

TEST(Codec, EveryByteDecodesAsIconvDecodesIt) {
    // The counter is an int because a one-byte type could never reach 256 and end the loop.
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const auto expected = viaIconv("UTF-8", "WINDOWS-1250", byte);
        EXPECT_EQ(velorin::fromWin1250(byte), expected.value_or("?")) << "byte " << b;
    }
}

TEST(Codec, EveryBmpCharacterEncodesAsIconvEncodesIt) {
    for (char32_t cp = 1; cp < 0x10000; ++cp) {
        // Surrogates have no valid UTF-8 form, so there is no character to compare.
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            continue;
        }
        const std::string utf8 = utf8Of(cp);
        const auto expected = viaIconv("WINDOWS-1250", "UTF-8", utf8);
        // ASSERT stops at the first difference; a broken table could otherwise print tens of
        // thousands of failures.
        ASSERT_EQ(velorin::toWin1250(utf8), expected.value_or("?"))
            << "U+" << std::hex << static_cast<unsigned>(cp);
    }
}

TEST(Codec, CzechLettersRoundTrip) {
    const std::string czech =
        "Příliš žluťoučký kůň úpěl ďábelské ódy. PŘÍLIŠ ŽLUŤOUČKÝ KŮŇ ÚPĚL ĎÁBELSKÉ ÓDY. "
        "áčďéěíňóřšťúůýž ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ";
    const std::string bytes = velorin::toWin1250(czech);
    EXPECT_EQ(bytes.find('?'), std::string::npos);
    EXPECT_EQ(bytes.size(), 80u + 31u);  // one byte per character
    EXPECT_EQ(velorin::fromWin1250(bytes), czech);
}

// ASCII is passed on eight bytes at a time: a letter at any place of a long
// text, before, inside or after such a run, converts as it does alone.
TEST(Codec, ALetterAnywhereInALongTextConvertsAsAlone) {
    // Twenty places cover two full runs of eight, 0 to 7 and 8 to 15, and the four bytes left
    // over.
    for (std::size_t at = 0; at < 20; ++at) {
        std::string text(20, 'a');
        std::string utf8 = text;
        text[at] = '\xE8';  // č
        utf8.replace(at, 1, "č");
        EXPECT_EQ(velorin::fromWin1250(text), utf8) << at;
        EXPECT_EQ(velorin::toWin1250(utf8), text) << at;
    }
}

TEST(Codec, UnmappableAndInvalidInputBecomesQuestionMarks) {
    EXPECT_EQ(velorin::toWin1250("€"), "\x80");
    EXPECT_EQ(velorin::toWin1250("a中b"), "a?b");
    EXPECT_EQ(velorin::toWin1250("x😀y"), "x?y");
    // Truncated sequence, stray continuation byte, overlong "/" and a surrogate.
    EXPECT_EQ(velorin::toWin1250("\xC5"), "?");
    EXPECT_EQ(velorin::toWin1250("\x80"), "?");
    EXPECT_EQ(velorin::toWin1250("\xC0\xAF"), "??");
    // Just the kind of output is fixed here, not how many question marks the three bytes give.
    EXPECT_EQ(velorin::toWin1250("\xED\xA0\x80").find_first_not_of('?'), std::string::npos);
}

}  // namespace
