/*
 * Wraps the FTP runner for three uses: a file the user picks, a file known by name, and a bare
 * existence check. The remote name goes in as a changeable string, and what the runner leaves in
 * it tells the result. Both downloads first take an unused temporary name, and `fetched` is
 * written only after the runner succeeded.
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
        // symlink_status does not follow links, so a dangling link counts as taken. When the check
        // itself fails, the type is not not_found either, and the next number is tried.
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

Outcome FetchChosenFile(const FtpFetchRequest& request, const FtpRunner& ftp, UserInterface& ui,
                        FtpFetch& fetched) {
    if (!HasFtpServer(request.settingsFile)) {
        ui.showMessage(request.missingServerText, MessageBoxType::Information);
        return Outcome::Failed;
    }
    const std::string local = FreeTemporaryName(request.tempFolder, request.localExtension);
    if (local.empty() || !ftp) {
        return Outcome::Failed;
    }
    // Goes in as the extension to offer, such as ".S3P", and comes back as the name of the chosen
    // file.
    std::string remote = request.remoteExtension;
    if (failed(ftp(modeNumber(FtpMode::ChooseAndDownload), local, true, remote))) {
        return Outcome::Failed;
    }
    fetched.localFile = local;
    fetched.remoteName = remote;
    return Outcome::Done;
}

Outcome FetchNamedFile(const FtpFetchRequest& request, const std::string& remoteName,
                       const FtpRunner& ftp, FtpFetch& fetched) {
    const std::string local = FreeTemporaryName(request.tempFolder, request.localExtension);
    if (local.empty() || !ftp) {
        return Outcome::Failed;
    }
    std::string remote = remoteName;
    if (failed(ftp(modeNumber(FtpMode::DownloadIfPresent), local, false, remote))) {
        return Outcome::Failed;
    }
    // An emptied name means the server has no such file: the outcome is still Done, but no local
    // path is handed on.
    fetched.localFile = remote.empty() ? std::string() : local;
    fetched.remoteName = remote;
    return Outcome::Done;
}

Outcome RemoteFileExists(const std::string& remoteName, const FtpRunner& ftp, bool& exists) {
    exists = false;
    if (!ftp) {
        return Outcome::Failed;
    }
    std::string remote = remoteName;
    if (failed(ftp(modeNumber(FtpMode::Exists), "", false, remote))) {
        return Outcome::Failed;
    }
    exists = !remote.empty();
    return Outcome::Done;
}

}  // namespace velorin
