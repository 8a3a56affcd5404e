// vlrcrun: the central launcher.
#include "launcher/forms/LauncherProgram.h"

int main(int argc, char** argv) {
    return velorin::launcher::LauncherMain(velorin::launcher::LauncherKind::Central, argc, argv);
}
