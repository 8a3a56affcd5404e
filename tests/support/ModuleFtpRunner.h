// The FTP module without its window, as the bridges take it (FtpRunner),
// with short time limits for tests; and the settings that point a bridge at
// a test server. Link velorin_ftp and velorin_ini.
#pragma once

#include <filesystem>
#include <string>

#include "bridge/transport/FtpFetch.h"
#include "common/ftp/FtpModule.h"
#include "common/ftp/FtpSettings.h"
#include "common/ini/IniFile.h"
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
        return step == FtpModule::Step::Ok ? 0 : -1;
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
    return saveFtpSettings(ini, settings, nullptr);
}

}  // namespace velorin::test
