// velsetp: the setup program of the shop module [Prodejna].
#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "installer/forms/SetupProgram.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    QApplication app(argc, argv);
    return velorin::installer::RunSetupProgram(velorin::installer::Module::Shop,
                                               QCoreApplication::applicationDirPath().toStdString(),
                                               arguments);
}
