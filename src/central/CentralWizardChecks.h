// The checks the central wizard's dispatcher runs before a step, without a
// window: the rights, the import file, the shop of an automatic export and
// its export folder, and the settings written when the wizard closes.
#pragma once

#include <string>
#include <vector>

#include "bridge/AccessRights.h"
#include "bridge/BridgeResult.h"
#include "central/CentralContext.h"
#include "central/CentralOperations.h"
#include "common/ui/Reporter.h"

namespace velorin::central {

// The import file must be named and exist (`file` trimmed).
Outcome CheckImportFile(const std::string& file, Reporter& reporter);

inline constexpr const char* kNoShopFileWaiting =
    "V tuto chvíli není k dispozici žádný přenosový soubor z prodejny.";

// An unattended import's file: a missing folder is an error protocol; a
// missing file in a folder that is there is a quiet day (the information
// protocol, nothing to do). Failed in both cases; Done when the file is there.
Outcome CheckAutomaticImportFile(const std::string& file, Reporter& reporter);
// The same quiet day for a file named on the FTP server that is not there.
void ReportNoShopFileOnFtp(const std::string& remoteName, Reporter& reporter);
// The folder of a file with a trailing separator: the next "..." starts there.
std::string FolderOfFile(const std::string& file);

// The shop of an automatic export ("/IDPRODEJNY"): its index in `shops`, or
// -1 when there is none or its card delivers by e-mail only while no SMTP
// server is set (both written to the log as errors, shown, with the error
// flag set).
int AutomaticExportShop(const std::vector<ShopSummary>& shops, int requestedShop,
                        Reporter& reporter, bool smtpConfigured = false);
// A shop that saves into a folder needs that folder.
Outcome CheckExportFolder(const ShopSummary& shop, Reporter& reporter);

// After an unattended import that went through: documents left out as
// duplicates and errors of the verification protocol are written to the log
// and set the error flag, so the run's exit status says not everything was
// booked.
void CheckAutomaticImportResult(const ImportSummary& summary, const ImportProtocol& protocol,
                                Reporter& reporter);

// Closing: the last import folder (not while the field holds a file fetched
// from FTP) and "smazat přenosový soubor" into "VlrCSet.ini". A file that
// cannot be written is logged.
void SaveCentralSettings(const CentralContext& context, bool importFileFromFtp,
                         bool deleteFileAfterImport, Reporter& reporter);

}  // namespace velorin::central
