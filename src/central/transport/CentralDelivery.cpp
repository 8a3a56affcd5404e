/*
 * Takes the last exported transfer file to a shop by FTP, folder or e-mail, and for imports
 * fetches a shop's file from FTP and clears up afterwards. DeliverExport is the way in for
 * exports: it sends the waiting files first and then picks one route from the target's flags. The
 * routes read the file at LastExportFile, so the export must have put its archive there before.
 * For a changes-only file the folder and FTP routes consult waitsForTheName when an earlier file
 * holds the name, and may store the new one for later; the e-mail route has no such step.
 */
#include "central/transport/CentralDelivery.h"

#include <filesystem>

#include "bridge/transfer/ReplacingCopy.h"
#include "bridge/transfer/TransferDescriptor.h"
#include "bridge/transport/TransferMailText.h"
#include "central/ImportNotices.h"
#include "central/transport/WaitingFiles.h"
#include "common/mail/SmtpSettings.h"
#include "common/mail/TransferMail.h"
#include "common/platform/FileNames.h"

namespace velorin::central {

namespace fs = std::filesystem;

namespace {

// A changes-only file whose name is still taken at `place` (`held` says by
// what): in automatic mode, or when the user answers "Ne", it waits for the
// name; true then, with the result texts set. False: deliver it now.
bool waitsForTheName(const CentralContext& context, const WaitingPlace& place,
                     const std::string& held, const std::string& destination, Reporter& reporter,
                     ResultTexts& results, Outcome& outcome) {
    // A file already waiting for this place is the stronger reason: it replaces `held` as the
    // explanation and, below, rules out the question.
    const bool queued = HasWaitingFile(context, place);
    const std::string reason =
        queued ? "V pomocné složce dosud čeká soubor " + place.name + " dřívějšího přenosu." : held;
    // The question comes up only with nothing queued and a user present. Yes returns false without
    // touching `outcome`, and the caller goes on to overwrite the file. With a file queued there
    // is no choice, since sending the new one now would put it ahead of older changes.
    if (!queued && !reporter.automaticMode() &&
        reporter.ui().askYesNo(reason +
                                   " Chcete jej přepsat novým přenosovým souborem? Změny, které "
                                   "obsahuje, by prodejna nedostala.\r\rPokud zvolíte [Ne], "
                                   "nový soubor se uloží do pomocné složky a program jej odešle "
                                   "při příštím exportu, až tam soubor tohoto jména nebude.",
                               MessageBoxType::Question))
        return false;
    // Set before the attempt: if the file cannot be kept, true still tells the caller to stop, and
    // the caller returns this Failed instead of overwriting the older file.
    outcome = Outcome::Failed;
    if (failed(KeepWaitingFile(context, LastExportFile(context), place, reporter)))
        return true;
    reporter.WriteLog(reason +
                          " Nový přenosový soubor obsahuje jen změny, proto jej nepřepíše: "
                          "uložil se do pomocné složky a program jej odešle při příštím "
                          "exportu, až tam soubor tohoto jména nebude.",
                      reporter.automaticMode(), LogKind::Information);
    // From here the outcome is Done although the shop has not received the file yet; Done means
    // stored for later as well as delivered.
    results.text2 =
        "Přenosový soubor byl uložen do pomocné složky a bude odeslán při příštím "
        "exportu, až bude jeho název volný:";
    results.text3 = destination;
    outcome = Outcome::Done;
    return true;
}

}  // namespace

// Copies the values out of the card's current record, so the target no longer depends on which
// record is selected. `changesOnly` is not taken from the card: the caller has to set it, or the
// checks for a taken name depend on its default.
DeliveryTarget DeliveryTarget::FromCard(const MemTable& mtProdejny) {
    const Record card = mtProdejny.current();
    DeliveryTarget target;
    target.Nazev = card.asString("Nazev");
    target.ExpSlozka = card.asString("ExpSlozka");
    target.NazevSoub = card.asString("NazevSoub");
    target.EmailAdr = card.asString("EmailAdr");
    target.UlozitDoSl = card.asBoolean("UlozitDoSl");
    target.NahratNaFTP = card.asBoolean("NahratNaFTP");
    return target;
}

// Built from the same folder and name as the final copy in CentralTransferWriter::Write. The two
// must stay alike, or the deliveries would look for a different file.
std::string LastExportFile(const CentralContext& context) {
    return FileNames::pathForWriting(fs::path(context.lastExportFolder) / kCentralLastFileName)
        .string();
}

Outcome DeliverToFolder(const CentralContext& context, const DeliveryTarget& target,
                        Reporter& reporter, ResultTexts& results) {
    const std::string source = LastExportFile(context);
    // The name is appended as plain text, so the folder needs its separator first: D:\Prenos and
    // P01.S3C give D:\Prenos\P01.S3C.
    const std::string destination =
        FileNames::withTrailingSeparator(target.ExpSlozka).string() + target.NazevSoub;
    Outcome waited = Outcome::Done;
    // The order of the tests matters: waitsForTheName may ask the user and store the file, so it
    // is reached only when the name is taken or a file waits for it. A full export skips all this
    // and replaces what is there. `waited` has a meaning only when the call returned true.
    if (target.changesOnly && !target.ExpSlozka.empty() &&
        (FileNames::existsIgnoreCase(destination) ||
         HasWaitingFile(context, {target.ExpSlozka, target.NazevSoub})) &&
        waitsForTheName(context, {target.ExpSlozka, target.NazevSoub},
                        "Ve složce " + target.ExpSlozka + " je stále soubor " + target.NazevSoub +
                            ", který prodejna dosud nepřevzala.",
                        destination, reporter, results, waited))
        return waited;
    // Without a folder the name alone would land in the working directory.
    if (target.ExpSlozka.empty() || !CopyReplacing(source, destination)) {
        reporter.ReportError(CopyFailureText(source, destination));
        return Outcome::Failed;
    }
    results.text2 = "Byl vytvořen přenosový soubor a uložen do následující složky:";
    results.text3 = destination;
    return Outcome::Done;
}

Outcome DeliverByEmail(const CentralContext& context, const DeliveryTarget& target,
                       MailHandOver& mail, Reporter& reporter, ResultTexts& results,
                       const std::function<void(const std::string&)>& setFinalInfoText) {
    const std::string source = LastExportFile(context);
    // The exported file has one fixed name for all shops, so it is copied under the shop's own
    // file name, which the recipient sees on the attachment. tempFolder must end in a separator.
    const std::string attachment = context.tempFolder + target.NazevSoub;
    if (!CopyReplacing(source, attachment)) {
        reporter.ReportError(CopyFailureText(source, attachment));
        return Outcome::Failed;
    }
    // Set in advance for the hand-over to a mail program at the end. The SMTP branch replaces
    // text3 when the mail is sent and clears both texts when it fails.
    results.text2 = "Byl vytvořen přenosový soubor a připojen jako příloha k e-mailu.";
    results.text3 = kMailSendNotice;
    MailMessage message;
    message.recipient = target.EmailAdr;
    message.subject = "Aktualizační soubor pro prodejnu \"" + target.Nazev + "\"";
    message.attachment = attachment;
    // Configured SMTP takes precedence over the mail program, with a user present as well as in
    // automatic mode.
    if (SmtpConfigured(context.settingsFile())) {
        // Straight to the shop; a failure leaves the file in the last-export
        // folder like a failed upload.
        const std::string body =
            TransferMailBody("aktualizační soubor pro prodejnu \"" + target.Nazev + "\"",
                             TransferNumberOf(attachment));
        if (failed(SendTransferMail(context.settingsFile(), message, body, reporter))) {
            results.text2.clear();
            results.text3.clear();
            return Outcome::Failed;
        }
        results.text3 = "E-mail byl odeslán na adresu " + target.EmailAdr + ".";
        return Outcome::Done;
    }
    // The hand-over below relies on a user to finish the mail, so an unattended run without SMTP
    // ends as an error.
    if (reporter.automaticMode()) {
        reporter.ReportError(kNoSmtpForAutomaticMail);
        return Outcome::Failed;
    }
    return HandOverTransferMail(mail, message, reporter, setFinalInfoText);
}

Outcome DeliverByFtp(const CentralContext& context, const DeliveryTarget& target,
                     const FtpRunner& ftp, Reporter& reporter, ResultTexts& results) {
    const std::string local = LastExportFile(context);
    std::string remote = target.NazevSoub;
    if (target.changesOnly && ftp) {
        // A separate copy, because the runner can change the name it is given; `remote` must still
        // hold the shop's file name for the upload.
        std::string listed = target.NazevSoub;
        Outcome waited = Outcome::Done;
        // A name that comes back non-empty counts as still on the server. The empty folder in the
        // waiting place stands for the FTP server. If the query itself fails, the name check is
        // skipped and the upload below decides the result.
        if (succeeded(ftp(6, "", false, listed)) &&
            (!listed.empty() || HasWaitingFile(context, {"", target.NazevSoub})) &&
            waitsForTheName(context, {"", target.NazevSoub},
                            "Na FTP serveru je stále soubor " + target.NazevSoub +
                                ", který prodejna dosud nepřevzala.",
                            target.NazevSoub, reporter, results, waited))
            return waited;
    }
    // A runner that was not supplied is reported like a failed upload; testing it first also
    // avoids calling an empty std::function, which would throw.
    if (!ftp || failed(ftp(4, local, false, remote))) {
        reporter.ReportError("Při nahrávání souboru " + local + " na FTP server (soubor " +
                             target.NazevSoub + ") došlo k chybě.");
        return Outcome::Failed;
    }
    results.text2 = "Byl vytvořen přenosový soubor s názvem " + target.NazevSoub;
    results.text3 = "Přenosový soubor byl umístěn na FTP server.";
    return Outcome::Done;
}

// The result for the waiting files is dropped on purpose: trouble with an old file must not stop
// the new one. If a waiting file has just taken its free name, a new changes-only file finds that
// name occupied and may have to wait in turn.
Outcome DeliverExport(const CentralContext& context, const DeliveryTarget& target,
                      const DeliveryServices& services, Reporter& reporter, ResultTexts& results) {
    // Files that waited for their names go first, so that they keep their order.
    static_cast<void>(DeliverWaitingFiles(context, services.ftp, reporter));
    // The flags are tested in order of precedence: with both set only FTP is used, and with
    // neither the file goes by e-mail.
    if (target.NahratNaFTP) {
        return DeliverByFtp(context, target, services.ftp, reporter, results);
    }
    if (target.UlozitDoSl) {
        return DeliverToFolder(context, target, reporter, results);
    }
    // The mail service is a pointer that may be null, and it is needed on this route alone, so it
    // is tested here and not at the start.
    if (services.mail == nullptr) {
        reporter.ReportError("Přenosový soubor se nepodařilo předat poštovnímu programu.");
        return Outcome::Failed;
    }
    return DeliverByEmail(context, target, *services.mail, reporter, results,
                          services.setFinalInfoText);
}

std::string FreeTemporaryImportName(const std::string& tempFolder) {
    return FreeTemporaryName(tempFolder, ".s3p");
}

// The local extension is the one FreeTemporaryImportName also uses. The server's is in upper case,
// which matters where file names are case-sensitive.
FtpFetchRequest ShopFileFetchRequest(const CentralContext& context) {
    FtpFetchRequest request;
    request.settingsFile = context.settingsFile();
    request.tempFolder = context.tempFolder;
    request.localExtension = ".s3p";
    request.remoteExtension = ".S3P";
    request.missingServerText =
        "Chcete-li s prodejnou komunikovat pomocí internetového FTP serveru, je nutné nejprve "
        "nastavit logovací jméno a heslo. Zvolte [Opravit] a na kartě prodejny klepněte na "
        "tlačítko [Nastavení FTP].";
    return request;
}

Outcome FetchFromFtp(const CentralContext& context, const FtpRunner& ftp, UserInterface& ui,
                     FtpFetch& fetched) {
    return FetchChosenFile(ShopFileFetchRequest(context), ftp, ui, fetched);
}

// Two separate decisions: the first block deals with the shop's original file, the last one with
// the local copy of a file fetched from FTP.
void CleanupAfterImport(const ImportCleanup& cleanup, const FtpRunner& ftp, Reporter& reporter) {
    if (cleanup.deleteFile) {
        // Administration mode is tested before the errors, so one notice appears even when both
        // apply. Either one keeps the original.
        if (cleanup.administrationMode) {
            ShowImportInformation(reporter,
                                  "Administrační mód - z bezpečnostních důvodů nebude "
                                  "importovaný soubor smazán z disku.");
        } else if (cleanup.errorsFound) {
            ShowImportInformation(reporter,
                                  "Protokol obsahuje možné chybové stavy - z bezpečnostních "
                                  "důvodů proto nebude importovaný soubor smazán z disku.");
        } else if (cleanup.fetchedFromFtp) {
            // The runner takes the name by reference and may change it, while `cleanup` is const,
            // so it gets a copy.
            std::string remote = cleanup.remoteName;
            if (ftp) {
                static_cast<void>(ftp(3, "", false, remote));
            }
        } else {
            // Not fetched from FTP, the import file is itself the original. A file that is missing
            // or locked raises no exception and no message.
            std::error_code ignored;
            fs::remove(cleanup.importFile, ignored);
        }
    }
    // Runs whatever the first block decided: with deleteFile off, or after errors, the original
    // stays on the server and just the downloaded copy goes. A file imported from a folder is not
    // touched here.
    if (cleanup.fetchedFromFtp) {
        std::error_code ignored;
        fs::remove(cleanup.importFile, ignored);
    }
}

}  // namespace velorin::central
