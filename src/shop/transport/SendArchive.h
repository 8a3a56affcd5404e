// The send archive: files whose FTP upload failed wait in the archive folder
// (agenda code + remote name) with a row each in the archive table (agenda
// code + "archiv.dat", the table file format), and go up again after the
// next successful upload, each removed once it is on the server.
#pragma once

#include <string>

#include "bridge/transport/FtpFetch.h"
#include "common/table/MemTable.h"
#include "common/ui/Reporter.h"
#include "shop/transport/ShopDeliveryOptions.h"

namespace velorin::shop {

inline constexpr const char* kResendQuestion =
    "V archivu se nacházejí přenosové soubory, které se v minulosti nepodařilo odeslat na FTP "
    "server (skladovou centrálu) - Chcete je nyní odeslat?";

// `mtArchiv`: `FileName` (in the archive folder) and `FTPName` (on the server).
TableLayout SendArchiveLayout();
// Archive folder + agenda code + "archiv.dat".
std::string SendArchiveTableFile(const ShopDeliveryOptions& options);

// Copies `localFile` into the archive and adds its row. Failures are
// reported; the step then ends.
void AddToSendArchive(const ShopDeliveryOptions& options, const std::string& localFile,
                      const std::string& remoteName, Reporter& reporter);

// Offers (outside automatic mode) and uploads the archived files in row
// order. A file whose name the server already holds waits for the next
// time. A failed FTP operation ends the step without saving the table.
// 0, or -1 when the step was cut short.
int ResendSendArchive(const ShopDeliveryOptions& options, const FtpRunner& ftp, Reporter& reporter);

}  // namespace velorin::shop
