/*
 * Delivers a transfer file by one of two separate routes: through a mail program, or straight
 * through SmtpSender with the settings read from the file. Both report a failure through the
 * Reporter before returning Failed, so a caller need not report it again. The SMTP route reads the
 * settings anew on each call.
 */
#include "common/mail/TransferMail.h"

#include <memory>

#include "common/ini/IniFile.h"
#include "common/mail/SmtpSender.h"
#include "common/secrets/CredentialStore.h"

namespace velorin {

Outcome HandOverTransferMail(MailHandOver& mail, const MailMessage& message, Reporter& reporter,
                             const std::function<void(const std::string&)>& setFinalInfoText) {
    // The panel's texts first, then the notice, each painted before the
    // mail program takes the screen.
    UserInterface& ui = reporter.ui();
    ui.processEvents();
    ui.processEvents();
    // An empty function only skips the notice; the events are processed either way.
    if (setFinalInfoText)
        setFinalInfoText(kMailWaitNotice);
    ui.processEvents();
    const OutcomeText handed = mail.handOver(message);
    if (failed(handed)) {
        reporter.ReportError("Přenosový soubor se nepodařilo předat poštovnímu programu.\r" +
                             handed.error);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

Outcome SendTransferMail(const std::filesystem::path& settingsFile, const MailMessage& message,
                         const std::string& body, Reporter& reporter, CredentialStore* store,
                         const std::string& attachmentName) {
    // Declared outside the branch because `store` may point into it and must stay valid while the
    // settings are loaded.
    std::unique_ptr<CredentialStore> systemStore;
    if (store == nullptr) {
        systemStore = systemCredentialStore();
        store = systemStore.get();
    }
    SmtpSettingsLoad load;
    {
        IniFile ini(settingsFile);
        load = loadSmtpSettings(ini, store);
    }
    // An unreadable password is only logged and sending goes on, since a server without login does
    // not need one.
    if (load.passwordUnreadable) {
        reporter.WriteLog(
            "Heslo \"SMTPHeslo\" nelze načíst ze systémového úložiště hesel, použije se prázdné.");
    }
    reporter.ui().processEvents();
    // The sender gets its own copy, so load.settings can still supply the sender's address and the
    // server name below.
    SmtpSender sender(load.settings);
    OutgoingMail mail;
    mail.sender = load.settings.sender;
    mail.recipient = message.recipient;
    mail.subject = message.subject;
    mail.body = body;
    mail.attachment = message.attachment;
    // With no name given, "out/data.zip" travels as "data.zip"; the folder is not shown to the
    // recipient.
    mail.attachmentName = attachmentName.empty()
                              ? std::filesystem::path(message.attachment).filename().string()
                              : attachmentName;
    if (!sender.send(mail)) {
        reporter.ReportError("Přenosový soubor se nepodařilo odeslat e-mailem přes SMTP server " +
                             load.settings.server + ":\r" + sender.errorText());
        return Outcome::Failed;
    }
    return Outcome::Done;
}

}  // namespace velorin
