// Fetching the other side's transfer file from the FTP server for an import,
// shared by both bridges: the FTP module as a callable, the first free
// temporary name, the user's pick of a file ("z FTP"), the fetch of a named
// file and the existence check of the automatic start.
#pragma once

#include <functional>
#include <string>

#include "common/ui/Outcome.h"
#include "common/ui/UserInterface.h"

namespace velorin {

// The FTP module (RunFtpModule bound to the agenda's settings file and the
// reporter): mode (1-6, as FtpMode), local file, whether the user may cancel,
// and the remote name the module may change. Done when the FTP window closed
// with OK.
using FtpRunner = std::function<Outcome(int mode, const std::string& localPath, bool allowCancel,
                                        std::string& remoteName)>;

// The first "tmp<n><extension>" (n = 1..999999) not present in the folder,
// as a full path; empty when all are taken.
std::string FreeTemporaryName(const std::string& tempFolder, const std::string& extension);

// What one bridge fetches: its settings file ([FTPSERVER]), its temporary
// folder, the local extension (".s3p"), the extension offered on the server
// (".S3P") and the box shown when no server is set.
struct FtpFetchRequest {
    std::string settingsFile;
    std::string tempFolder;
    std::string localExtension;
    std::string remoteExtension;
    std::string missingServerText;
};

struct FtpFetch {
    std::string localFile;
    std::string remoteName;
};

// True when "FTPSERVER"/"FTPServer" of the settings file is not empty.
bool HasFtpServer(const std::string& settingsFile);

// "z FTP": lets the user pick a file on the server and downloads it to a new
// temporary name. Failed when no server is set (the user is told), no free
// name exists, or the FTP window did not end with a download.
Outcome FetchChosenFile(const FtpFetchRequest& request, const FtpRunner& ftp, UserInterface& ui,
                        FtpFetch& fetched);

// The automatic fetch of a named file (download if present). Failed when the
// FTP operation failed; Done with `fetched.remoteName` empty when the server
// has no such file, else Done with the name as the server lists it.
Outcome FetchNamedFile(const FtpFetchRequest& request, const std::string& remoteName,
                       const FtpRunner& ftp, FtpFetch& fetched);

// Whether the server has the file: Failed when the FTP operation failed, else
// Done with `exists` set.
Outcome RemoteFileExists(const std::string& remoteName, const FtpRunner& ftp, bool& exists);

}  // namespace velorin
