// How the shop's transfer file travels after an export (or, with "pouze
// znovu zaslat poslední přenosový soubor", without one): "EXPFILE.S3P" of the
// last-export folder is saved into a folder, attached to an e-mail or
// uploaded to the FTP server, where a failed upload goes into the send
// archive and a successful one sends the archive after it. Headless: the FTP
// window and the mail program come in as callables, the result panel's texts
// go out in ResultTexts.
#pragma once

#include <functional>
#include <string>

#include "bridge/BridgeResult.h"
#include "bridge/transport/FtpFetch.h"
#include "common/mail/MailHandOver.h"
#include "common/ui/Outcome.h"
#include "common/ui/Reporter.h"
#include "shop/transport/ShopDeliveryOptions.h"

namespace velorin::shop {

// Copies the file into `exportFolder` under its delivery name.
Outcome SaveToFolder(const ShopDeliveryOptions& options, Reporter& reporter, ResultTexts& results);

// Copies the file into the temporary folder under its delivery name and
// hands it to the mail program for `emailAddress`.
Outcome AttachToEmail(const ShopDeliveryOptions& options, MailHandOver& mail, Reporter& reporter,
                      ResultTexts& results,
                      const std::function<void(const std::string&)>& setFinalInfoText);

// The e-mail route when the shop has an SMTP server set: sends the copied
// file straight to the central; a failed send is reported and the file kept
// in the e-mail send archive, and a successful one sends that archive after
// it.
Outcome SendSalesFileBySmtp(const ShopDeliveryOptions& options, const MailMessage& message,
                            Reporter& reporter, ResultTexts& results);

// Uploads the file under its delivery name (FTP mode 4, no cancel). A failed
// upload is reported and the file kept in the send archive.
Outcome UploadToFtp(const ShopDeliveryOptions& options, const FtpRunner& ftp, Reporter& reporter,
                    ResultTexts& results);

struct ShopDeliveryServices {
    FtpRunner ftp;
    MailHandOver* mail = nullptr;
    std::function<void(const std::string&)> setFinalInfoText;
};

// The chosen route; after a successful upload the send archive follows
// (its outcome does not change the result). Failed when reported.
Outcome DeliverSalesFile(const ShopDeliveryOptions& options, const ShopDeliveryServices& services,
                         Reporter& reporter, ResultTexts& results);

}  // namespace velorin::shop
