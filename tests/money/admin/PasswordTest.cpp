// The stored form of user passwords.
#include <gtest/gtest.h>

#include "accounting/MoneyPassword.h"
#include "common/text/Codec.h"

namespace {

TEST(MoneyPassword, KnownStoredForms) {
    struct Case {
        const char* typed;
        const char* stored;
    };
    const Case cases[] = {
        {"", ""},
        // 'a' ^ 0x5A, 'b' ^ 0x5B, 'c' ^ 0x5C
        {"abc", ";9?"},
        // 'á' is 0xE1 in windows-1250: 0xE1 ^ 0x5A = 0xBB, "»"
        {"á", "»"},
        // The key keeps growing past the first characters: '1' ^ (0x5A + 3) = 0x6C
        {"1111", "kjml"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(money::ScrambleMoneyPassword(c.typed), c.stored) << c.typed;
}

TEST(MoneyPassword, ByteScrambleIsItsOwnInverseOverEveryByteAndLongTexts) {
    std::string bytes;
    for (int i = 0; i < 600; ++i) bytes += static_cast<char>(i % 256);  // key wraps past 255
    const std::string scrambled = money::ScrambleMoneyPasswordBytes(bytes);
    EXPECT_NE(scrambled, bytes);
    EXPECT_EQ(money::ScrambleMoneyPasswordBytes(scrambled), bytes);
}

TEST(MoneyPassword, PasswordsRoundTripThroughTheStoredText) {
    for (const char* typed : {"heslo", "tajné heslo 123", "ABC xyz 0"}) {
        const std::string stored = money::ScrambleMoneyPassword(typed);
        const std::string back =
            velorin::fromWin1250(money::ScrambleMoneyPasswordBytes(velorin::toWin1250(stored)));
        EXPECT_EQ(back, typed);
    }
}

TEST(MoneyPassword, ByteWithoutWindows1250FormBecomesQuestionMark) {
    // Longer Czech passwords meet such bytes too; their stored text cannot be
    // turned back into the password, only compared.
    const std::string stored = money::ScrambleMoneyPassword("Žluťoučký kůň");
    EXPECT_NE(stored.find('?'), std::string::npos);
    // 'Ű' (0xDB) ^ 0x5A = 0x81, undefined in windows-1250; 'e' ^ 0x5A = '?'.
    // Both passwords therefore share one stored form, as in a text field.
    EXPECT_EQ(money::ScrambleMoneyPassword("Ű"), "?");
    EXPECT_EQ(money::ScrambleMoneyPassword("e"), "?");
}

}  // namespace
