// velsetc: the setup program of the central module [Skladová centrála].
#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "installer/forms/SetupProgram.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    QApplication app(argc, argv);
    return velorin::installer::RunSetupProgram(velorin::installer::Module::Central,
                                               QCoreApplication::applicationDirPath().toStdString(),
                                               arguments);
}
