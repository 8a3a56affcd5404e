// `MoneyLogin`: signs the user in against the accounting system's user table
// `PRISTUP` the way the accounting system does before it starts a plug-in.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "launcher/LauncherContext.h"
#include "launcher/LauncherLog.h"

namespace velorin::launcher {

// Gives the typed password; nullopt when the user cancels (or the password
// could not be read, which the source has reported itself).
using PasswordSource = std::function<std::optional<std::string>()>;

// No users: success without a password. Otherwise every record whose stored
// password equals the scrambled one is a match and a later match overrides an
// earlier one: its default agenda and year (when "UseAgRok"), configuration
// and user name go into the context. Failed (reported) when the table cannot
// be opened, the source gives nothing, or no record matches.
Outcome MoneyLogin(LauncherContext& context, const PasswordSource& password, LauncherLog& log);

}  // namespace velorin::launcher
