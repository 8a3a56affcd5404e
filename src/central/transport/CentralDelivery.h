// How the central's transfer files travel: the delivery of "EXPFILE.S3C"
// after an export (to the card's folder, attached to an e-mail, or uploaded
// by FTP), the FTP fetch of a shop file for import, and the cleanup of the
// imported file. Headless: the FTP window and the mail program come in as
// callables, the result panel's texts go out in ResultTexts.
#pragma once

#include <functional>
#include <string>

#include "bridge/transport/FtpFetch.h"
#include "central/CentralContext.h"
#include "central/CentralOperations.h"
#include "common/mail/MailHandOver.h"
#include "common/table/MemTable.h"
#include "common/ui/Reporter.h"

namespace velorin::central {

// What a delivery needs of the shop card.
struct DeliveryTarget {
    std::string Nazev;
    std::string ExpSlozka;
    std::string NazevSoub;
    std::string EmailAdr;
    bool UlozitDoSl = false;
    bool NahratNaFTP = false;
    // The file holds only the changes since the last export: it must not
    // replace an earlier file the shop has not taken (WaitingFiles.h).
    bool changesOnly = false;

    // From the current record of `mtProdejny`.
    static DeliveryTarget FromCard(const MemTable& mtProdejny);
};

// "EXPFILE.S3C" of the last-export folder.
std::string LastExportFile(const CentralContext& context);

// Copies the file to `ExpSlozka` + `NazevSoub`, replacing a file there.
Outcome DeliverToFolder(const CentralContext& context, const DeliveryTarget& target,
                        Reporter& reporter, ResultTexts& results);

// Copies the file to the temporary folder as `NazevSoub` and hands it to
// the mail program. `setFinalInfoText` sets `lblFinalInfoText`.
Outcome DeliverByEmail(const CentralContext& context, const DeliveryTarget& target,
                       MailHandOver& mail, Reporter& reporter, ResultTexts& results,
                       const std::function<void(const std::string&)>& setFinalInfoText);

// Uploads the file as `NazevSoub` (FTP mode 4, no cancel).
Outcome DeliverByFtp(const CentralContext& context, const DeliveryTarget& target,
                     const FtpRunner& ftp, Reporter& reporter, ResultTexts& results);

struct DeliveryServices {
    FtpRunner ftp;
    MailHandOver* mail = nullptr;
    std::function<void(const std::string&)> setFinalInfoText;
};

// The card's choice: FTP when `NahratNaFTP`, else the folder when
// `UlozitDoSl`, else e-mail; files that waited for their name go first.
// Done (also when a changes-only file waits), or Failed reported.
Outcome DeliverExport(const CentralContext& context, const DeliveryTarget& target,
                      const DeliveryServices& services, Reporter& reporter, ResultTexts& results);

// Where the central fetches shop files: its settings file, temporary folder
// and ".S3P" names.
FtpFetchRequest ShopFileFetchRequest(const CentralContext& context);

// "z FTP": lets the user pick a ".S3P" file on the server and downloads it to
// a new "tmp<n>.s3p" of the temporary folder. Failed when the FTP settings are
// missing (the user is told), no free name exists, or the FTP window did not
// end with a download; the form then leaves the import field as it was.
Outcome FetchFromFtp(const CentralContext& context, const FtpRunner& ftp, UserInterface& ui,
                     FtpFetch& fetched);

// The first "tmp<n>.s3p" (n = 1..999999) not present in the folder; empty
// when all are taken.
std::string FreeTemporaryImportName(const std::string& tempFolder);

// After a successful import with "smazat přenosový soubor" ticked
// (`deleteFile`): deletes the imported file (on the server for a fetched
// file) unless the administration mode or the errors-found mark forbids it;
// the local copy of a fetched file goes in every case. Call it after every
// successful import.
struct ImportCleanup {
    bool deleteFile = false;  // chckSmazatSoubor
    bool administrationMode = false;
    bool errorsFound = false;
    bool fetchedFromFtp = false;  // the FTP mark
    std::string importFile;       // edtImpSoubor
    std::string remoteName;       // remembered by the fetch
};
// The information boxes go to the log in an unattended run.
void CleanupAfterImport(const ImportCleanup& cleanup, const FtpRunner& ftp, Reporter& reporter);

}  // namespace velorin::central
