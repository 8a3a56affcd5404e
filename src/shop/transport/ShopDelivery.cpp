#include "shop/transport/ShopDelivery.h"

#include <filesystem>

#include "bridge/transfer/ReplacingCopy.h"
#include "bridge/transport/TransferMailText.h"
#include "common/mail/SmtpSettings.h"
#include "common/mail/TransferMail.h"
#include "common/platform/FileNames.h"
#include "shop/export/SalesExport.h"
#include "shop/transport/SendArchive.h"

namespace velorin::shop {

namespace fs = std::filesystem;

namespace {

constexpr const char* kStoredName = "EXPFILE.S3P";

std::string deliveredName(const ShopDeliveryOptions& options) {
    return options.fileName.empty() ? std::string(kStoredName) : options.fileName;
}

}  // namespace

int SaveToFolder(const ShopDeliveryOptions& options, Reporter& reporter, ResultTexts& results) {
    const std::string source = LastShopExportFile(options.lastExportFolder);
    const fs::path folder = FileNames::withTrailingSeparator(options.exportFolder);
    const std::string destination = folder.string() + deliveredName(options);
    // Without a folder the name alone would land in the working directory.
    std::error_code ec;
    if (!options.exportFolder.empty())
        fs::create_directories(folder, ec);
    if (options.exportFolder.empty() || !CopyReplacing(source, destination)) {
        reporter.ReportError(CopyFailureText(source, destination));
        return -1;
    }
    results.text2 = options.lastFileAgain
                        ? "Poslední přenosový soubor byl uložen do složky:"
                        : "Byl vytvořen přenosový soubor a uložen do následující složky:";
    results.text3 = destination;
    return 0;
}

int AttachToEmail(const ShopDeliveryOptions& options, MailHandOver& mail, Reporter& reporter,
                  ResultTexts& results,
                  const std::function<void(const std::string&)>& setFinalInfoText) {
    const std::string source = LastShopExportFile(options.lastExportFolder);
    const std::string attachment = options.tempFolder + deliveredName(options);
    if (!CopyReplacing(source, attachment)) {
        reporter.ReportError(CopyFailureText(source, attachment));
        return -1;
    }
    results.text2 = options.lastFileAgain
                        ? "Poslední přenosový soubor byl připojen jako příloha k e-mailu."
                        : "Byl vytvořen přenosový soubor a připojen jako příloha k e-mailu.";
    results.text3 = kMailSendNotice;
    MailMessage message;
    message.recipient = options.emailAddress;
    message.subject = "Přenosový soubor z prodejny \"" + options.shopName + "\"";
    message.attachment = attachment;
    if (SmtpConfigured(options.settingsFile))
        return SendSalesFileBySmtp(options, message, reporter, results);
    if (reporter.automaticMode()) {
        reporter.ReportError(kNoSmtpForAutomaticMail);
        return -1;
    }
    return HandOverTransferMail(mail, message, reporter, setFinalInfoText);
}

int SendSalesFileBySmtp(const ShopDeliveryOptions& options, const MailMessage& message,
                        Reporter& reporter, ResultTexts& results) {
    const std::string name = deliveredName(options);
    const std::string body =
        TransferMailBody("přenosový soubor z prodejny \"" + options.shopName + "\"",
                         TransferNumberOf(message.attachment));
    if (SendTransferMail(options.settingsFile, message, body, reporter) != 0) {
        // Kept like a failed upload: the next successful e-mail sends it.
        const std::string local = LastShopExportFile(options.lastExportFolder);
        const std::string text = "Při odesílání souboru " + local + " e-mailem (soubor " + name +
                                 ") došlo k chybě. Soubor se nyní uložil do pomocné složky a "
                                 "program se jej pokusí odeslat při příštím exportu.";
        reporter.WriteLog(text, reporter.automaticMode(), LogKind::Error);
        AddToSendArchive(options, local, name, reporter, true);
        reporter.setErrorFlag(true);
        if (!reporter.automaticMode())
            reporter.ui().showMessage(text, MessageBoxType::Error);
        results.text2.clear();
        results.text3.clear();
        return -1;
    }
    results.text3 = "E-mail byl odeslán na adresu " + options.emailAddress + ".";
    ResendMailSendArchive(
        options,
        [&](const std::string& archived, const std::string& archivedName) {
            MailMessage again = message;
            again.attachment = archived;
            return SendTransferMail(
                options.settingsFile, again,
                TransferMailBody("přenosový soubor z prodejny \"" + options.shopName + "\"",
                                 TransferNumberOf(archived)),
                reporter, nullptr, archivedName);
        },
        reporter);
    return 0;
}

int UploadToFtp(const ShopDeliveryOptions& options, const FtpRunner& ftp, Reporter& reporter,
                ResultTexts& results) {
    const std::string local = LastShopExportFile(options.lastExportFolder);
    const std::string remote = deliveredName(options);
    std::string name = remote;
    if (!ftp || ftp(4, local, false, name) != 0) {
        const std::string message =
            "Při nahrávání souboru " + local + " na FTP server (soubor " + remote +
            ") došlo k chybě. Soubor se nyní uložil do pomocné složky a program se jej pokusí "
            "odeslat na FTP při příštím exportu.";
        reporter.WriteLog(message, reporter.automaticMode(), LogKind::Error);
        AddToSendArchive(options, local, remote, reporter);
        reporter.setErrorFlag(true);
        if (!reporter.automaticMode())
            reporter.ui().showMessage(message, MessageBoxType::Error);
        return -1;
    }
    results.text2 = "Byl vytvořen přenosový soubor s názvem " + remote;
    results.text3 = "Přenosový soubor byl umístěn na FTP server.";
    return 0;
}

int DeliverSalesFile(const ShopDeliveryOptions& options, const ShopDeliveryServices& services,
                     Reporter& reporter, ResultTexts& results) {
    switch (options.route) {
        case DeliveryRoute::Ftp: {
            const int result = UploadToFtp(options, services.ftp, reporter, results);
            if (result == 0)
                ResendSendArchive(options, services.ftp, reporter);
            return result;
        }
        case DeliveryRoute::Folder:
            return SaveToFolder(options, reporter, results);
        case DeliveryRoute::Email:
            break;
    }
    if (services.mail == nullptr) {
        reporter.ReportError("Přenosový soubor se nepodařilo předat poštovnímu programu.");
        return -1;
    }
    return AttachToEmail(options, *services.mail, reporter, results, services.setFinalInfoText);
}

}  // namespace velorin::shop
