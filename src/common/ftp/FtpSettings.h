// The FTP connection settings of a bridge, kept in its settings file
// ("VlrCSet.ini" / "VlrPSet.ini") under [FTPSERVER]. Passwords are stored in
// the credential store when it can be reached, otherwise scrambled (and the
// file is then made readable by its owner only).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/ftp/FtpClient.h"
#include "common/ui/Outcome.h"

namespace velorin {

class CredentialStore;
class IniFile;

inline constexpr const char* kFtpSection = "FTPSERVER";

struct FtpSettings {
    std::string server;                              // "FTPServer"
    std::string user;                                // "FTPJmenoUzivatele"
    std::string password;                            // "FTPHeslo"
    bool passive = true;                             // "FTPPasivniRezim"
    int port = 21;                                   // "FTPPort"
    bool useDirectory = false;                       // "FTPAdresar"
    std::string directory;                           // "FTPAdresarText"
    bool proxyAuthentication = false;                // "ProxyAuthentication"
    std::string proxyHost;                           // "ProxyHost"
    std::string proxyPassword;                       // "ProxyPassword"
    int proxyPort = 0;                               // "ProxyPort"
    std::string proxyUserId;                         // "ProxyUserID"
    SocksVersion proxyVersion = SocksVersion::None;  // "ProxyVersion"
    // Added later; a file without them is plain FTP.
    FtpSecurity security = FtpSecurity::None;  // "FTPZabezpeceni"
    std::string certificateFingerprint;        // "FTPOtiskCertifikatu" (TLS pin)
    std::string keyFile;                       // "SFTPSouborKlice"
    std::string keyPassphrase;                 // "SFTPHesloKlice"
    // The SSH servers this bridge knows: "known_hosts" beside the settings
    // file (not a key of the file).
    std::filesystem::path knownHostsFile;

    // What the client needs to connect.
    FtpConnection connection() const;
    // The directory to change to: the chosen one, or the root "/".
    std::string workingDirectory() const { return useDirectory ? directory : "/"; }
};

// "NOSOCKS", "SOCKS4", "SOCKS4A", "SOCKS5"; reading takes any letter case and
// gives None for anything else.
std::string socksToken(SocksVersion version);
SocksVersion socksFromToken(const std::string& token);

// "NONE", "TLS", "TLSIMPLICIT", "SFTP"; anything else reads as plain FTP.
std::string securityToken(FtpSecurity security);
FtpSecurity securityFromToken(const std::string& token);
// The usual port of each kind: 21, 21, 990, 22.
int defaultPort(FtpSecurity security);

// The known-hosts file that goes with a settings file.
std::filesystem::path knownHostsFileFor(const std::filesystem::path& settingsFile);
inline constexpr const char* kFingerprintKey = "FTPOtiskCertifikatu";

struct FtpSettingsLoad {
    FtpSettings settings;
    // Keys ("FTPHeslo", "ProxyPassword") whose password lives in the
    // credential store but could not be read from it; read as empty.
    std::vector<std::string> unreadablePasswords;
};

FtpSettingsLoad loadFtpSettings(IniFile& ini, CredentialStore* store);

// Writes every key. Failed, with the reason, when the file cannot be written.
OutcomeText saveFtpSettings(IniFile& ini, const FtpSettings& settings, CredentialStore* store);

}  // namespace velorin
