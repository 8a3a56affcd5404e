/*
 * Runs one module's setup from start to exit status. SetupMain prepares Qt and passes the
 * program's own folder to RunSetupProgram, which reads the recorded target folder, asks for
 * consent, installs and reports. Unattended mode skips the question and sends messages to standard
 * output instead of dialogs.
 */
#include "installer/forms/SetupProgram.h"
#include "common/forms/CzechQtTexts.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "common/forms/ApplicationTitle.h"
#include "common/forms/Dialogs.h"
#include "common/forms/HeadlessPlatform.h"
#include "installer/InstallerIni.h"
#include "installer/ModuleInstall.h"

namespace velorin::installer {

namespace {

// Either the argument or the variable is enough; the variable counts only with the exact value
// "1".
bool unattended(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        if (argument == "--unattended") {
            return true;
        }
    }
    const char* variable = std::getenv("VELORIN_SETUP_UNATTENDED");
    return variable != nullptr && std::string(variable) == "1";
}

// Messages use "\r" as line break, which a terminal would take as a return to the line start, so
// each becomes "\n".
void print(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        if (c == '\r') {
            c = '\n';
        }
    }
    std::printf("%s\n", out.c_str());
    std::fflush(stdout);
}

}  // namespace

int RunSetupProgram(Module module, const std::filesystem::path& ownFolder,
                    const std::vector<std::string>& arguments) {
    const bool quiet = unattended(arguments);
    setApplicationTitle(QString::fromStdString("Instalace modulu " + ModuleName(module)));
    Dialogs& dialogs = defaultDialogs();
    auto tell = [&](const std::string& text, MessageBoxType type) {
        if (quiet) {
            print(text);
        } else {
            dialogs.showMessage(nullptr, displayText(text), type);
        }
    };

    const std::string moneyFolder = ReadInstallerIni(ownFolder);
    if (moneyFolder.empty()) {
        tell("V souboru " + (ownFolder / kInstallerIniName).string() +
                 " není zapsána složka programu Money S3.\rSpusťte instalaci programem insvlr.",
             MessageBoxType::Error);
        return 1;
    }
    // In quiet mode the short-circuit keeps the question from being asked; answering No gives the
    // same status 1 as a failure.
    if (!quiet && !dialogs.askYesNo(
                      nullptr,
                      displayText("Modul " + ModuleName(module) + " bude nainstalován do složky " +
                                  moneyFolder + ".\rPokračovat?"),
                      MessageBoxType::Question)) {
        return 1;
    }
    const InstallReport report = InstallModuleFiles(module, ownFolder, moneyFolder);
    tell(report.text(module, moneyFolder),
         report.ok ? MessageBoxType::Information : MessageBoxType::Error);
    return report.ok ? 0 : 1;
}

int SetupMain(Module module, int argc, char** argv) {
    // Copied before QApplication exists, because its constructor removes the arguments it
    // recognises from argc and argv.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (unattended(arguments)) {
        // The platform has to be chosen before QApplication is constructed, as the constructor
        // loads the platform plugin.
        UseOffscreenPlatformWithoutDisplay();
    }
    QApplication app(argc, argv);
    LoadCzechQtTexts();
    // applicationDirPath needs the application object, so the folder is asked for only here.
    return RunSetupProgram(module, QCoreApplication::applicationDirPath().toStdString(), arguments);
}

}  // namespace velorin::installer
