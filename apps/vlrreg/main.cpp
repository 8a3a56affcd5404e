// vlrreg: the central's shop registry from the command line.
#include <iostream>
#include <string>
#include <vector>

#include "central/registry/RegistryCommand.h"
#include "common/platform/ProgramGuard.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return velorin::runGuarded("vlrreg", 1, [&] {
        return velorin::central::RunRegistryCommand(arguments, std::cout, std::cerr);
    });
}
