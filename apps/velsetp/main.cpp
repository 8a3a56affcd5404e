// velsetp: the setup program of the shop module [Prodejna].
#include "installer/forms/SetupProgram.h"

int main(int argc, char** argv) {
    return velorin::installer::SetupMain(velorin::installer::Module::Shop, argc, argv);
}
