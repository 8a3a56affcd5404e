// The windows every bridge program sets up around its main form: the boxes,
// the working window with its "Přerušit", the windowed UserInterface with
// the protocol window's log file, and the Reporter over them; then the
// start-up environment, and the end of the run: the exit status a scheduler
// reads, the failure lines on standard error and the copy of the log kept in
// the history of runs.
#pragma once

#include <string>
#include <vector>

#include "bridge/BridgeStartup.h"
#include "common/forms/TfrmWorking.h"
#include "common/forms/WidgetUserInterface.h"
#include "common/text/RegionalFormats.h"
#include "common/ui/Reporter.h"

namespace velorin {

class BridgeWizard;
class Dialogs;

class BridgeWindows {
  public:
    BridgeWindows();

    // Boxes belong to the main form once it shows; its final page shows the
    // progress of headless work.
    void attach(BridgeWizard& mainForm);

    // The program folder and arguments with the desktop's shell and clock.
    StartupEnvironment environment(const std::string& programFolder,
                                   const std::vector<std::string>& arguments,
                                   const RegionalFormats& formats);

    // Ends the run: its exit status (ExitStatus.h), the error entries of a
    // failed automatic run on standard error, and the log's copy in "Logy"
    // (left to the launcher that started the bridge and waits for it).
    int finish(bool startupFailed);

    // After a successful start-up: the working window away, the main form
    // with its context shown, the events run until it closes, then finish().
    int run(BridgeWizard& mainForm);

    Dialogs& dialogs;
    TfrmWorking working;
    WidgetUserInterface ui;
    Reporter reporter;
};

}  // namespace velorin
