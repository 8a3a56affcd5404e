/*
 * Carries the FTP settings between an ini section, the FtpSettings struct and the FtpConnection
 * that the client takes. Loading gives every key a default and turns unknown tokens into None, so
 * an incomplete section still yields usable settings; a password that cannot be read becomes empty
 * and its key is reported beside the result. Saving writes the plain keys first and the three
 * password keys last, because the file has to exist before its access can be narrowed. The token
 * functions work in pairs, and what one writes the other must be able to read back.
 */
#include "common/ftp/FtpSettings.h"

#include "common/ini/IniFile.h"
#include "common/secrets/OwnerOnlyFile.h"
#include "common/secrets/StoredPassword.h"
#include "common/text/TextCase.h"

namespace velorin {

namespace {

// An empty result alone is ambiguous: it can mean that no password is set or that it could not be
// fetched. The key added to `unreadable` tells the two apart, and loading goes on with the
// remaining keys.
std::string readPassword(IniFile& ini, CredentialStore* store, const char* key,
                         std::vector<std::string>& unreadable) {
    const std::string stored = ini.ReadString(kFtpSection, key, "");
    auto password = readStoredPassword(store, stored);
    if (!password) {
        unreadable.emplace_back(key);
        return {};
    }
    return *password;
}

// Only reads the ini; the caller writes the returned value. It must run before the key is
// overwritten, since storePassword gets the previous value as well as the new password. The label
// holds both key and file path, so the same key in two settings files gets two different labels.
StoredPassword storedForm(IniFile& ini, CredentialStore* store, const char* key,
                          const std::string& password) {
    const std::string previous = ini.ReadString(kFtpSection, key, "");
    const std::string label = std::string("Velorin ") + key + " (" + ini.FileName().string() + ")";
    return storePassword(store, previous, label, password);
}

// An empty value does not count, so a file without passwords keeps its access rights.
bool scrambledInFile(const StoredPassword& stored) {
    return !stored.inCredentialStore && !stored.value.empty();
}

}  // namespace

// The directory is not part of the connection; workingDirectory() supplies it separately.
FtpConnection FtpSettings::connection() const {
    FtpConnection c;
    c.host = server;
    c.port = port;
    c.user = user;
    c.password = password;
    c.passive = passive;
    c.proxy.version = proxyVersion;
    c.proxy.host = proxyHost;
    c.proxy.port = proxyPort;
    c.proxy.authentication = proxyAuthentication;
    c.proxy.userId = proxyUserId;
    c.proxy.password = proxyPassword;
    c.security = security;
    c.tls.pinnedFingerprint = certificateFingerprint;
    c.ssh.knownHostsFile = knownHostsFile;
    // A key file left over from an earlier SFTP setup stays in the settings but is not passed on
    // for FTP or TLS. A passphrase without a key file is dropped too.
    if (security == FtpSecurity::Sftp && !keyFile.empty()) {
        c.privateKeyFile = keyFile;
        c.keyPassphrase = keyPassphrase;
    }
    return c;
}

std::string socksToken(SocksVersion version) {
    switch (version) {
        case SocksVersion::Socks4:
            return "SOCKS4";
        case SocksVersion::Socks4A:
            return "SOCKS4A";
        case SocksVersion::Socks5:
            return "SOCKS5";
        case SocksVersion::None:
            break;
    }
    return "NOSOCKS";
}

// Compares the whole token: "socks4a" gives Socks4A, while "SOCKS 5" with a space gives None,
// which means no proxy.
SocksVersion socksFromToken(const std::string& token) {
    const std::string upper = upperCase(token);
    if (upper == "SOCKS4") {
        return SocksVersion::Socks4;
    }
    if (upper == "SOCKS4A") {
        return SocksVersion::Socks4A;
    }
    if (upper == "SOCKS5") {
        return SocksVersion::Socks5;
    }
    return SocksVersion::None;
}

// A new enum value needs a case here and in securityFromToken; without one it is saved as "NONE"
// and loads as plain FTP.
std::string securityToken(FtpSecurity security) {
    switch (security) {
        case FtpSecurity::ExplicitTls:
            return "TLS";
        case FtpSecurity::ImplicitTls:
            return "TLSIMPLICIT";
        case FtpSecurity::Sftp:
            return "SFTP";
        case FtpSecurity::None:
            break;
    }
    return "NONE";
}

FtpSecurity securityFromToken(const std::string& token) {
    const std::string upper = upperCase(token);
    if (upper == "TLS") {
        return FtpSecurity::ExplicitTls;
    }
    if (upper == "TLSIMPLICIT") {
        return FtpSecurity::ImplicitTls;
    }
    if (upper == "SFTP") {
        return FtpSecurity::Sftp;
    }
    return FtpSecurity::None;
}

// Explicit TLS shares 21 with plain FTP because it starts on the ordinary control port and
// upgrades from there.
int defaultPort(FtpSecurity security) {
    switch (security) {
        case FtpSecurity::ImplicitTls:
            return 990;
        case FtpSecurity::Sftp:
            return 22;
        case FtpSecurity::None:
        case FtpSecurity::ExplicitTls:
            break;
    }
    return 21;
}

// A bare file name has an empty parent path, so the result is then "known_hosts" relative to the
// current directory.
std::filesystem::path knownHostsFileFor(const std::filesystem::path& settingsFile) {
    return settingsFile.parent_path() / "known_hosts";
}

FtpSettingsLoad loadFtpSettings(IniFile& ini, CredentialStore* store) {
    FtpSettingsLoad load;
    FtpSettings& s = load.settings;
    s.server = ini.ReadString(kFtpSection, "FTPServer", "");
    s.user = ini.ReadString(kFtpSection, "FTPJmenoUzivatele", "");
    s.password = readPassword(ini, store, "FTPHeslo", load.unreadablePasswords);
    s.passive = ini.ReadBool(kFtpSection, "FTPPasivniRezim", true);
    // A missing port reads as 21 whatever the security kind; defaultPort is not consulted here.
    s.port = ini.ReadInteger(kFtpSection, "FTPPort", 21);
    s.useDirectory = ini.ReadBool(kFtpSection, "FTPAdresar", false);
    s.directory = ini.ReadString(kFtpSection, "FTPAdresarText", "");
    s.proxyAuthentication = ini.ReadBool(kFtpSection, "ProxyAuthentication", false);
    s.proxyHost = ini.ReadString(kFtpSection, "ProxyHost", "");
    s.proxyPassword = readPassword(ini, store, "ProxyPassword", load.unreadablePasswords);
    s.proxyPort = ini.ReadInteger(kFtpSection, "ProxyPort", 0);
    s.proxyUserId = ini.ReadString(kFtpSection, "ProxyUserID", "");
    s.proxyVersion = socksFromToken(ini.ReadString(kFtpSection, "ProxyVersion", "NOSOCKS"));
    s.security = securityFromToken(ini.ReadString(kFtpSection, "FTPZabezpeceni", "NONE"));
    s.certificateFingerprint = ini.ReadString(kFtpSection, kFingerprintKey, "");
    s.keyFile = ini.ReadString(kFtpSection, "SFTPSouborKlice", "");
    s.keyPassphrase = readPassword(ini, store, "SFTPHesloKlice", load.unreadablePasswords);
    // Derived on each load from where the ini lies, so it follows a moved settings file and saving
    // has no key for it.
    s.knownHostsFile = knownHostsFileFor(ini.FileName());
    return load;
}

OutcomeText saveFtpSettings(IniFile& ini, const FtpSettings& s, CredentialStore* store) {
    try {
        ini.WriteString(kFtpSection, "FTPServer", s.server);
        ini.WriteString(kFtpSection, "FTPJmenoUzivatele", s.user);
        ini.WriteBool(kFtpSection, "FTPPasivniRezim", s.passive);
        ini.WriteInteger(kFtpSection, "FTPPort", s.port);
        ini.WriteBool(kFtpSection, "FTPAdresar", s.useDirectory);
        ini.WriteString(kFtpSection, "FTPAdresarText", s.directory);
        ini.WriteBool(kFtpSection, "ProxyAuthentication", s.proxyAuthentication);
        ini.WriteString(kFtpSection, "ProxyHost", s.proxyHost);
        ini.WriteInteger(kFtpSection, "ProxyPort", s.proxyPort);
        ini.WriteString(kFtpSection, "ProxyUserID", s.proxyUserId);
        ini.WriteString(kFtpSection, "ProxyVersion", socksToken(s.proxyVersion));
        // The stored forms are all worked out before any password key is written. If one of these
        // steps throws, the three password keys have not been touched yet.
        const StoredPassword ftpPassword = storedForm(ini, store, "FTPHeslo", s.password);
        ini.WriteString(kFtpSection, "FTPZabezpeceni", securityToken(s.security));
        ini.WriteString(kFtpSection, kFingerprintKey, s.certificateFingerprint);
        ini.WriteString(kFtpSection, "SFTPSouborKlice", s.keyFile);
        const StoredPassword proxyPassword =
            storedForm(ini, store, "ProxyPassword", s.proxyPassword);
        const StoredPassword keyPassphrase =
            storedForm(ini, store, "SFTPHesloKlice", s.keyPassphrase);
        // The file exists now: narrow it before a scrambled password goes in.
        if (scrambledInFile(ftpPassword) || scrambledInFile(proxyPassword) ||
            scrambledInFile(keyPassphrase)) {
            restrictToOwner(ini.FileName());
        }
        ini.WriteString(kFtpSection, "FTPHeslo", ftpPassword.value);
        ini.WriteString(kFtpSection, "ProxyPassword", proxyPassword.value);
        ini.WriteString(kFtpSection, "SFTPHesloKlice", keyPassphrase.value);
    } catch (const std::exception& e) {
        // Any standard exception from the writes, the password storage or the narrowing of the
        // file ends up here as the failure's reason.
        return OutcomeText::failure(e.what());
    }
    return OutcomeText::done();
}

}  // namespace velorin
