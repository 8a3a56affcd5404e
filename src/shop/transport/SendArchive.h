// The send archive: files whose FTP upload failed wait in the archive folder
// (agenda code + remote name) with a row each in the archive table (agenda
// code + "archiv.dat", the table file format), and go up again after the
// next successful upload, each removed once it is on the server. Files for a
// folder wait there too, in a table of their own that names the folder: a
// copy that failed, or a file whose name the folder still holds because the
// central has not taken the earlier one; they go into the folder at the next
// delivery there, each once its name is free.
#pragma once

#include <functional>
#include <string>

#include "bridge/transport/FtpFetch.h"
#include "common/table/MemTable.h"
#include "common/ui/Outcome.h"
#include "common/ui/Reporter.h"
#include "shop/transport/ShopDeliveryOptions.h"

namespace velorin::shop {

inline constexpr const char* kResendQuestion =
    "V archivu se nacházejí přenosové soubory, které se v minulosti nepodařilo odeslat na FTP "
    "server (skladovou centrálu) - Chcete je nyní odeslat?";

inline constexpr const char* kResendMailQuestion =
    "V archivu se nacházejí přenosové soubory, které se v minulosti nepodařilo odeslat e-mailem "
    "(skladové centrále) - Chcete je nyní odeslat?";

// `mtArchiv`: `FileName` (in the archive folder) and `FTPName` (on the server).
TableLayout SendArchiveLayout();
// Archive folder + agenda code + "archiv.dat".
std::string SendArchiveTableFile(const ShopDeliveryOptions& options);

// Files whose e-mail through the SMTP server failed wait in a table of their
// own (agenda code + "archivsmtp.dat", same layout; `FTPName` holds the
// attachment's name), so that no FTP upload ever sends them.
std::string MailSendArchiveTableFile(const ShopDeliveryOptions& options);

// Files that wait for a folder: agenda code + "archivslozka.dat", the same
// fields and `Slozka`, the folder.
TableLayout FolderSendArchiveLayout();
std::string FolderSendArchiveTableFile(const ShopDeliveryOptions& options);

// Copies `localFile` into the archive and adds its row (to the e-mail
// table with `byMail`). Failures are reported; the step then ends. Failed
// when the file is not in the archive.
Outcome AddToSendArchive(const ShopDeliveryOptions& options, const std::string& localFile,
                         const std::string& remoteName, Reporter& reporter, bool byMail = false);

// The same for a file that waits for `folder`.
Outcome AddToFolderSendArchive(const ShopDeliveryOptions& options, const std::string& localFile,
                               const std::string& name, const std::string& folder,
                               Reporter& reporter);

// Whether a file of that name waits in the archive for `folder` (empty: for
// the FTP server); a newer file of the name queues behind it.
bool SendArchiveHolds(const ShopDeliveryOptions& options, const std::string& folder,
                      const std::string& name);

// Copies the files that wait for a folder into it, in row order, each whose
// name the folder does not hold (any letter case); the others wait on. Each
// file delivered is logged. Failed when a copy or the table failed (the
// file waits on).
Outcome ResendFolderArchive(const ShopDeliveryOptions& options, Reporter& reporter);

// Sends one archived file (path, attachment name) by e-mail; Failed when
// reported.
using ArchivedMailSender =
    std::function<Outcome(const std::string& archivedFile, const std::string& name)>;

// After a successful e-mail: offers (outside automatic mode) and sends the
// files of the e-mail table in row order; a failure keeps that row and the
// later ones. Failed when the step was cut short.
Outcome ResendMailSendArchive(const ShopDeliveryOptions& options, const ArchivedMailSender& send,
                              Reporter& reporter);

// Offers (outside automatic mode) and uploads the archived files in row
// order. A file whose name the server already holds waits for the next
// time. A failed FTP operation ends the step without saving the table.
// Failed when the step was cut short.
Outcome ResendSendArchive(const ShopDeliveryOptions& options, const FtpRunner& ftp,
                          Reporter& reporter);

}  // namespace velorin::shop
