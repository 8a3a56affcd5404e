/*
 * Runs a launcher from process start to exit status. The forms, the log and one shared context are
 * created first, the start-up fills the context through callbacks that open the dialogs, and only
 * then does the main window appear with its actions attached. The event loop runs until the window
 * closes, and the status collected by startBridge becomes the result. Both ways out pass through
 * `finish`, so failure lines and the run history are handled in one place.
 */
#include "launcher/forms/LauncherProgram.h"

#include <QApplication>
#include <QLineEdit>
#include <iostream>

#include "common/context/AccountingYears.h"
#include "common/forms/ApplicationTitle.h"
#include "common/forms/Dialogs.h"
#include "common/forms/HeadlessPlatform.h"
#include "common/forms/HelpPages.h"
#include "common/forms/TfrmWorking.h"
#include "common/forms/WidgetUserInterface.h"
#include "common/platform/CommonDocuments.h"
#include "common/text/DateNumbers.h"
#include "common/text/DateTimeFormat.h"
#include "common/ui/ExitStatus.h"
#include "common/ui/RunHistory.h"
#include "launcher/LauncherStartup.h"
#include "launcher/ShopMarking.h"
#include "launcher/forms/TfrmGetAgenda.h"
#include "launcher/forms/TfrmHeslo.h"
#include "launcher/forms/TfrmMain.h"

namespace velorin::launcher {

int RunLauncherProgram(LauncherKind kind, const std::string& programFolder,
                       const std::vector<std::string>& arguments,
                       const LauncherServices& services) {
    setApplicationTitle(QString::fromUtf8(kind == LauncherKind::Shop ? kShopTitle : kCentralTitle));
    const RegionalFormats formats = RegionalFormats::system().withNormalisedDateSeparator();

    // A caller may supply its own Dialogs; every modal dialog opened here goes through this
    // reference.
    Dialogs& dialogs = services.dialogs != nullptr ? *services.dialogs : defaultDialogs();
    TfrmMain frmMain(kind);
    TfrmWorking working;
    TfrmHeslo frmHeslo(&frmMain);
    TfrmGetAgenda frmGetAgenda(&frmMain);
    WidgetUserInterface ui(&frmMain, &working, &dialogs);
    ui.setSuccessText(QStringLiteral("OK"));
    Reporter reporter("", ui);
    LauncherLog log(reporter);
    LauncherContext context;
    // The end of every run: the failures of a parametric one on standard
    // error, and the log's copy in the history of runs, unless an
    // interactive start left the bridge running (it keeps its own).
    bool bridgeLeftRunning = false;
    auto finish = [&](int status) {
        WriteFailureLines(std::cerr, QCoreApplication::applicationName().toStdString(), reporter,
                          status);
        if (!bridgeLeftRunning) {
            static_cast<void>(KeepRunLog(reporter.logFile(), reporter.runStart(), status));
        }
        return status;
    };

    working.ShowWorking(true, "Inicializace programu\rčekejte prosím...", false);

    // The context is captured by reference because its data root is still empty at this point; the
    // value is read when the user clicks, after the start-up has filled it. The outcome can be
    // dropped since MarkAsShop shows its own boxes.
    frmGetAgenda.markAsShop = [&](const std::string& agendaFolder) {
        static_cast<void>(MarkAsShop(agendaFolder, context.dataRoot, log));
    };
    LauncherEnvironment environment;
    environment.kind = kind;
    environment.programFolder = programFolder;
    environment.commonDocumentsFolder = CommonDocumentsFolder();
    // Taken once: the bridge later receives this same date, even if the launcher stays open past
    // midnight, whereas `now` below reads the clock at each call.
    environment.today = DateNumbers::today();
    environment.now = [&formats] { return DateTimeToStr(DateNumbers::now(), formats); };
    environment.askPassword = [&]() -> std::optional<std::string> {
        // The "please wait" window is taken down before the dialog opens, and the field is cleared
        // so that an earlier entry does not reappear.
        working.ShowWorking(false, "", false);
        frmHeslo.edtHeslo->clear();
        if (dialogs.runModal(frmHeslo) != QDialog::Accepted) {
            return std::nullopt;
        }
        return frmHeslo.edtHeslo->text().toStdString();
    };
    environment.chooseAgenda = [&](LauncherContext& current) {
        working.ShowWorking(false, "", false);
        return ChooseAgenda(frmGetAgenda, dialogs, current);
    };

    const LauncherCommandLine commandLine(arguments);
    LauncherStartup startup(log);
    // A failed start-up never shows the main window or enters the event loop; it returns
    // kLauncherFailed at once.
    if (failed(startup.Run(environment, commandLine, context))) {
        working.ShowWorking(false, "", false);
        return finish(kLauncherFailed);
    }
    ui.setLogFile(QString::fromStdString(context.logFile));

    int exitStatus = 0;
    // These callbacks hold references to locals of this function, which is sound because the event
    // loop that triggers them ends before the function returns.
    frmMain.startBridge = [&] {
        if (context.parametric) {
            // The bridge writes the same log; its copy waits for this
            // launcher's end and status.
            qputenv(kLauncherKeepsHistoryVariable, "1");
        }
        const BridgeOutcome outcome = StartBridge(
            context, commandLine, DateToStr(environment.today, formats), services.runner, log);
        // An interactive launcher hands over and closes once the bridge has started. If the start
        // failed, the window stays open so the user can try again, and the exit status remains 0.
        if (!context.parametric) {
            if (outcome.started) {
                bridgeLeftRunning = true;
                frmMain.close();
            }
            return;
        }
        // A parametric run must end with a status for its caller: not started or ended without an
        // exit code gives kLauncherFailed, otherwise the bridge's own code is passed through, so 3
        // stays 3.
        if (!outcome.started) {
            exitStatus = kLauncherFailed;
        } else if (!outcome.exitCode) {
            log.Fail("CHYBA: modul byl neočekávaně ukončen.");
            exitStatus = kLauncherFailed;
        } else {
            exitStatus = *outcome.exitCode;
        }
        frmMain.close();
    };
    frmMain.changeAgenda = [&] {
        // The displayed names are derived from the folders, so they are recomputed after a
        // confirmed change; a cancelled dialog leaves the window's names alone.
        if (ChooseAgenda(frmGetAgenda, dialogs, context)) {
            context.agendaName = AgendaDisplayName(context.agendaFolder);
            context.yearName = YearDisplayName(context.yearFolder);
            frmMain.ShowNames(context.agendaName, context.yearName);
        }
    };
    frmMain.openHelp = [&] {
        static_cast<void>(OpenHelpTopic(dialogs, &frmMain, context.helpFile, "pgMain.htm"));
    };

    working.ShowWorking(false, "", false);
    frmMain.setParametric(context.parametric);
    frmMain.ShowNames(context.agendaName, context.yearName);
    frmMain.show();
    // Only a parametric run starts the timer; an interactive one waits for the user.
    if (context.parametric) {
        frmMain.StartTimer();
    }
    // The event loop's own return value is ignored; the result is the exitStatus that startBridge
    // may have set.
    QApplication::exec();
    return finish(exitStatus);
}

int LauncherMain(LauncherKind kind, int argc, char** argv) {
    // The central launcher runs only unattended; without arguments it just
    // says so, also without a display.
    const bool parametric = argc > 1;
    // Must come before QApplication is constructed, because Qt chooses its display platform there.
    // The program name counts as an argument, so argc is 1 when none were given.
    if (parametric || kind == LauncherKind::Central) {
        PrepareUnattendedRun();
    }
    QApplication app(argc, argv);
    const std::vector<std::string> arguments = SettleProgramApplication(argc, argv);
    // applicationDirPath needs the QApplication created above, so the program folder cannot be
    // determined earlier.
    return RunLauncherProgram(kind, QCoreApplication::applicationDirPath().toStdString(),
                              arguments);
}

}  // namespace velorin::launcher
