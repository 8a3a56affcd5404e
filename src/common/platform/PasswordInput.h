// Passwords for command-line tools that must not take them only as an
// argument (which every local user sees): typed at the terminal without
// being shown, or read from a file that only its owner may read.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "common/ui/Outcome.h"

namespace velorin {

// Writes `prompt` to stderr and reads one line from standard input with the
// terminal's echo off; when standard input is no terminal, its first line.
// nullopt when the input ends before a line.
std::optional<std::string> readPasswordFromInput(const std::string& prompt);

// Why a password file gave no password.
enum class PasswordFileProblem {
    None,
    Missing,           // no such file, or not a regular file
    SharedWithOthers,  // its group or others have a permission on it
    Unreadable,
    TooLarge,  // more than kMaxPasswordFileSize bytes: no password file
    Empty,     // no byte at all (the password is then empty)
};

inline constexpr std::size_t kMaxPasswordFileSize = 4096;

struct PasswordFileContent {
    std::optional<std::string> password;  // set for None and Empty
    PasswordFileProblem problem = PasswordFileProblem::None;
};

// The first line of `file` (CR LF, LF or CR ended), read only when the file
// is a regular file of at most kMaxPasswordFileSize bytes that its owner
// alone may use (mode 600 or 400). Each tool words the problem itself.
PasswordFileContent readPasswordFile(const std::filesystem::path& file);

// readPasswordFile with the command-line tools' messages: the line in
// `password`, or Failed with the text to show.
OutcomeText readOwnerOnlyPasswordFile(const std::filesystem::path& file, std::string& password);

}  // namespace velorin
