// insvlr: the installer (choose the module and the Money folder, run the
// module's setup program).
#include <QApplication>

#include "installer/forms/InstallerProgram.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return velorin::installer::RunInstallerProgram(
        QCoreApplication::applicationDirPath().toStdString());
}
