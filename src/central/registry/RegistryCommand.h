// vlrreg: the shop registry from the command line, over the same card logic,
// checks and messages as the card dialog. Signs in like the bridge.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace velorin::central {

// Exit codes: 0 done, 1 refused or failed (the reason on `err`), 2 wrong usage.
int RunRegistryCommand(const std::vector<std::string>& arguments, std::ostream& out,
                       std::ostream& err);

// The usage text.
std::string RegistryCommandUsage();

}  // namespace velorin::central
