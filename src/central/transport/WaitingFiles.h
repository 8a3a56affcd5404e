// Transfer files of the central that wait for their name to be free: a
// changes-only file never replaces the earlier file of the same name that
// the shop has not taken yet (its changes would be lost), so in automatic
// mode it waits in "Archiv" of the bridge's folder (agenda code +
// "archiv.dat", the table file format, one row per file in the order they
// came) and goes into the card's folder or onto the FTP server at a later
// delivery, once the name is free there.
#pragma once

#include <string>

#include "bridge/transport/FtpFetch.h"
#include "central/CentralContext.h"
#include "common/ui/Outcome.h"
#include "common/ui/Reporter.h"

namespace velorin::central {

// Where a file goes: the card's folder, or the FTP server when `folder` is empty.
struct WaitingPlace {
    std::string folder;
    std::string name;
};

// "Archiv" of the bridge's folder, with a trailing separator.
std::string WaitingFilesFolder(const CentralContext& context);

// Keeps a copy of `source` for `place`; failures are reported. Failed when
// the file is not kept.
Outcome KeepWaitingFile(const CentralContext& context, const std::string& source,
                        const WaitingPlace& place, Reporter& reporter);

// Whether a file waits for that place (the name without regard to case).
bool HasWaitingFile(const CentralContext& context, const WaitingPlace& place);

// Delivers the waiting files in row order, each whose name is free at its
// place, and logs each; the others wait on. Failed when a copy, an upload or
// the table failed (reported; the file waits on).
Outcome DeliverWaitingFiles(const CentralContext& context, const FtpRunner& ftp,
                            Reporter& reporter);

}  // namespace velorin::central
