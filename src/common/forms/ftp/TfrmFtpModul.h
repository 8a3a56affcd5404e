// The FTP window ("FTP"): edits and tests the connection settings, lets the
// user pick a server file and downloads it, and runs the unattended tasks
// (delete, upload, download, exists). The work is done by FtpModule; the
// window shows its pages and passes the user's clicks on.
#pragma once

#include <QDialog>
#include <filesystem>
#include <memory>
#include <string>

#include "common/ftp/FtpModule.h"
#include "common/ui/Outcome.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTimer;

namespace velorin {

class CredentialStore;
class Reporter;

class TfrmFtpModul : public QDialog, private FtpModuleView {
    Q_OBJECT

  public:
    // `store` may be null (passwords stay scrambled in the settings file).
    TfrmFtpModul(Reporter& reporter, CredentialStore* store, QWidget* parent = nullptr);
    ~TfrmFtpModul() override;

    FtpModule& module() { return module_; }

    // Controls, named as the window's designer named them.
    QStackedWidget* pcStranky;
    QWidget* tsInfo;
    QWidget* tsNastaveni;
    QWidget* tsSeznam;
    QLabel* lblInfo;
    QProgressBar* pbPrubeh;
    QPushButton* btnZrusit;
    QGroupBox* panNastaveni;
    QLineEdit* edtFTPServer;
    QComboBox* cbxZabezpeceni;
    QLineEdit* edtOtisk;
    QLineEdit* edtSouborKlice;
    QLineEdit* edtHesloKlice;
    QLineEdit* edtJmenoUzivatele;
    QLineEdit* edtHeslo;
    QCheckBox* chckPasivniRezim;
    QLineEdit* edtPort;
    QCheckBox* chckAdresar;
    QLineEdit* edtAdresar;
    QLabel* lblPoznamka;
    QLabel* lblTest;
    QPushButton* btnProxy;
    QPushButton* btnTest;
    QPushButton* btnOK;
    QPushButton* btnStorno;
    QGroupBox* panProxy;
    QComboBox* cbxVersion;
    QLineEdit* edtHost;
    QLineEdit* edtProxyPort;
    QComboBox* cbxAuthentication;
    QLineEdit* edtUserID;
    QLineEdit* edtPassword;
    QLabel* lblVyber;
    QTableWidget* grList;
    QPushButton* btnSeznamOK;
    QPushButton* btnSmazat;
    QPushButton* btnSeznamStorno;
    QTimer* Timer1;

    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void Timer1Timer();
    void btnZrusitClick();
    void btnTestClick();
    void btnOKClick();
    void btnProxyClick();
    void chckAdresarClick();
    void cbxZabezpeceniChange();
    void btnSeznamOKClick();
    void btnSmazatClick();

    void settingsToControls();
    void controlsToSettings();
    void fillList();
    void finish(FtpModule::Step step);
    void fitToContent();

    void showInformation(const std::string& text, bool progressVisible,
                         bool cancelVisible) override;
    void showProgress(std::int64_t position, std::int64_t maximum) override;

    Reporter& reporter_;
    FtpModule module_;
    bool busy_ = false;
    int shownSecurity_ = 0;
};

// The name the bridges' code uses for this window.
using TfrmFtpModule = TfrmFtpModul;

// Runs the FTP window once, modally, for `mode` (1-6), with the settings of
// `settingsFile` ([FTPSERVER]). `remoteName` goes in (file name, or for mode 2
// the extension to offer) and comes back as the window leaves it. The
// connection is closed before the window goes. `store` null means the
// system's credential store. Done when the window closed with OK, Failed
// otherwise.
Outcome RunFtpModule(int mode, const std::filesystem::path& localPath, bool allowCancel,
                     std::string& remoteName, const std::filesystem::path& settingsFile,
                     Reporter& reporter, CredentialStore* store = nullptr,
                     QWidget* parent = nullptr);

}  // namespace velorin
