// Numbers on the console tools' command lines: the accepted forms, the range
// and the two usage texts (with and without a range).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/cli/NumberArgument.h"
#include "common/cli/UsageError.h"

namespace velorin {
namespace {

// The number, or the usage error's text.
std::string read(const std::string& text, std::optional<std::pair<int, int>> range) {
    // The presence of a range picks the overload: with one the option name and both bounds go in,
    // without one only the name. That is why the expected errors begin with "--lines" in one group
    // of cases and "store" in the other.
    try {
        return std::to_string(range
                                  ? readNumberArgument(text, "--lines", range->first, range->second)
                                  : readNumberArgument(text, "store"));
    } catch (const UsageError& error) {
        // The prefix keeps a refusal apart from a number, since both come back in the same string.
        return std::string("error: ") + error.what();
    }
}

TEST(NumberArgument, ReadsWholeNumbersInRange) {
    const std::pair<int, int> lines = {1, 1000};
    const std::pair<int, int> seed = {0, 2147483647};
    // Outer blanks and one leading plus are accepted, so " +12\t" reads as 12, while "1 2" and
    // "+-7" are refused. The upper bound of seed is the largest int: 2147483648 is one past it and
    // must end in the range error, not wrap round to a negative number.
    const struct {
        std::string text;
        std::optional<std::pair<int, int>> range;
        std::string expected;
    } cases[] = {
        {" +12\t", lines, "12"},
        {"1", lines, "1"},
        {"1000", lines, "1000"},
        {"0", lines, "error: --lines must be a number from 1 to 1000"},
        {"1001", lines, "error: --lines must be a number from 1 to 1000"},
        {"2147483647", seed, "2147483647"},
        {"2147483648", seed, "error: --lines must be a number from 0 to 2147483647"},
        {"99999999999999999999", seed, "error: --lines must be a number from 0 to 2147483647"},
        {"12abc", lines, "error: --lines must be a number from 1 to 1000"},
        {"1 2", lines, "error: --lines must be a number from 1 to 1000"},
        {"", lines, "error: --lines must be a number from 1 to 1000"},
        {"-7", std::nullopt, "-7"},
        {"+-7", std::nullopt, "error: store is not a number: +-7"},
        {"+", std::nullopt, "error: store is not a number: +"},
        {"0x10", std::nullopt, "error: store is not a number: 0x10"},
        {"2147483648", std::nullopt, "error: store is not a number: 2147483648"},
        {"-2147483648", std::nullopt, "-2147483648"},
    };
    for (const auto& c : cases) {
        // The quotes make blanks and the empty text visible in a failure message.
        EXPECT_EQ(read(c.text, c.range), c.expected) << "\"" << c.text << "\"";
    }
}

}  // namespace
}  // namespace velorin
