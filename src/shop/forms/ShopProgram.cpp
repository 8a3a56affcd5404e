#include "shop/forms/ShopProgram.h"

#include <QInputDialog>
#include <QLabel>

#include "bridge/forms/BridgeWindows.h"
#include "bridge/run/AgendaRunLock.h"
#include "bridge/run/RunTempFolder.h"
#include "common/forms/ApplicationTitle.h"
#include "common/forms/TfrmTextZprava.h"
#include "common/forms/ftp/TfrmFtpModul.h"
#include "common/forms/ftp/TfrmSmtp.h"
#include "common/platform/FileNames.h"
#include "shop/ShopStartup.h"
#include "shop/ShopStockImport.h"
#include "shop/export/SalesExport.h"
#include "shop/export/ShopSalesExport.h"
#include "shop/forms/ImportFileRequest.h"
#include "shop/forms/TfrmMain.h"

namespace velorin::shop {

int RunShopProgram(const std::string& programFolder, const std::vector<std::string>& arguments) {
    setApplicationTitle(kApplicationTitle);
    const RegionalFormats formats = RegionalFormats::system().withNormalisedDateSeparator();

    BridgeWindows windows;
    Reporter& reporter = windows.reporter;
    ShopContext context;
    MoneyTableSet moneyTables(4);
    ShopBridgeOperations operations(ShopSession{context, moneyTables, reporter, formats});
    ShopStockImport stockImport;
    operations.setStockImport(&stockImport);
    ShopSalesExport salesExport;
    operations.setSalesExport(&salesExport);
    TfrmMain frmMain(context, reporter, operations, moneyTables, formats);
    windows.attach(frmMain);

    frmMain.ftp = [&](int mode, const std::string& localPath, bool allowCancel,
                      std::string& remoteName) {
        return RunFtpModule(mode, localPath, allowCancel, remoteName,
                            FileNames::pathForWriting(context.settingsFile()), reporter, nullptr,
                            &frmMain);
    };
    frmMain.editSmtpSettings = [&] {
        static_cast<void>(RunSmtpSettings(FileNames::pathForWriting(context.settingsFile()),
                                          reporter, nullptr, &frmMain));
    };
    salesExport.setDeliveryServices({frmMain.ftp, nullptr, [&frmMain](const std::string& text) {
                                         frmMain.lblFinalInfoText->setText(
                                             QString::fromStdString(text));
                                     }});
    frmMain.chooseImportFile = [&frmMain](const std::string& startFolder) {
        return ChooseFileToOpen(&frmMain, CentralFileOpenRequest(startFolder));
    };
    frmMain.UseHelp(windows.dialogs);
    frmMain.UseDesktopMail();
    frmMain.editMessageText = [&frmMain, &windows](std::string& text) {
        EditMessageText(text, &frmMain, &windows.dialogs);
    };
    frmMain.editFileName = [&frmMain](std::string& name) {
        bool ok = false;
        const QString answer =
            QInputDialog::getText(&frmMain, "Editace hodnoty", "Název souboru", QLineEdit::Normal,
                                  QString::fromStdString(name), &ok);
        if (ok) {
            name = answer.toStdString();
        }
        return ok;
    };

    windows.working.ShowWorking(true, "Spouštění modulu [Prodejna]\rčekejte prosím...", false);
    ShopStartup startup(reporter);
    if (failed(
            startup.Initialise(windows.environment(programFolder, arguments, formats), context))) {
        return windows.finish(true);
    }
    // This run's own temporary folder: another run's files are never touched.
    const std::unique_ptr<RunTempFolder> runTemp = OpenRunTempFolder(context.tempFolder, reporter);
    if (!runTemp) {
        return windows.finish(true);
    }
    context.tempFolder = runTemp->folder();
    // An import or export cut off by a crash or a power cut is put back before
    // anything else, also when this run then finds nothing to do - but only
    // when no live run holds the agenda: the snapshot may be that run's own.
    // A run that waits for the agenda puts it back once it holds the lock.
    if (const auto agenda = TryLockAgenda(context.agendaFolder)) {
        if (RecoverInterruptedImport(context.agendaFolder, reporter) < 0 ||
            RecoverInterruptedExport(context.agendaFolder, reporter) < 0) {
            return windows.finish(true);
        }
    }
    // No file from the central waiting is a quiet run (status 3), its folder
    // unreachable a failed one (1): both end in their protocol.
    if (failed(AutomaticImportPreCheck(context, frmMain.ftp, reporter))) {
        return windows.finish(false);
    }

    return windows.run(frmMain);
}

}  // namespace velorin::shop
