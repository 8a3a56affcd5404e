// The installer's main window: what to read first, the choice of the module
// to install, and the run of that module's setup program after the Money
// folder is confirmed and recorded in "insvlr.ini".
#pragma once

#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/ui/Outcome.h"
#include "installer/ModuleFiles.h"

class QLabel;
class QPushButton;

namespace velorin {
class Dialogs;
class LinkLabel;
}  // namespace velorin

namespace velorin::installer {

class TfrmSlozkaMoney;

struct InstallerEnvironment {
    std::filesystem::path installerFolder;
    std::vector<std::filesystem::path> searchRoots;  // where Money's setup file is looked for
    Dialogs* dialogs = nullptr;                      // nullptr: the process-wide dialogs
    // Starts the program and waits for its end; false when it cannot start.
    std::function<bool(const std::string& program)> runAndWait;
    // Prepares the folder dialog before it is shown (tests script it here).
    std::function<void(TfrmSlozkaMoney&)> prepareFolderDialog;
    // Ends the program.
    std::function<void()> endProgram;
};

class TfrmMain : public QWidget {
    Q_OBJECT
  public:
    explicit TfrmMain(InstallerEnvironment environment, QWidget* parent = nullptr);

    QLabel* imgBanner;
    QLabel* lblUvod;
    LinkLabel* lblInformace;
    LinkLabel* lblInsCentrala;
    LinkLabel* lblInsProdejna;
    QLabel* lblPodminky;
    QPushButton* btnUkoncit;

    // The Money folder confirmed by the user (with a trailing separator), or "".
    std::string AskMoneyFolder();
    Outcome WriteInstallerIni(const std::string& moneyFolder);
    void InstallModule(Module module);

    // The help page of the installation set.
    std::filesystem::path helpTopic() const;

  public slots:
    void lblInformaceClick();
    void lblInsCentralaClick();
    void lblInsProdejnaClick();
    void btnUkoncitClick();

  private:
    Dialogs& dialogs() const;

    InstallerEnvironment environment_;
};

// "Instalace - Build " + "MAIN"/"BUILD" of the "build" file in the folder.
QString InstallerCaption(const std::filesystem::path& installerFolder);

}  // namespace velorin::installer
