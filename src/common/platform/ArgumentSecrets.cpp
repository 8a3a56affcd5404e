/*
 * Joins the arguments into one text, finds the marked values there and overwrites their characters
 * in argv itself. Searching the joined copy finds values and markers that are split over several
 * arguments.
 */
#include "common/platform/ArgumentSecrets.h"

#include <cstring>
#include <string>
#include <vector>

namespace velorin {

int hideArgumentValues(int argc, char** argv, std::string_view open, std::string_view close) {
    // The joined text, and for each of its characters where it lives in argv
    // (nullptr for the blanks that join the arguments).
    std::string joined;
    // Grows in step with joined, so an index found in the text is also the index of its address
    // here.
    std::vector<char*> places;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            joined += ' ';
            places.push_back(nullptr);
        }
        const std::size_t length = std::strlen(argv[i]);
        joined.append(argv[i], length);
        for (std::size_t c = 0; c < length; ++c) {
            places.push_back(argv[i] + c);
        }
    }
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
        // For "?AKTHESLO=ab" and "c?AKTHESLO" the value spans indexes 10 to 13. Index 12 is the
        // joining blank and is skipped, which leaves "xx" and "x" in argv.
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
