// vlrprod: the shop bridge.
#include "bridge/forms/BridgeMain.h"
#include "shop/forms/ShopProgram.h"

// RunShopProgram is passed uncalled; RunBridgeMain supplies the exit code.
int main(int argc, char** argv) {
    return velorin::RunBridgeMain("vlrprod", argc, argv, velorin::shop::RunShopProgram);
}
