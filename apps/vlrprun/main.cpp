// vlrprun: the shop launcher.
#include <QApplication>

#include <string>
#include <vector>

#include "launcher/forms/LauncherProgram.h"

// Starts the shop launcher with the program's folder and arguments. The offscreen choice must
// precede QApplication, which picks its platform plugin while it is being built.
int main(int argc, char** argv) {
    velorin::launcher::UseOffscreenPlatformWithoutDisplay(argc);
    QApplication app(argc, argv);
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    return velorin::launcher::RunLauncherProgram(
        velorin::launcher::LauncherKind::Shop, QCoreApplication::applicationDirPath().toStdString(),
        arguments);
}
