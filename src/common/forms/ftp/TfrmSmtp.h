// The SMTP window ("Nastavení SMTP"): the server the bridge sends its
// e-mail through, with "Test" sending a test message to the sender's own
// address. An unknown certificate's fingerprint is shown and may be
// trusted; the answer is stored with "OK".
#pragma once

#include <QDialog>
#include <filesystem>

#include "common/mail/SmtpSettings.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velorin {

class CredentialStore;
class Reporter;

class TfrmSmtp : public QDialog {
    Q_OBJECT

  public:
    TfrmSmtp(std::filesystem::path settingsFile, Reporter& reporter, CredentialStore* store,
             QWidget* parent = nullptr);

    QLineEdit* edtSMTPServer;
    QLineEdit* edtSMTPPort;
    QComboBox* cbxSMTPZabezpeceni;  // "STARTTLS" / "TLS" / "bez šifrování"
    QLineEdit* edtSMTPJmeno;
    QLineEdit* edtSMTPHeslo;
    QLineEdit* edtOdesilatel;
    QLineEdit* edtSMTPOtisk;
    QLabel* lblTest;
    QPushButton* btnTest;
    QPushButton* btnOK;
    QPushButton* btnStorno;

    // Settings page "Test": true when the test message was accepted.
    bool btnTestClick();
    void btnOKClick();

  private:
    void cbxSMTPZabezpeceniChange();
    SmtpSettings controlsToSettings() const;

    std::filesystem::path settingsFile_;
    Reporter& reporter_;
    CredentialStore* store_;
    int shownSecurity_ = 1;
};

// Shows the window for `settingsFile` ([SMTP]); Done when saved with "OK".
// `store` null means the system's credential store.
Outcome RunSmtpSettings(const std::filesystem::path& settingsFile, Reporter& reporter,
                        CredentialStore* store = nullptr, QWidget* parent = nullptr);

}  // namespace velorin
