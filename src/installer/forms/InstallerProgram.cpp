/*
 * Fills an InstallerEnvironment with the real folder, search roots, program runner and quit
 * action, then hands it to the main window and runs the event loop.
 */
#include "installer/forms/InstallerProgram.h"

#include <QApplication>

#include "common/forms/ApplicationTitle.h"
#include "common/forms/TfrmWorking.h"
#include "installer/MoneySetupSearch.h"
#include "installer/RunAndWait.h"
#include "installer/forms/TfrmMain.h"

namespace velorin::installer {

// The caller must have created the QApplication already, because widgets are built here.
int RunInstallerProgram(const std::filesystem::path& installerFolder) {
    setApplicationTitle("Instalace");
    TfrmWorking working(TfrmWorking::Style::Installer);

    InstallerEnvironment environment;
    environment.installerFolder = installerFolder;
    environment.searchRoots = SearchRootsFromEnvironment();
    // Events are processed during the wait because exec() cannot do it while a click handler is
    // still running.
    environment.runAndWait = [](const std::string& program) {
        return RunAndWait(program, {}, [] { QApplication::processEvents(); });
    };
    environment.endProgram = [] { QApplication::quit(); };

    TfrmMain frmMain(environment);
    frmMain.show();
    return QApplication::exec();
}

}  // namespace velorin::installer
