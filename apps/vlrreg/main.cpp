// vlrreg: the central's shop registry from the command line.
#include <iostream>
#include <string>
#include <vector>

#include "central/registry/RegistryCommand.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return velorin::central::RunRegistryCommand(arguments, std::cout, std::cerr);
}
