/*
 * Turns the confirmed choices of the export page into a sales file and its delivery. Two mapping
 * functions copy the session and the page into the separate options of each stage. Run then
 * exports first, because the delivery needs the file name that only the export can resolve.
 * Sending the last file again skips the export.
 */
#include "shop/export/ShopSalesExport.h"

#include "common/mail/CommandMailHandOver.h"
#include "shop/transport/SendArchive.h"

namespace velorin::shop {

SalesExportOptions SalesExportOptionsOf(const ShopSession& session,
                                        const ShopExportOptions& options) {
    const ShopContext& context = session.context;
    SalesExportOptions out;
    out.agendaFolder = context.agendaFolder;
    out.yearFolder = context.yearFolder;
    out.tempFolder = context.tempFolder;
    out.lastExportFolder = context.lastExportFolder;
    out.yearCode = context.yearCode;
    out.settingsFile = context.settingsFile();
    out.centralGuid = context.centralGuid;
    out.byDate = options.byDate;
    // A missing date becomes 0; the two bounds count only together with byDate.
    out.issuedFrom = options.issuedFrom.value_or(0);
    out.issuedTo = options.issuedTo.value_or(0);
    out.issuedFromText = options.issuedFromText;
    out.issuedToText = options.issuedToText;
    out.sendMessage = options.sendMessage;
    out.message = options.message;
    out.fileNamePattern = options.fileNamePattern;
    out.formats = session.formats;
    return out;
}

ShopDeliveryOptions DeliveryOptionsOf(const ShopContext& context, const ShopExportOptions& options,
                                      const std::string& fileName) {
    ShopDeliveryOptions out;
    out.lastExportFolder = context.lastExportFolder;
    out.tempFolder = context.tempFolder;
    out.archiveFolder = context.archiveFolder;
    out.agendaCode = context.agendaCode;
    out.shopName = context.shopName;
    out.settingsFile = context.settingsFile();
    // FTP wins when both flags are set, and e-mail is the route when neither is.
    out.route = options.uploadToFtp    ? DeliveryRoute::Ftp
                : options.saveToFolder ? DeliveryRoute::Folder
                                       : DeliveryRoute::Email;
    out.exportFolder = options.exportFolder;
    out.emailAddress = options.emailAddress;
    out.fileName = fileName;
    out.lastFileAgain = options.lastFileAgain;
    return out;
}

Outcome ShopSalesExport::Run(ShopSession& session, const ShopExportOptions& options,
                             ResultTexts& results) {
    results = ResultTexts{};
    // Built before the export because the resend callbacks below refer to it; its file name stays
    // empty until the export has succeeded.
    ShopDeliveryOptions delivery = DeliveryOptionsOf(session.context, options, {});
    if (!options.lastFileAgain) {
        SalesExportOptions exportOptions = SalesExportOptionsOf(session, options);
        if (options.uploadToFtp) {
            // Captures by reference, so it may be called only while export_.Run is working. Its
            // result is dropped, as the callback returns nothing.
            exportOptions.resendArchive = [&] {
                static_cast<void>(ResendSendArchive(delivery, services_.ftp, session.reporter));
            };
        } else if (options.saveToFolder) {
            // Files that wait for the folder go when their names are free,
            // also on a day without new sales.
            exportOptions.resendArchive = [&] {
                static_cast<void>(ResendFolderArchive(delivery, session.reporter));
            };
        }
        // The documents, items, partners and payments go to their files as
        // they are read.
        tables_.stream = true;
        const Outcome exported =
            export_.Run(exportOptions, tables_, session.moneyTables, session.reporter);
        // Comes before the result check so that a failed export leaves no table open either.
        session.moneyTables.closeAll();
        if (failed(exported))
            return Outcome::Failed;
        // Read only after success: following a failure these would still describe an earlier run.
        results.text1 = export_.resultText();
        delivery.fileName = export_.fileName();
    }
    // A copy, because the fallback below points to a local object; stored in services_, that
    // pointer would dangle after the return.
    ShopDeliveryServices services = services_;
    CommandMailHandOver mail(
        CommandMailHandOver::commandFromSettings(session.context.settingsFile()));
    if (services.mail == nullptr)
        services.mail = &mail;
    return DeliverSalesFile(delivery, services, session.reporter, results);
}

}  // namespace velorin::shop
