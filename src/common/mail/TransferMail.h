// The last steps of the e-mail route of both bridges, once the transfer file
// has been copied under its delivery name: the user is told to wait for the
// mail program's window, and the message goes to the mail program; or, when
// the bridge has an SMTP server set, the message is sent straight through it.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "common/mail/MailHandOver.h"
#include "common/ui/Outcome.h"
#include "common/ui/Reporter.h"

namespace velorin {

class CredentialStore;

// `lblVysledekText3` of a file attached to an e-mail.
inline constexpr const char* kMailSendNotice =
    "Upozornění: vlastní odeslání e-mailu je již v režii konkrétního poštovního programu, "
    "který používáte.";
// `lblFinalInfoText` while the mail program opens.
inline constexpr const char* kMailWaitNotice =
    "Počkejte nyní na zobrazení okna e-mailového klienta a zprávu odešlete běžným způsobem...";

// Lets the windows repaint, shows kMailWaitNotice through `setFinalInfoText`
// (when given) and hands the message over. Failed after the failure was
// reported with the mail program's reason.
Outcome HandOverTransferMail(MailHandOver& mail, const MailMessage& message, Reporter& reporter,
                             const std::function<void(const std::string&)>& setFinalInfoText);

// An unattended run has nobody to send a mail program's message.
inline constexpr const char* kNoSmtpForAutomaticMail =
    "CHYBA: při parametrickém spuštění lze přenosový soubor odeslat e-mailem jen přes SMTP "
    "server - nastavte SMTP server (tlačítko [Nastavení SMTP]).";

// `lblVysledekText3` of a file sent through the SMTP server.
inline constexpr const char* kSmtpSentNotice = "E-mail byl odeslán přes SMTP server ";

// Sends the message with `body` through the SMTP server of `settingsFile`
// ([SMTP]); the sender is the settings' one. Failed after the failure was
// reported (the server's words included, never the password). `store` null
// means the system's credential store. The attachment travels under its
// own file name unless `attachmentName` is given.
Outcome SendTransferMail(const std::filesystem::path& settingsFile, const MailMessage& message,
                         const std::string& body, Reporter& reporter,
                         CredentialStore* store = nullptr, const std::string& attachmentName = {});

}  // namespace velorin
