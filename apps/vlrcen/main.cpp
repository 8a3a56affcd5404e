// vlrcen: the central bridge.
#include "bridge/forms/BridgeMain.h"
#include "central/forms/CentralProgram.h"

// RunCentralProgram is passed uncalled; RunBridgeMain's result becomes the exit code.
int main(int argc, char** argv) {
    return velorin::RunBridgeMain("vlrcen", argc, argv, velorin::central::RunCentralProgram);
}
