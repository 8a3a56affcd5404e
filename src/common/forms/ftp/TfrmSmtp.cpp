/*
 * Edits the SMTP settings of one ini file in a single dialog. The constructor loads them into the
 * controls, controlsToSettings() gathers them again, and both the test and the OK button work from
 * that fresh copy. The test sends a real message with the values as typed and stores nothing; only
 * OK writes the file. kSecurities translates between combo positions and SmtpSecurity in both
 * directions, and shownSecurity_ remembers the last position so that a default port can follow a
 * change of security.
 */
#include "common/forms/ftp/TfrmSmtp.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "common/forms/WindowBehaviour.h"
#include "common/ini/IniFile.h"
#include "common/mail/SmtpSender.h"
#include "common/secrets/CredentialStore.h"
#include "common/ui/Reporter.h"

namespace velorin {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}
std::string ss(const QString& text) {
    return text.toStdString();
}

// The combo's order.
constexpr SmtpSecurity kSecurities[] = {SmtpSecurity::StartTls, SmtpSecurity::Tls,
                                        SmtpSecurity::None};

// The reverse of indexing kSecurities. A value outside the table falls back to 0, the STARTTLS
// item, so the result can always be used as a combo index. The bound 3 must follow the table's
// length.
int indexOf(SmtpSecurity security) {
    for (int i = 0; i < 3; ++i) {
        if (kSecurities[i] == security) {
            return i;
        }
    }
    return 0;
}

}  // namespace

TfrmSmtp::TfrmSmtp(std::filesystem::path settingsFile, Reporter& reporter, CredentialStore* store,
                   QWidget* parent)
    : QDialog(parent), settingsFile_(std::move(settingsFile)), reporter_(reporter), store_(store) {
    setWindowTitle(QStringLiteral("Nastavení SMTP"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    installWindowBehaviour(this);

    edtSMTPServer = new QLineEdit(this);
    edtSMTPServer->setMinimumWidth(260);
    edtSMTPPort = new QLineEdit(this);
    edtSMTPPort->setValidator(new QIntValidator(1, 65535, edtSMTPPort));
    edtSMTPPort->setMaximumWidth(80);
    cbxSMTPZabezpeceni = new QComboBox(this);
    // These captions must stay in the order of kSecurities, since the chosen index is looked up
    // there.
    cbxSMTPZabezpeceni->addItems(
        {QStringLiteral("STARTTLS"), QStringLiteral("TLS"), QStringLiteral("bez šifrování")});
    edtSMTPJmeno = new QLineEdit(this);
    edtSMTPHeslo = new QLineEdit(this);
    edtSMTPHeslo->setEchoMode(QLineEdit::Password);
    edtOdesilatel = new QLineEdit(this);
    edtSMTPOtisk = new QLineEdit(this);
    edtSMTPOtisk->setPlaceholderText(QStringLiteral("ověří systémové úložiště certifikátů"));
    lblTest = new QLabel(QStringLiteral("[čekejte prosím]"), this);
    lblTest->hide();
    btnTest = new QPushButton(QStringLiteral("Test"), this);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnStorno = new QPushButton(QStringLiteral("Storno"), this);
    // With auto-default off for the other two buttons, Enter in a text field triggers OK.
    btnTest->setAutoDefault(false);
    btnStorno->setAutoDefault(false);
    btnOK->setDefault(true);

    auto* grid = new QGridLayout;
    int row = 0;
    // Puts a caption and its field on the same row, then moves on; row is captured by reference,
    // so the note below the fields continues from the row reached here. fromUtf8() is needed for
    // the accented captions.
    const auto add = [&](const char* caption, QWidget* field) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        grid->addWidget(field, row++, 1);
    };
    add("SMTP server", edtSMTPServer);
    add("Port", edtSMTPPort);
    add("Zabezpečení", cbxSMTPZabezpeceni);
    add("Jméno uživatele", edtSMTPJmeno);
    add("Heslo", edtSMTPHeslo);
    add("Odesílatel (e-mail)", edtOdesilatel);
    add("Otisk certifikátu (SHA-256)", edtSMTPOtisk);
    grid->addWidget(
        new QLabel(QStringLiteral("Přenosové soubory jdou na zadanou e-mailovou adresu, "
                                  "zkušební zpráva přijde odesílateli."),
                   this),
        row++, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(lblTest);
    buttons->addWidget(btnTest);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnStorno);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    SmtpSettingsLoad load;
    {
        // The inner block ends this IniFile's life once the settings are read; btnOKClick() later
        // opens its own.
        IniFile ini(settingsFile_);
        load = loadSmtpSettings(ini, store_);
    }
    const SmtpSettings& s = load.settings;
    edtSMTPServer->setText(qs(s.server));
    edtSMTPPort->setText(QString::number(s.port));
    // Set before the handler is called below, so that old and new kind are equal there and a
    // stored port is not swapped for another kind's default.
    shownSecurity_ = indexOf(s.security);
    cbxSMTPZabezpeceni->setCurrentIndex(shownSecurity_);
    edtSMTPJmeno->setText(qs(s.user));
    edtSMTPHeslo->setText(qs(s.password));
    edtOdesilatel->setText(qs(s.sender));
    edtSMTPOtisk->setText(qs(s.certificateFingerprint));
    // The signal is connected only afterwards, so this direct call is what sets the fingerprint
    // field's initial enabled state.
    cbxSMTPZabezpeceniChange();

    connect(cbxSMTPZabezpeceni, &QComboBox::currentIndexChanged, this,
            &TfrmSmtp::cbxSMTPZabezpeceniChange);
    connect(btnTest, &QPushButton::clicked, this, [this] { btnTestClick(); });
    connect(btnOK, &QPushButton::clicked, this, &TfrmSmtp::btnOKClick);
    connect(btnStorno, &QPushButton::clicked, this, &QDialog::reject);
}

// shownSecurity_ holds a combo index here, not an enum value, so it has to go through kSecurities.
// The port is replaced only if it is empty or still the previous kind's default; any other number
// typed by the user stays.
void TfrmSmtp::cbxSMTPZabezpeceniChange() {
    const int index = std::max(0, cbxSMTPZabezpeceni->currentIndex());
    if (edtSMTPPort->text().toInt() == defaultSmtpPort(kSecurities[shownSecurity_]) ||
        edtSMTPPort->text().isEmpty()) {
        edtSMTPPort->setText(QString::number(defaultSmtpPort(kSecurities[index])));
    }
    shownSecurity_ = index;
    edtSMTPOtisk->setEnabled(kSecurities[index] != SmtpSecurity::None);
}

// Builds a new object and changes nothing in the window. The password is the one text left
// untrimmed, as spaces may belong to it; an empty port reads as 0.
SmtpSettings TfrmSmtp::controlsToSettings() const {
    SmtpSettings s;
    s.server = ss(edtSMTPServer->text().trimmed());
    s.port = edtSMTPPort->text().toInt();
    s.security = kSecurities[std::max(0, cbxSMTPZabezpeceni->currentIndex())];
    s.user = ss(edtSMTPJmeno->text().trimmed());
    s.password = ss(edtSMTPHeslo->text());
    s.sender = ss(edtOdesilatel->text().trimmed());
    s.certificateFingerprint = ss(edtSMTPOtisk->text().trimmed());
    return s;
}

// Returns true when the message was sent, on the first try or after the user accepted the
// certificate. The buttons are disabled before processEvents() so that a waiting click cannot
// start a second test or close the dialog meanwhile.
bool TfrmSmtp::btnTestClick() {
    btnTest->setEnabled(false);
    btnOK->setEnabled(false);
    btnStorno->setEnabled(false);
    lblTest->show();
    reporter_.ui().processEvents();
    OutgoingMail mail;
    mail.sender = ss(edtOdesilatel->text().trimmed());
    // The message goes to the sender's own address, so the test needs no further input.
    mail.recipient = mail.sender;
    mail.subject = "Velorin - zkušební zpráva";
    mail.body =
        "Toto je zkušební zpráva programu Velorin.\n\nOdesílání přenosových souborů přes SMTP "
        "server funguje.\n";
    SmtpSender sender(controlsToSettings());
    bool ok = sender.send(mail);
    // Only an unknown certificate leads to a question; every other failure goes straight to the
    // error message below.
    if (!ok && sender.trustProblem() == TrustProblem::UnknownCertificate) {
        const std::string question =
            "Certifikát SMTP serveru " + sender.settings().server +
            " nelze ověřit (není vydán důvěryhodnou autoritou nebo nepatří k adrese serveru)."
            "\r\rOtisk certifikátu SHA-256:\r" +
            sender.seenFingerprint() +
            "\r\rPorovnejte otisk s údajem od správce serveru. Chcete tomuto certifikátu "
            "důvěřovat?";
        if (reporter_.ui().askYesNo(question, MessageBoxType::Warning)) {
            // Both places need the fingerprint: the field, so that OK can save it later, and the
            // sender, which was built from the earlier values. The message is then sent once more,
            // and that result decides what is reported.
            edtSMTPOtisk->setText(qs(sender.seenFingerprint()));
            sender.settings().certificateFingerprint = sender.seenFingerprint();
            ok = sender.send(mail);
        }
    }
    btnTest->setEnabled(true);
    btnOK->setEnabled(true);
    btnStorno->setEnabled(true);
    lblTest->hide();
    if (ok) {
        reporter_.ui().showMessage(
            "Zkušební zpráva byla odeslána na adresu " + mail.recipient + ".",
            MessageBoxType::Information);
    } else {
        reporter_.ui().showMessage("Zkušební zprávu se nepodařilo odeslat:\r" + sender.errorText(),
                                   MessageBoxType::Error);
    }
    return ok;
}

void TfrmSmtp::btnOKClick() {
    IniFile ini(settingsFile_);
    const OutcomeText saved = saveSmtpSettings(ini, controlsToSettings(), store_);
    // A failed save is reported and the dialog stays open, so nothing the user typed is lost.
    if (failed(saved)) {
        reporter_.ReportError(saved.error, MessageBoxType::Error);
        return;
    }
    accept();
}

Outcome RunSmtpSettings(const std::filesystem::path& settingsFile, Reporter& reporter,
                        CredentialStore* store, QWidget* parent) {
    // Must outlive frm, which keeps only a plain pointer to the store; locals are destroyed in
    // reverse order, so it is declared first.
    std::unique_ptr<CredentialStore> systemStore;
    if (store == nullptr) {
        systemStore = systemCredentialStore();
        store = systemStore.get();
    }
    TfrmSmtp frm(settingsFile, reporter, store, parent);
    return frm.exec() == QDialog::Accepted ? Outcome::Done : Outcome::Failed;
}

}  // namespace velorin
