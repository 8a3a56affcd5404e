// The FTP module without its window, as the bridges take it (FtpRunner),
// with short time limits for tests; and the settings that point a bridge at
// a test server. Link velorin_ftp and velorin_ini.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "bridge/transport/FtpFetch.h"
#include "common/ftp/FtpModule.h"
#include "common/ftp/FtpSettings.h"
#include "common/ini/IniFile.h"
#include "common/mail/SmtpSettings.h"
#include "support/TestServers.h"

namespace velorin::test {

inline FtpRunner ModuleFtpRunner(Reporter& reporter, std::filesystem::path settingsFile) {
    return [&reporter, settingsFile](int mode, const std::string& local, bool allowCancel,
                                     std::string& remote) {
        FtpModule module(reporter, nullptr);
        FtpTimeouts timeouts;
        timeouts.connectSeconds = 10;
        timeouts.responseSeconds = 5;
        timeouts.stallSeconds = 3;
        module.setTimeouts(timeouts);
        module.setMode(mode);
        module.setSettingsFile(settingsFile);
        module.setLocalPath(local);
        module.setRemoteName(remote);
        module.setAllowCancel(allowCancel);
        const auto step = module.start();
        remote = module.remoteName();
        return step == FtpModule::Step::Ok ? Outcome::Done : Outcome::Failed;
    };
}

// Writes [FTPSERVER] of the settings file for the test server; false when
// the file cannot be written.
inline bool UseFtpTestServer(const std::filesystem::path& settingsFile,
                             const FtpTestServer& server) {
    FtpSettings settings;
    settings.server = "127.0.0.1";
    settings.port = server.port();
    settings.user = server.user();
    settings.password = server.password();
    IniFile ini(settingsFile);
    return succeeded(saveFtpSettings(ini, settings, nullptr));
}

// The same for a test server over TLS, its certificate pinned.
inline bool UseTlsFtpTestServer(const std::filesystem::path& settingsFile,
                                const FtpTestServer& server, FtpSecurity security) {
    FtpSettings settings;
    settings.server = "127.0.0.1";
    settings.port = server.port();
    settings.user = server.user();
    settings.password = server.password();
    settings.security = security;
    settings.certificateFingerprint = server.certificate().fingerprint();
    IniFile ini(settingsFile);
    return succeeded(saveFtpSettings(ini, settings, nullptr));
}

// The same for the SFTP test server: key login, its host key in the
// known-hosts file beside the settings file (`trustHost`).
inline bool UseSftpTestServer(const std::filesystem::path& settingsFile,
                              const SftpTestServer& server, bool trustHost = true) {
    FtpSettings settings;
    settings.server = "127.0.0.1";
    settings.port = server.port();
    settings.user = server.keyUser();
    settings.security = FtpSecurity::Sftp;
    settings.keyFile = server.keyFile().string();
    settings.keyPassphrase = server.keyPassphrase();
    if (trustHost) {
        std::ofstream(knownHostsFileFor(settingsFile)) << server.knownHostsLine() << "\n";
    }
    IniFile ini(settingsFile);
    return succeeded(saveFtpSettings(ini, settings, nullptr));
}

// Writes [SMTP] for the SMTP test server (STARTTLS unless the server says
// otherwise, its certificate pinned).
inline bool UseSmtpTestServer(const std::filesystem::path& settingsFile,
                              const SmtpTestServer& server, const std::string& sender,
                              SmtpSecurity security = SmtpSecurity::StartTls) {
    SmtpSettings settings;
    settings.server = "127.0.0.1";
    settings.port = server.port();
    settings.security = security;
    settings.user = server.user();
    settings.password = server.password();
    settings.sender = sender;
    if (security != SmtpSecurity::None) {
        settings.certificateFingerprint = server.certificate().fingerprint();
    }
    IniFile ini(settingsFile);
    return succeeded(saveSmtpSettings(ini, settings, nullptr));
}

}  // namespace velorin::test
