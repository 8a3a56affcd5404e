// Keeps a password given on the command line out of the process list: once
// the program has read its arguments, the value is overwritten in the memory
// the system shows as the process's command line (`ps`, /proc/PID/cmdline),
// as database clients do with their password switch.
#pragma once

#include <cstddef>
#include <string_view>

namespace velorin {

// Overwrites with 'x' every character of each value that stands between
// `open` and `close` in the arguments joined by blanks ("?AKTHESLO=" and
// "?AKTHESLO" in a plug-in parameter string, which may arrive split over
// several arguments). Call it after the arguments have been copied. Returns
// the number of values hidden.
int hideArgumentValues(int argc, char** argv, std::string_view open, std::string_view close);

// Overwrites with 'x' the characters from `from` to `from + length` of the
// arguments joined by blanks (the joining blanks are not in argv and stay),
// for a program that finds its secret by reading the joined text itself.
void hideJoinedArgumentText(int argc, char** argv, std::size_t from, std::size_t length);

// The user's password of the plug-in parameter string.
inline int hidePluginPassword(int argc, char** argv) {
    return hideArgumentValues(argc, argv, "?AKTHESLO=", "?AKTHESLO");
}

}  // namespace velorin
