// The shop bridge's main window: the shared wizard frame with the shop's
// pages (welcome, choice, export options, import preview, run and result)
// and its dispatcher behind "Další >".
#pragma once

#include <functional>
#include <string>

#include "bridge/AccessRights.h"
#include "bridge/forms/BridgeWizard.h"
#include "bridge/transport/FtpFetch.h"
#include "common/context/MoneyTableSet.h"
#include "common/text/RegionalFormats.h"
#include "shop/ShopContext.h"
#include "shop/ShopOperations.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace velorin::shop {

class ShopChoicePage;
class ShopExportPage;
class ShopImportPage;

class TfrmMain : public BridgeWizard {
    Q_OBJECT

  public:
    TfrmMain(ShopContext& context, Reporter& reporter, ShopOperations& operations,
             MoneyTableSet& moneyTables, RegionalFormats formats, QWidget* parent = nullptr);

    // Called once start-up has succeeded: shows the context, the settings
    // and the automatic switches, and the welcome page.
    void ShowContext() override;

    // The FTP module bound to "VlrPSet.ini" (none: FTP is not offered).
    FtpRunner ftp;
    // The SMTP window bound to "VlrPSet.ini" (none: the button does nothing).
    std::function<void()> editSmtpSettings;
    // Edits the message for the central (the free-text window).
    std::function<void(std::string& text)> editMessageText;
    // Edits the export file name (input box "Editace hodnoty").
    std::function<bool(std::string& name)> editFileName;

    // The FTP mark of the import file field and the remote name it stands for.
    bool importFileFromFtp() const { return importFileFromFtp_; }
    const std::string& remoteImportName() const { return remoteImportName_; }

    // The pages' controls, named as the rest of the system refers to them.
    QLineEdit* edtImpSoubor = nullptr;
    QPushButton* btnProchImpSoubor = nullptr;
    QPushButton* btnZFTP = nullptr;
    QLabel* lblNastavFTP = nullptr;
    QCheckBox* chckSmazatSoubor = nullptr;
    ShopExportPage* exportPage = nullptr;
    ShopImportPage* importPage = nullptr;

  public slots:
    void btnZFTPClick();
    void btnNastavFTPClick();
    void btnProchImpSouborClick();

  protected:
    bool DispatchWelcome() override;
    bool DispatchOptions() override;
    bool DispatchFinal() override;
    bool DispatchChoiceImport() override;
    bool DispatchChoiceExport() override;
    std::string OperationLogLine(bool import) const override;
    void SaveSettings() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    Outcome Perform();
    ShopExportOptions ExportOptions() const;
    void connectControls();

    ShopContext& context_;
    ShopOperations& operations_;
    MoneyTableSet& moneyTables_;
    RegionalFormats formats_;
    ShopChoicePage* choicePage_ = nullptr;
    TPristupVar rights_;
    std::string messageText_;
};

}  // namespace velorin::shop
