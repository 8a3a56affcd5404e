/*
 * Reads the file list of the FTP server named in the settings file and downloads the files that
 * match a pattern. Both public functions build a module with the system's credential store,
 * connect and list through one shared helper, and disconnect once done. Results go into the
 * caller's vector, which is emptied first so that no entries from an earlier call remain.
 */
#include "central/registry/ServerFiles.h"

#include <algorithm>
#include <memory>

#include "central/FilePattern.h"
#include "common/ftp/FtpModule.h"
#include "common/secrets/CredentialStore.h"

namespace velorin::central {

namespace {

constexpr const char* kNoServer =
    "Na kartě prodejny není nastaven FTP server - zvolte [Opravit] a na kartě prodejny "
    "klepněte na tlačítko [Nastavení FTP].";

// Connected to the server of the settings file and its list read.
Outcome ConnectAndList(FtpModule& module, const std::string& settingsFile, Reporter& reporter) {
    // Checked before connecting, so that a missing setup brings a warning saying where to enter
    // the server and not a connection error.
    if (!HasFtpServer(settingsFile)) {
        reporter.ReportError(kNoServer, MessageBoxType::Warning);
        return Outcome::Failed;
    }
    module.setSettingsFile(settingsFile);
    module.setMode(static_cast<int>(FtpMode::DownloadIfPresent));
    module.loadSettings();
    if (failed(module.Connect(false))) {
        return Outcome::Failed;
    }
    return module.List();
}

}  // namespace

Outcome ListServerFiles(const std::string& settingsFile, Reporter& reporter,
                        std::vector<std::string>& names) {
    names.clear();
    const std::unique_ptr<CredentialStore> store = systemCredentialStore();
    // The module gets a plain pointer to the store, so the store must be declared first and
    // outlive it.
    FtpModule module(reporter, store.get());
    if (failed(ConnectAndList(module, settingsFile, reporter))) {
        return Outcome::Failed;
    }
    names = module.list();
    module.disconnect();
    return Outcome::Done;
}

Outcome FetchMatchingServerFiles(const std::string& settingsFile, const std::string& tempFolder,
                                 const std::string& pattern, Reporter& reporter,
                                 std::vector<FtpFetch>& fetched) {
    // If a later file fails, the entries of those already downloaded stay in fetched, although the
    // result is Failed.
    fetched.clear();
    const std::unique_ptr<CredentialStore> store = systemCredentialStore();
    FtpModule module(reporter, store.get());
    if (failed(ConnectAndList(module, settingsFile, reporter))) {
        return Outcome::Failed;
    }
    std::vector<std::string> names;
    for (const std::string& name : module.list()) {
        if (MatchesFilePattern(name, pattern)) {
            names.push_back(name);
        }
    }
    // Sorting makes the download order independent of the order in which the server lists its
    // files.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string local = FreeTemporaryName(tempFolder, ".s3p");
        // An empty name means that no temporary file could be had in the folder.
        if (local.empty()) {
            reporter.ReportError("Ve složce " + tempFolder +
                                     " nelze vytvořit dočasný soubor pro stažení souboru " + name +
                                     " z FTP serveru.",
                                 MessageBoxType::Error);
            return Outcome::Failed;
        }
        module.setRemoteName(name);
        module.setLocalPath(local);
        if (failed(module.Download())) {
            return Outcome::Failed;
        }
        // Added only after the download succeeded, so each entry pairs a finished local file with
        // its server name.
        fetched.push_back({local, name});
    }
    module.disconnect();
    return Outcome::Done;
}

}  // namespace velorin::central
