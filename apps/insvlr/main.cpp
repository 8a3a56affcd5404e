// insvlr: the installer (choose the module and the Money folder, run the
// module's setup program).
#include <QApplication>

#include "common/forms/CzechQtTexts.h"
#include "installer/forms/InstallerProgram.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    velorin::LoadCzechQtTexts();
    return velorin::installer::RunInstallerProgram(
        QCoreApplication::applicationDirPath().toStdString());
}
