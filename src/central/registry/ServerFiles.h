// The files on the agenda's FTP server ("Nastavení FTP", which every shop of
// the agenda shares) without the FTP window: the names it lists, and the
// download of every name that matches a pattern for an unattended import.
#pragma once

#include <string>
#include <vector>

#include "bridge/transport/FtpFetch.h"
#include "common/ui/Outcome.h"
#include "common/ui/Reporter.h"

namespace velorin::central {

// The names in the server's folder; Failed when the server is not set or the
// connection failed (reported).
Outcome ListServerFiles(const std::string& settingsFile, Reporter& reporter,
                        std::vector<std::string>& names);

// Every name matching `pattern` downloaded to a new temporary file of
// `tempFolder` (".s3p"), in name order; Failed when the server is not set, the
// connection or a download failed (reported; the files fetched before stay
// in `fetched`).
Outcome FetchMatchingServerFiles(const std::string& settingsFile, const std::string& tempFolder,
                                 const std::string& pattern, Reporter& reporter,
                                 std::vector<FtpFetch>& fetched);

}  // namespace velorin::central
