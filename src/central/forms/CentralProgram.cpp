/*
 * Builds the windows and the operations object on the stack, joins them through callbacks, runs
 * start-up and then hands control to the wizard's event loop. The context is created empty and
 * passed around by reference, so the objects built before start-up see the values that Initialise
 * puts in later. Start-up has to succeed before the run's temporary folder can be opened, and the
 * delivery services are set up after both because they read the settings file. The callbacks
 * capture locals by reference, which holds because the function stays in windows.run until the
 * wizard is done.
 */
#include "central/forms/CentralProgram.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>

#include "bridge/forms/BridgeWindows.h"
#include "bridge/run/RunTempFolder.h"
#include "central/CentralStartup.h"
#include "central/forms/ImportFileRequest.h"
#include "central/forms/TfrmMain.h"
#include "central/forms/card/ShopCardDialogActions.h"
#include "central/forms/print/ProtocolPrinting.h"
#include "central/operations/CentralBridgeOperations.h"
#include "central/registry/ServerFiles.h"
#include "common/forms/ApplicationTitle.h"
#include "common/forms/Dialogs.h"
#include "common/forms/TfrmFreeText.h"
#include "common/forms/TfrmWorking.h"
#include "common/forms/ftp/TfrmFtpModul.h"
#include "common/mail/CommandMailHandOver.h"

namespace velorin::central {

int RunCentralProgram(const std::string& programFolder, const std::vector<std::string>& arguments) {
    setApplicationTitle(kApplicationTitle);
    const RegionalFormats formats = RegionalFormats::system().withNormalisedDateSeparator();

    BridgeWindows windows;
    Dialogs& dialogs = windows.dialogs;
    TfrmWorking& working = windows.working;
    Reporter& reporter = windows.reporter;
    TfrmFreeText freeText(TfrmFreeText::Variant::Central);
    CentralContext context;
    MoneyTableSet moneyTables(3);
    CentralBridgeOperations operations(context, reporter, moneyTables, formats);
    // Declared after the context, the tables and the operations, which the form keeps by
    // reference; being destroyed first, it never outlives them.
    TfrmMain frmMain(context, reporter, operations, moneyTables, formats);
    windows.attach(frmMain);
    windows.ui.setFreeTextWindow(&freeText);
    ShopCardDialogActions cardActions(
        CardEnvironment{context, moneyTables, reporter, operations.registry(), dialogs, {}},
        [&](TPristupVar& rights) {
            // Reads the root folder and the password when a check is asked for, not now, since the
            // context is still empty at this point.
            return CheckAccessRights(context.dataRoot, context.userPassword, moneyTables, reporter,
                                     rights);
        });
    frmMain.shopCardActions = &cardActions;

    frmMain.askAdminCode = [&frmMain] {
        return QInputDialog::getText(&frmMain, "Admin", "Zadejte administrační kód").toStdString();
    };
    frmMain.UseHelp(dialogs);
    frmMain.UseDesktopMail();
    frmMain.chooseImportFile = [&frmMain](const std::string& startFolder) {
        return ChooseFileToOpen(&frmMain, ShopFileOpenRequest(startFolder));
    };

    working.ShowWorking(true, "Spouštění zásuvného modulu\rčekejte prosím...", false);

    CentralStartup startup(reporter);
    // From here on the context is filled; a failure ends the run before the wizard is shown, with
    // a non-zero exit status.
    if (failed(
            startup.Initialise(windows.environment(programFolder, arguments, formats), context))) {
        return windows.finish(true);
    }
    // This run's own temporary folder: two runs never share "#Prodejky.xml"
    // or "#IReport.xml".
    const std::unique_ptr<RunTempFolder> runTemp = OpenRunTempFolder(context.tempFolder, reporter);
    if (!runTemp) {
        return windows.finish(true);
    }
    // Replaces the shared folder in the context itself, so code that reads tempFolder later, such
    // as the report path in TfrmMain, works in this run's folder.
    context.tempFolder = runTemp->folder();

    CommandMailHandOver mail(CommandMailHandOver::commandFromSettings(context.settingsFile()));
    DeliveryServices services;
    services.ftp = [&](int mode, const std::string& localPath, bool allowCancel,
                       std::string& remoteName) {
        return RunFtpModule(mode, localPath, allowCancel, remoteName, context.settingsFile(),
                            reporter, nullptr, &frmMain);
    };
    // A plain pointer to a local: the mail object has to live as long as the operations may
    // deliver.
    services.mail = &mail;
    services.setFinalInfoText = [&frmMain](const std::string& text) {
        frmMain.lblFinalInfoText->setText(QString::fromStdString(text));
        // Lets the label repaint at once, because a delivery in progress keeps control away from
        // the event loop.
        QApplication::processEvents();
    };
    operations.setDeliveryServices(services);
    frmMain.fetchImportFileFromFtp = [&operations] { return operations.fetchImportFileFromFtp(); };
    frmMain.fetchNamedImportFile = [&operations](const std::string& remote, FtpFetch& fetched) {
        return operations.fetchNamedImportFile(remote, fetched);
    };
    operations.setEditCard([&operations, &cardActions, &frmMain] {
        // Opens the card of the record on which mtProdejny stands at the time of the call, so the
        // caller must have positioned the table on the right shop.
        cardActions.EditShop(&frmMain,
                             operations.registry().mtProdejny().current().asInteger("ID"));
    });
    operations.setBringToFront([&frmMain] { frmMain.raise(); });
    ConnectProtocolPrinting(freeText, frmMain.printProtocol, context, formats, &frmMain);
    frmMain.openDocument = [&dialogs](const std::string& path) {
        dialogs.openFile(QString::fromStdString(path));
    };
    frmMain.fetchMatchingImportFiles = [&context, &reporter](const std::string& pattern,
                                                             std::vector<FtpFetch>& fetched) {
        return FetchMatchingServerFiles(context.settingsFile(), context.tempFolder, pattern,
                                        reporter, fetched);
    };

    return windows.run(frmMain);
}

}  // namespace velorin::central
