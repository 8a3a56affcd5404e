/*
 * Runs the FTP module for an import and translates its in-and-out remote name into a result for
 * the caller. Both fetches first pick a free local name, then pass a copy of the remote name or
 * extension to the module, and fill `fetched` only when it returns 0. An empty FtpRunner counts as
 * a failure in all three operations, since calling it would throw.
 */
#include "bridge/transport/FtpFetch.h"

#include <filesystem>
#include <system_error>

#include "common/ftp/FtpModule.h"
#include "common/ftp/FtpSettings.h"
#include "common/ini/IniFile.h"

namespace velorin {

namespace fs = std::filesystem;

namespace {

int modeNumber(FtpMode mode) {
    return static_cast<int>(mode);
}

}  // namespace

std::string FreeTemporaryName(const std::string& tempFolder, const std::string& extension) {
    for (int n = 1; n <= 999999; ++n) {
        const fs::path candidate = fs::path(tempFolder) / ("tmp" + std::to_string(n) + extension);
        std::error_code ec;
        // symlink_status does not follow links, so a dangling link counts as taken, as does a path
        // whose status cannot be read. With tmp1.s3p and tmp2.s3p present the result is tmp3.s3p.
        // No file is created, so the name is not reserved.
        if (fs::symlink_status(candidate, ec).type() == fs::file_type::not_found) {
            return candidate.string();
        }
    }
    return {};
}

bool HasFtpServer(const std::string& settingsFile) {
    IniFile settings(settingsFile);
    return !settings.ReadString(kFtpSection, "FTPServer", "").empty();
}

int FetchChosenFile(const FtpFetchRequest& request, const FtpRunner& ftp, UserInterface& ui,
                    FtpFetch& fetched) {
    if (!HasFtpServer(request.settingsFile)) {
        ui.showMessage(request.missingServerText, MessageBoxType::Information);
        return -1;
    }
    const std::string local = FreeTemporaryName(request.tempFolder, request.localExtension);
    if (local.empty() || !ftp) {
        return -1;
    }
    // Goes in as the extension to offer and comes back as the name of the chosen file.
    std::string remote = request.remoteExtension;
    if (ftp(modeNumber(FtpMode::ChooseAndDownload), local, true, remote) != 0) {
        return -1;
    }
    fetched.localFile = local;
    fetched.remoteName = remote;
    return 0;
}

int FetchNamedFile(const FtpFetchRequest& request, const std::string& remoteName,
                   const FtpRunner& ftp, FtpFetch& fetched) {
    const std::string local = FreeTemporaryName(request.tempFolder, request.localExtension);
    if (local.empty() || !ftp) {
        return -1;
    }
    std::string remote = remoteName;
    if (ftp(modeNumber(FtpMode::DownloadIfPresent), local, false, remote) != 0) {
        return -1;
    }
    // An empty name after a successful run means the server has no such file; the local name is
    // then cleared too, as nothing was downloaded to it.
    fetched.localFile = remote.empty() ? std::string() : local;
    fetched.remoteName = remote;
    return 0;
}

int RemoteFileExists(const std::string& remoteName, const FtpRunner& ftp, bool& exists) {
    exists = false;
    if (!ftp) {
        return -1;
    }
    std::string remote = remoteName;
    if (ftp(modeNumber(FtpMode::Exists), "", false, remote) != 0) {
        return -1;
    }
    exists = !remote.empty();
    return 0;
}

}  // namespace velorin
