// The last steps of the e-mail route of both bridges, once the transfer file
// has been copied under its delivery name: the user is told to wait for the
// mail program's window, and the message goes to the mail program.
#pragma once

#include <functional>
#include <string>

#include "common/mail/MailHandOver.h"
#include "common/ui/Reporter.h"

namespace velorin {

// `lblVysledekText3` of a file attached to an e-mail.
inline constexpr const char* kMailSendNotice =
    "Upozornění: vlastní odeslání e-mailu je již v režii konkrétního poštovního programu, "
    "který používáte.";
// `lblFinalInfoText` while the mail program opens.
inline constexpr const char* kMailWaitNotice =
    "Počkejte nyní na zobrazení okna e-mailového klienta a zprávu odešlete běžným způsobem...";

// Lets the windows repaint, shows kMailWaitNotice through `setFinalInfoText`
// (when given) and hands the message over. 0, or -1 after the failure was
// reported with the mail program's reason.
int HandOverTransferMail(MailHandOver& mail, const MailMessage& message, Reporter& reporter,
                         const std::function<void(const std::string&)>& setFinalInfoText);

}  // namespace velorin
