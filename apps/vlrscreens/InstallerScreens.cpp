/*
 * Lists the installer's main window and its Money folder dialog, each built only when its function
 * is called.
 */
#include "InstallerScreens.h"

#include <QCoreApplication>
#include <QLineEdit>

#include "common/forms/Dialogs.h"
#include "installer/forms/TfrmMain.h"
#include "installer/forms/TfrmSlozkaMoney.h"

using namespace velorin;
using namespace velorin::installer;

std::vector<Screen> installerScreens() {
    return {
        {"instalace",
         [] {
             InstallerEnvironment environment;
             // Read inside the function, not while the list is made, because applicationDirPath
             // needs an existing application object.
             environment.installerFolder = QCoreApplication::applicationDirPath().toStdString();
             return std::unique_ptr<QWidget>(std::make_unique<TfrmMain>(environment));
         }},
        {"instalace-slozka-money",
         [] {
             auto frm = std::make_unique<TfrmSlozkaMoney>(defaultDialogs());
             frm->edtSlozkaMoney->setText(QStringLiteral("/opt/Money S3/"));
             return std::unique_ptr<QWidget>(std::move(frm));
         }},
    };
}
