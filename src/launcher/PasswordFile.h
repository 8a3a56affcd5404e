// The password for a scheduled run, read from a file instead of the command
// line (where every local user can see it). The file must be readable by its
// owner only; its first line is the password (UTF-8, line end removed).
#pragma once

#include <optional>
#include <string>

namespace velorin::launcher {

struct PasswordFileResult {
    std::optional<std::string> password;
    std::string error;  // the launcher's message when there is no password
};

PasswordFileResult ReadPasswordFile(const std::string& path);

// Files larger than this are no password files.
inline constexpr std::size_t kMaxPasswordFileSize = 4096;

}  // namespace velorin::launcher
