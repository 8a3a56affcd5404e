// velsetc: the setup program of the central module [Skladová centrála].
#include "installer/forms/SetupProgram.h"

int main(int argc, char** argv) {
    return velorin::installer::SetupMain(velorin::installer::Module::Central, argc, argv);
}
