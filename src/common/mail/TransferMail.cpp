#include "common/mail/TransferMail.h"

namespace velorin {

int HandOverTransferMail(MailHandOver& mail, const MailMessage& message, Reporter& reporter,
                         const std::function<void(const std::string&)>& setFinalInfoText) {
    // The panel's texts first, then the notice, each painted before the
    // mail program takes the screen.
    UserInterface& ui = reporter.ui();
    ui.processEvents();
    ui.processEvents();
    if (setFinalInfoText)
        setFinalInfoText(kMailWaitNotice);
    ui.processEvents();
    std::string error;
    if (!mail.handOver(message, error)) {
        reporter.ReportError("Přenosový soubor se nepodařilo předat poštovnímu programu.\r" +
                             error);
        return -1;
    }
    return 0;
}

}  // namespace velorin
