/*
 * Overwrites parts of argv in place, using positions in a joined copy of the arguments to find
 * them. Both functions build that copy first, then write through its table of pointers into argv.
 * Each character is replaced by one 'x', so argument lengths do not change.
 */
#include "common/platform/ArgumentSecrets.h"

#include <cstring>
#include <string>
#include <vector>

namespace velorin {

namespace {

// The arguments joined by blanks, and for each character of that text where
// it lives in argv (nullptr for the blanks that join the arguments).
struct JoinedArguments {
    // `text` and `places` grow together, so index c means the same character in both. The program
    // name, argv[0], is left out.
    std::string text;
    std::vector<char*> places;

    JoinedArguments(int argc, char** argv) {
        for (int i = 1; i < argc; ++i) {
            if (i > 1) {
                text += ' ';
                places.push_back(nullptr);
            }
            const std::size_t length = std::strlen(argv[i]);
            text.append(argv[i], length);
            for (std::size_t c = 0; c < length; ++c) {
                places.push_back(argv[i] + c);
            }
        }
    }
};

}  // namespace

void hideJoinedArgumentText(int argc, char** argv, std::size_t from, std::size_t length) {
    const JoinedArguments joined(argc, argv);
    // Comparing c - from avoids the overflow that from + length could cause with a very large
    // length. A `from` past the end changes nothing.
    for (std::size_t c = from; c < joined.places.size() && c - from < length; ++c) {
        if (joined.places[c] != nullptr) {
            *joined.places[c] = 'x';
        }
    }
}

int hideArgumentValues(int argc, char** argv, std::string_view open, std::string_view close) {
    const JoinedArguments arguments(argc, argv);
    const std::string& joined = arguments.text;
    const std::vector<char*>& places = arguments.places;
    int hidden = 0;
    std::size_t from = 0;
    while (true) {
        const std::size_t start = joined.find(open, from);
        if (start == std::string::npos) {
            break;
        }
        const std::size_t valueStart = start + open.size();
        const std::size_t end = joined.find(close, valueStart);
        if (end == std::string::npos) {
            break;
        }
        // For "a?AKTHESLO=my" and "pw?AKTHESLO" the value covers 11 to 15; index 13 is the joining
        // blank and is skipped. An empty value is counted too.
        for (std::size_t c = valueStart; c < end; ++c) {
            if (places[c] != nullptr) {
                *places[c] = 'x';
            }
        }
        ++hidden;
        from = end + close.size();
    }
    return hidden;
}

}  // namespace velorin
