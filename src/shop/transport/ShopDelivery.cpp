/*
 * Takes the last exported transfer file to the central by the chosen route: a folder, an e-mail or
 * the FTP server. DeliverSalesFile picks the route; each route starts from the same stored file
 * and sends it under its delivery name. On the folder, SMTP and FTP paths a failed copy or send
 * puts the file into a send archive, as does a name that an earlier file still holds in the folder
 * or on the server. Later deliveries work that archive off. Done can thus also mean "kept for
 * later", and the ResultTexts say which it was.
 */
#include "shop/transport/ShopDelivery.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "bridge/transfer/ReplacingCopy.h"
#include "bridge/transport/TransferMailText.h"
#include "common/mail/SmtpSettings.h"
#include "common/mail/TransferMail.h"
#include "common/platform/AtomicFile.h"
#include "common/platform/FileNames.h"
#include "shop/export/SalesExport.h"
#include "shop/transport/SendArchive.h"

namespace velorin::shop {

namespace fs = std::filesystem;

namespace {

constexpr const char* kStoredName = "EXPFILE.S3P";

// An empty `fileName` falls back to the stored name, while a resolved "P1.S3P" stays "P1.S3P". The
// routes take the name from here, so that the archive rows, the checks for a waiting file and the
// file sent agree on it.
std::string deliveredName(const ShopDeliveryOptions& options) {
    return options.fileName.empty() ? std::string(kStoredName) : options.fileName;
}

// The file written whole beside the destination and renamed over it: the
// folder holds the old file or the complete new one, and a full disk or a
// share gone away leaves nothing half-written there.
bool writeCopy(const std::string& source, const std::string& destination) {
    std::ifstream in(source, std::ios::binary);
    std::ostringstream bytes;
    // The source is read into memory as a whole before the destination is touched, in binary mode
    // so that no byte changes on the way.
    bytes << in.rdbuf();
    // Catches a source that could not be opened; the destination then stays as it was.
    if (!in)
        return false;
    // The exception becomes a plain false, so that SaveToFolder handles a bad source and a bad
    // destination in one place.
    try {
        writeFileAtomically(destination, bytes.str());
    } catch (const AtomicWriteError&) {
        return false;
    }
    return true;
}

// A file of the delivery's name is still where the file goes: the central
// has not taken it. It is never replaced unasked: in automatic mode the new
// file waits in the send archive (a log line says why) and goes when the
// name is free; interactively the user decides. True when the new file may
// replace it.
bool replaceWaitingFile(const std::string& where, const std::string& name, Reporter& reporter) {
    // `where` must be the start of a Czech sentence, such as "Ve složce ..." or "Na FTP serveru",
    // because the text goes on directly after it.
    const std::string held =
        where + " je stále soubor " + name + ", který skladová centrála dosud nepřevzala.";
    if (reporter.automaticMode())
        return false;
    return reporter.ui().askYesNo(held + " Chcete jej přepsat novým přenosovým souborem?\r\r" +
                                      "Pokud zvolíte [Ne], nový soubor se uloží do pomocné "
                                      "složky a program jej odešle při příštím exportu, až "
                                      "tam soubor tohoto jména nebude.",
                                  MessageBoxType::Question);
}

// Keeps the file in the send archive for `folder` (empty: the server) and
// says why; the delivery then counts as done. Failed when not even the
// archive could take it (reported).
Outcome waitInArchive(const ShopDeliveryOptions& options, const std::string& local,
                      const std::string& name, const std::string& folder, const std::string& reason,
                      const std::string& destination, Reporter& reporter, ResultTexts& results) {
    // The empty folder selects the FTP table, so a folder delivery must not come here without its
    // folder; SaveToFolder has already returned in that case. The file is archived before the log
    // and the panel say that it was.
    if (failed(folder.empty() ? AddToSendArchive(options, local, name, reporter)
                              : AddToFolderSendArchive(options, local, name, folder, reporter)))
        return Outcome::Failed;
    reporter.WriteLog(reason +
                          " Nový přenosový soubor se proto uložil do pomocné složky a "
                          "program jej odešle při příštím exportu, až tam soubor tohoto "
                          "jména nebude.",
                      reporter.automaticMode(), LogKind::Information);
    // The text ends with a colon because the panel's next text is the destination: the full path
    // for a folder, the bare remote name for the server.
    results.text2 =
        "Přenosový soubor byl uložen do pomocné složky a bude odeslán při příštím "
        "exportu, až bude jeho název volný:";
    results.text3 = destination;
    return Outcome::Done;
}

}  // namespace

// The order of the checks decides who gets the name: first the waiting files are copied, then the
// archive is asked for the name, then the folder. Example: an old P1.S3P waits and the folder
// still holds a P1.S3P. The old one cannot go, so the new P1.S3P queues behind it and the user is
// not asked about replacing anything.
Outcome SaveToFolder(const ShopDeliveryOptions& options, Reporter& reporter, ResultTexts& results) {
    const std::string source = LastShopExportFile(options.lastExportFolder);
    const fs::path folder = FileNames::withTrailingSeparator(options.exportFolder);
    const std::string name = deliveredName(options);
    const std::string destination = folder.string() + name;
    // Without a folder the name alone would land in the working directory.
    if (options.exportFolder.empty()) {
        reporter.ReportError(CopyFailureText(source, destination));
        return Outcome::Failed;
    }
    // Files that waited go first, so that a name in use keeps its order.
    static_cast<void>(ResendFolderArchive(options, reporter));
    std::error_code ec;
    // With `ec` the call does not throw. A folder that could not be created shows up as a failed
    // writeCopy, which is reported and archives the file.
    fs::create_directories(folder, ec);
    const std::string where = "Ve složce " + options.exportFolder;
    if (SendArchiveHolds(options, options.exportFolder, name))
        return waitInArchive(options, source, name, options.exportFolder,
                             "V pomocné složce dosud čeká soubor " + name +
                                 " dřívějšího přenosu do složky " + options.exportFolder + ".",
                             destination, reporter, results);
    // The question comes up only when the name is taken, and letter case does not count: "p1.s3p"
    // in the folder blocks "P1.S3P".
    if (FileNames::existsIgnoreCase(destination) && !replaceWaitingFile(where, name, reporter))
        return waitInArchive(
            options, source, name, options.exportFolder,
            where + " je stále soubor " + name + ", který skladová centrála dosud nepřevzala.",
            destination, reporter, results);
    if (!writeCopy(source, destination)) {
        // A full disk or a share that went away: the file is kept and saved
        // there at the next delivery to the folder.
        reporter.ReportError(CopyFailureText(source, destination));
        // Unlike a file that waits for its name, this one ends in Failed even when the archive
        // took it, because the copy itself went wrong. The log line is written only when the file
        // really is in the archive.
        if (succeeded(
                AddToFolderSendArchive(options, source, name, options.exportFolder, reporter)))
            reporter.WriteLog("Soubor " + name +
                                  " se nyní uložil do pomocné složky a program se jej pokusí "
                                  "uložit do složky při příštím exportu.",
                              reporter.automaticMode(), LogKind::Information);
        return Outcome::Failed;
    }
    results.text2 = options.lastFileAgain
                        ? "Poslední přenosový soubor byl uložen do složky:"
                        : "Byl vytvořen přenosový soubor a uložen do následující složky:";
    results.text3 = destination;
    return Outcome::Done;
}

Outcome AttachToEmail(const ShopDeliveryOptions& options, MailHandOver& mail, Reporter& reporter,
                      ResultTexts& results,
                      const std::function<void(const std::string&)>& setFinalInfoText) {
    const std::string source = LastShopExportFile(options.lastExportFolder);
    const std::string attachment = options.tempFolder + deliveredName(options);
    // The copy gives the attachment its delivery name; the stored file keeps its own and remains
    // the source for the archive.
    if (!CopyReplacing(source, attachment)) {
        reporter.ReportError(CopyFailureText(source, attachment));
        return Outcome::Failed;
    }
    // These texts are set before anything is sent. SendSalesFileBySmtp then replaces `text3` on
    // success and clears both on failure.
    results.text2 = options.lastFileAgain
                        ? "Poslední přenosový soubor byl připojen jako příloha k e-mailu."
                        : "Byl vytvořen přenosový soubor a připojen jako příloha k e-mailu.";
    results.text3 = kMailSendNotice;
    MailMessage message;
    message.recipient = options.emailAddress;
    message.subject = "Přenosový soubor z prodejny \"" + options.shopName + "\"";
    message.attachment = attachment;
    // SMTP is tried before the mode is looked at, since it is the one e-mail path open to an
    // unattended run. Without it automatic mode ends with an error, and an interactive run hands
    // the message to the mail program.
    if (SmtpConfigured(options.settingsFile))
        return SendSalesFileBySmtp(options, message, reporter, results);
    if (reporter.automaticMode()) {
        reporter.ReportError(kNoSmtpForAutomaticMail);
        return Outcome::Failed;
    }
    return HandOverTransferMail(mail, message, reporter, setFinalInfoText);
}

Outcome SendSalesFileBySmtp(const ShopDeliveryOptions& options, const MailMessage& message,
                            Reporter& reporter, ResultTexts& results) {
    const std::string name = deliveredName(options);
    const std::string body =
        TransferMailBody("přenosový soubor z prodejny \"" + options.shopName + "\"",
                         TransferNumberOf(message.attachment));
    if (failed(SendTransferMail(options.settingsFile, message, body, reporter))) {
        // Kept like a failed upload: the next successful e-mail sends it.
        const std::string local = LastShopExportFile(options.lastExportFolder);
        const std::string text = "Při odesílání souboru " + local + " e-mailem (soubor " + name +
                                 ") došlo k chybě. Soubor se nyní uložil do pomocné složky a "
                                 "program se jej pokusí odeslat při příštím exportu.";
        reporter.WriteLog(text, reporter.automaticMode(), LogKind::Error);
        // The stored export file is archived, not the temporary copy. `true` selects the e-mail
        // table, which keeps the file away from FTP uploads. The step has failed whatever the
        // archive says, so its outcome is dropped.
        static_cast<void>(AddToSendArchive(options, local, name, reporter, true));
        reporter.setErrorFlag(true);
        if (!reporter.automaticMode())
            reporter.ui().showMessage(text, MessageBoxType::Error);
        // AttachToEmail has already written its success texts; left in place, they would tell the
        // user that the file went out.
        results.text2.clear();
        results.text3.clear();
        return Outcome::Failed;
    }
    results.text3 = "E-mail byl odeslán na adresu " + options.emailAddress + ".";
    static_cast<void>(ResendMailSendArchive(
        options,
        [&](const std::string& archived, const std::string& archivedName) {
            // Recipient and subject are those of the new file, but the attachment and the transfer
            // number in the body must come from the archived one. `archivedName` goes along so
            // that the attachment is not named after its path in the archive.
            MailMessage again = message;
            again.attachment = archived;
            return SendTransferMail(
                options.settingsFile, again,
                TransferMailBody("přenosový soubor z prodejny \"" + options.shopName + "\"",
                                 TransferNumberOf(archived)),
                reporter, nullptr, archivedName);
        },
        reporter));
    return Outcome::Done;
}

Outcome UploadToFtp(const ShopDeliveryOptions& options, const FtpRunner& ftp, Reporter& reporter,
                    ResultTexts& results) {
    const std::string local = LastShopExportFile(options.lastExportFolder);
    const std::string remote = deliveredName(options);
    // The runner may change its last argument, so it gets copies; `remote` stays as it is for the
    // messages and the archive row.
    std::string name = remote;
    std::string listed = remote;
    // Mode 6 looks for the name on the server: `listed` goes in as the name, and if it comes back
    // non-empty the file is still there. No runner or a failed look-up leaves `checked` false,
    // which is handled below as a failed upload.
    const bool checked = ftp && succeeded(ftp(6, "", false, listed));
    // The archive is asked before the server's answer is used, so that a newer file cannot
    // overtake an older one of the same name.
    if (checked && SendArchiveHolds(options, {}, remote))
        return waitInArchive(
            options, local, remote, {},
            "V pomocné složce dosud čeká soubor " + remote + " dřívějšího přenosu na FTP server.",
            remote, reporter, results);
    if (checked && !listed.empty() && !replaceWaitingFile("Na FTP serveru", remote, reporter))
        return waitInArchive(options, local, remote, {},
                             "Na FTP serveru je stále soubor " + remote +
                                 ", který skladová centrála dosud nepřevzala.",
                             remote, reporter, results);
    // Without a successful look-up the upload is not even tried, as it might replace a file the
    // central has not taken yet.
    if (!checked || failed(ftp(4, local, false, name))) {
        const std::string message =
            "Při nahrávání souboru " + local + " na FTP server (soubor " + remote +
            ") došlo k chybě. Soubor se nyní uložil do pomocné složky a program se jej pokusí "
            "odeslat na FTP při příštím exportu.";
        reporter.WriteLog(message, reporter.automaticMode(), LogKind::Error);
        static_cast<void>(AddToSendArchive(options, local, remote, reporter));
        reporter.setErrorFlag(true);
        if (!reporter.automaticMode())
            reporter.ui().showMessage(message, MessageBoxType::Error);
        return Outcome::Failed;
    }
    results.text2 = "Byl vytvořen přenosový soubor s názvem " + remote;
    results.text3 = "Přenosový soubor byl umístěn na FTP server.";
    return Outcome::Done;
}

Outcome DeliverSalesFile(const ShopDeliveryOptions& options, const ShopDeliveryServices& services,
                         Reporter& reporter, ResultTexts& results) {
    switch (options.route) {
        case DeliveryRoute::Ftp: {
            const Outcome result = UploadToFtp(options, services.ftp, reporter, results);
            // Done also covers a file that was only put into the archive because its name was
            // taken, so the archive is gone through then too.
            if (succeeded(result))
                static_cast<void>(ResendSendArchive(options, services.ftp, reporter));
            return result;
        }
        case DeliveryRoute::Folder:
            return SaveToFolder(options, reporter, results);
        case DeliveryRoute::Email:
            break;
    }
    // The e-mail case leaves the switch and arrives here. AttachToEmail takes the mail program by
    // reference, so a null pointer has to be stopped first.
    if (services.mail == nullptr) {
        reporter.ReportError("Přenosový soubor se nepodařilo předat poštovnímu programu.");
        return Outcome::Failed;
    }
    return AttachToEmail(options, *services.mail, reporter, results, services.setFinalInfoText);
}

}  // namespace velorin::shop
