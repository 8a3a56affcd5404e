// The password for a scheduled run, read from a file instead of the command
// line (where every local user can see it): the shared owner-only password
// file reader, with the launcher's messages.
#pragma once

#include <optional>
#include <string>

namespace velorin::launcher {

struct PasswordFileResult {
    std::optional<std::string> password;
    std::string error;  // the launcher's message when there is no password
};

PasswordFileResult ReadPasswordFile(const std::string& path);

}  // namespace velorin::launcher
