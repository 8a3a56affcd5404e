// Passwords for command-line tools that must not take them only as an
// argument (which every local user sees): typed at the terminal without
// being shown, or read from a file that only its owner may read.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace velorin {

// Writes `prompt` to stderr and reads one line from standard input with the
// terminal's echo off; when standard input is no terminal, its first line.
// nullopt when the input ends before a line.
std::optional<std::string> readPasswordFromInput(const std::string& prompt);

// The first line of `file` (CR LF or LF ended). nullopt with `error` set when
// the file cannot be read or when its group or others have any permission on
// it (mode 600 or 400 is expected).
std::optional<std::string> readOwnerOnlyPasswordFile(const std::filesystem::path& file,
                                                     std::string& error);

}  // namespace velorin
