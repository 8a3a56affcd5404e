// The console tools' option parser over a table of command lines: what each
// gives (positional arguments, every value, every switch) or the usage error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/cli/CommandLine.h"
#include "common/cli/UsageError.h"

namespace velorin {
namespace {

const OptionTable kOptions = {.withValue = {"--year", "--name"}, .switches = {"--shop", "--yes"}};

// "DIR | --year=2024,2025 | --shop=no": the positional arguments, then each
// option given with all its values and each switch given with its setting.
std::string describe(const CommandLine& command) {
    std::string text;
    for (const auto& argument : command.positional) {
        text += (text.empty() ? "" : " ") + argument;
    }
    for (const auto& name : kOptions.withValue) {
        if (!command.value(name)) {
            continue;
        }
        const auto values = command.values(name);
        text += " | " + name + "=" + values.front();
        for (std::size_t i = 1; i < values.size(); ++i) {
            text += "," + values[i];
        }
    }
    for (const auto& name : kOptions.switches) {
        if (const auto on = command.flag(name)) {
            text += " | " + name + (*on ? "=yes" : "=no");
        }
    }
    return text;
}

std::string parse(const std::vector<std::string>& arguments) {
    try {
        return describe(parseCommandLine(arguments, kOptions));
    } catch (const UsageError& error) {
        return std::string("error: ") + error.what();
    }
}

TEST(CommandLine, ParsesOrRefusesEachCommandLine) {
    const struct {
        std::vector<std::string> arguments;
        std::string expected;
    } cases[] = {
        // Both spellings, in any order with positional arguments; every value
        // of a repeated option kept; "=" inside a value is the value's own.
        {{"DIR", "--year", "2024", "list", "--year=2025", "--name=a=b"},
         "DIR list | --year=2024,2025 | --name=a=b"},
        // An empty value, and a value that looks like an option.
        {{"--name=", "--year", "--shop"}, " | --year=--shop | --name="},
        // A single dash and a lone word are positional.
        {{"-", "-x"}, "- -x"},
        // Switches: bare is on; yes/no, 1/0, true/false in any case; the last one counts.
        {{"--shop=NO", "--yes=1"}, " | --shop=no | --yes=yes"},
        {{"--shop=false", "--shop"}, " | --shop=yes"},
        {{"--yes=True", "--yes=0"}, " | --yes=no"},
        {{"--shop=maybe"}, "error: --shop takes =yes or =no"},
        {{"--shop="}, "error: --shop takes =yes or =no"},
        // Unknown options are named as given; a switch takes no value after it.
        {{"--bogus"}, "error: unknown option --bogus"},
        {{"--bogus=1"}, "error: unknown option --bogus=1"},
        {{"--Year", "2024"}, "error: unknown option --Year"},
        {{"DIR", "--year"}, "error: --year needs a value"},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& argument : c.arguments) {
            line += argument + " ";
        }
        EXPECT_EQ(parse(c.arguments), c.expected) << line;
    }
}

TEST(CommandLine, RequiredValueAndTheOnlyPositionalNameWhatIsMissing) {
    const CommandLine command = parseCommandLine({"A", "B", "--year", "2024"}, kOptions);
    EXPECT_EQ(command.required("--year"), "2024");
    try {
        command.required("--name");
        FAIL() << "no error";
    } catch (const UsageError& error) {
        EXPECT_STREQ(error.what(), "missing --name");
    }
    try {
        command.onePositional("the program folder");
        FAIL() << "no error";
    } catch (const UsageError& error) {
        EXPECT_STREQ(error.what(), "expected the program folder");
    }
    EXPECT_EQ(parseCommandLine({"A"}, kOptions).onePositional("a folder"), "A");
}

}  // namespace
}  // namespace velorin
