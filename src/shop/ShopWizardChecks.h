// The checks the shop wizard's dispatcher runs before a step, without a
// window: the import file (on disk, or fetched from the server in automatic
// mode), the export page's options, the default export file name, and the
// settings written when the wizard closes.
#pragma once

#include <string>

#include "bridge/AccessRights.h"
#include "bridge/BridgeResult.h"
#include "bridge/transport/FtpFetch.h"
#include "common/ui/Reporter.h"
#include "shop/ShopContext.h"
#include "shop/ShopOperations.h"

namespace velorin::shop {

// An export needs the shop's ID, which the first import brings.
Outcome CheckShopKnown(const ShopContext& context, Reporter& reporter);
// "#DATUM#-PROD" + shop ID + "-#CISLO#.S3P".
std::string DefaultExportFileName(int shopId);

// The import file field must not be empty (trimmed).
Outcome CheckImportFileNamed(const std::string& file, Reporter& reporter);
// The folder of the file, then the file itself, must exist.
Outcome CheckImportFileExists(const std::string& file, Reporter& reporter);

// The FTP request of the shop: "VlrPSet.ini", "tmp<n>.s3c" in its temporary
// folder, ".S3C" files on the server.
FtpFetchRequest ShopFtpRequest(const ShopContext& context);
// Automatic mode with the FTP mark: fetches the remote file into a new
// temporary file. A failed FTP operation sets the error flag; a file that is
// not on the server is reported as a warning.
Outcome FetchExpectedFile(const ShopContext& context, const std::string& remoteName,
                          const FtpRunner& ftp, Reporter& reporter, FtpFetch& fetched);

// The export page's checks in order; the first that fails is reported.
Outcome CheckExportOptions(const ShopContext& context, const ShopExportOptions& options,
                           Reporter& reporter);

// Closing: the wizard's choices into "VlrPSet.ini" [SETTING]; "ImpSoubor"
// only without the FTP mark, so a temporary or remote name is never stored.
// A file that cannot be written is logged.
void SaveShopSettings(const ShopContext& context, const ShopWizardSettings& settings, bool ftpMark,
                      Reporter& reporter);

}  // namespace velorin::shop
