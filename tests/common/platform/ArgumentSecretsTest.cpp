// The password of the parameter string disappears from the argument memory,
// whole arguments or split over several, and nothing else changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/platform/ArgumentSecrets.h"

namespace {

// Runs the hiding on a copy of `arguments` and gives them back as they then are.
std::vector<std::string> hidden(const std::vector<std::string>& arguments, int expectedCount) {
    // The hiding writes into the argument memory itself, so it works on a copy. The pointers below
    // lead into these strings, which must not be resized once their addresses are taken.
    std::vector<std::string> storage = arguments;
    // Stands for the program name at index 0. It is a string literal, so the hiding must never
    // write to it.
    std::vector<char*> argv = {const_cast<char*>("vlrcen")};
    for (std::string& a : storage) {
        argv.push_back(a.data());
    }
    EXPECT_EQ(velorin::hidePluginPassword(static_cast<int>(argv.size()), argv.data()),
              expectedCount);
    return storage;
}

}  // namespace

TEST(ArgumentSecrets, OverwritesThePasswordWhereverTheArgumentsSplitIt) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::vector<std::string> expected;
        int count;
    };
    // Each character of the value becomes one "x", so no length changes: "tajne" turns into five.
    // Where the value is split, "moje", "tajne" and "heslo" are masked separately and the markers
    // stay. An empty value still counts as one found, while a value without its closing marker
    // counts as none and is not touched.
    const Case cases[] = {
        {"one argument per item",
         {"?MAIN=/srv?MAIN", "?AKTHESLO=tajne?AKTHESLO", "?AKTJMENO=Novák?AKTJMENO"},
         {"?MAIN=/srv?MAIN", "?AKTHESLO=xxxxx?AKTHESLO", "?AKTJMENO=Novák?AKTJMENO"},
         1},
        {"the whole string in one argument",
         {"?MAIN=/srv?MAIN ?AKTHESLO=tajne?AKTHESLO ?AKTJMENO=N?AKTJMENO"},
         {"?MAIN=/srv?MAIN ?AKTHESLO=xxxxx?AKTHESLO ?AKTJMENO=N?AKTJMENO"},
         1},
        {"a password with blanks split over arguments",
         {"?AKTHESLO=moje", "tajne", "heslo?AKTHESLO"},
         {"?AKTHESLO=xxxx", "xxxxx", "xxxxx?AKTHESLO"},
         1},
        {"an empty password", {"?AKTHESLO=?AKTHESLO"}, {"?AKTHESLO=?AKTHESLO"}, 1},
        {"no password", {"?MAIN=/srv?MAIN"}, {"?MAIN=/srv?MAIN"}, 0},
        {"an unterminated value is left alone", {"?AKTHESLO=abc"}, {"?AKTHESLO=abc"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(hidden(c.arguments, c.count), c.expected);
    }
}

TEST(ArgumentSecrets, HidesAStretchOfTheJoinedArguments) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::size_t from;
        std::size_t length;
        std::vector<std::string> expected;
    };
    // `from` counts characters in the arguments joined by single blanks, without the program name.
    // In "/pmoje tajne heslo /fmE" the stretch starts at 2 and covers 4 + 1 + 5 + 1 + 5 = 16
    // characters. The two blanks among them exist only in the joined text, so nothing is written
    // for them. A length beyond the end stops at the last character.
    const Case cases[] = {
        {"inside one argument", {"/aCEN /pheslo /fmE"}, 8, 5, {"/aCEN /pxxxxx /fmE"}},
        {"over arguments, the joining blanks stay",
         {"/pmoje", "tajne", "heslo", "/fmE"},
         2,
         16,
         {"/pxxxx", "xxxxx", "xxxxx", "/fmE"}},
        {"nothing", {"/p /fmE"}, 2, 0, {"/p /fmE"}},
        {"past the end is left out", {"/pab"}, 2, 10, {"/pxx"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> storage = c.arguments;
        // Takes index 0 as the program name does, so `from` starts counting at the argument after
        // it.
        std::vector<char*> argv = {const_cast<char*>("mons3")};
        for (std::string& a : storage) {
            argv.push_back(a.data());
        }
        velorin::hideJoinedArgumentText(static_cast<int>(argv.size()), argv.data(), c.from,
                                        c.length);
        EXPECT_EQ(storage, c.expected);
    }
}
