// The main() of both bridges: an automatic run prepared before the
// application exists (it needs no display), the application with the
// platform settled and Qt's own texts in Czech, the arguments read, the
// user's password blanked on the command line, and the program run inside
// the guard that turns an escaping exception into exit status 1.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velorin {

// The bridge's own program: its folder and the arguments after its name.
using BridgeProgram =
    std::function<int(const std::string& programFolder, const std::vector<std::string>& arguments)>;

// Runs `program` as `name` ("vlrcen", "vlrprod") and returns its exit status.
int RunBridgeMain(std::string_view name, int argc, char** argv, const BridgeProgram& program);

}  // namespace velorin
