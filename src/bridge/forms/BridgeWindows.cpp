#include "bridge/forms/BridgeWindows.h"

#include <QApplication>
#include <QCoreApplication>

#include <iostream>

#include "bridge/forms/BridgeWizard.h"
#include "common/forms/Dialogs.h"
#include "common/forms/HelpPages.h"
#include "common/forms/WindowBehaviour.h"
#include "common/text/DateNumbers.h"
#include "common/text/DateTimeFormat.h"
#include "common/ui/ExitStatus.h"
#include "common/ui/RunHistory.h"

namespace velorin {

BridgeWindows::BridgeWindows()
    : dialogs(defaultDialogs()), ui(nullptr, &working, &dialogs), reporter("", ui) {
    // The log is named part-way through start-up; a protocol shown before
    // or after that saves the log as it is named then.
    ui.setLogFileSource([this] { return QString::fromStdString(reporter.logFile().string()); });
    QObject::connect(&working, &TfrmWorking::interruptRequested,
                     [this] { reporter.setAbortFlag(true); });
}

void BridgeWindows::attach(BridgeWizard& mainForm) {
    ui.setParent(&mainForm);
    ui.setProgressHandler([&mainForm](const std::string& status, int position, int maximum) {
        mainForm.ShowProgress(status, position, maximum);
    });
}

StartupEnvironment BridgeWindows::environment(const std::string& programFolder,
                                              const std::vector<std::string>& arguments,
                                              const RegionalFormats& formats) {
    StartupEnvironment environment;
    environment.programFolder = programFolder;
    environment.arguments = arguments;
    environment.formats = formats;
    // "insmon.html" of the missing-parameter box: a page of the help.
    environment.openInShell = [this](const std::string& path) {
        static_cast<void>(OpenHelpPage(dialogs, nullptr, path));
    };
    environment.now = [formats] { return DateTimeToStr(DateNumbers::now(), formats); };
    return environment;
}

int BridgeWindows::run(BridgeWizard& mainForm) {
    working.ShowWorking(false, "", false);
    mainForm.ShowContext();
    installWindowBehaviour(&mainForm);
    mainForm.show();
    QApplication::exec();
    return finish(false);
}

int BridgeWindows::finish(bool startupFailed) {
    const int status = RunExitStatus(reporter, startupFailed);
    WriteFailureLines(std::cerr, QCoreApplication::applicationName().toStdString(), reporter,
                      status);
    if (qEnvironmentVariableIsEmpty(kLauncherKeepsHistoryVariable)) {
        static_cast<void>(KeepRunLog(reporter.logFile(), reporter.runStart(), status));
    }
    return status;
}

}  // namespace velorin
