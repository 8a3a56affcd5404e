/*
 * Moves the FTP and proxy settings between an FtpSettings value and the [FTPSERVER] section of an
 * IniFile. Loading goes key by key and collects the names of passwords that could not be read;
 * saving writes the ordinary keys first and the two password keys last. In both directions the
 * passwords pass through the stored-password helpers, which settle what text the file holds for
 * them. Nothing is cached here, so each key is a separate read or rewrite of the file by IniFile.
 */
#include "common/ftp/FtpSettings.h"

#include "common/ini/IniFile.h"
#include "common/secrets/OwnerOnlyFile.h"
#include "common/secrets/StoredPassword.h"
#include "common/text/TextCase.h"

namespace velorin {

namespace {

// An empty optional from readStoredPassword means the password exists but cannot be had. The key
// is then noted in `unreadable`, so the caller can tell this case from a password that is really
// empty.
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

// Must run before the key is overwritten, because it hands the text now in the file to
// storePassword as the previous form. The label holds both the key and the file name, so the two
// passwords of one file get different labels.
StoredPassword storedForm(IniFile& ini, CredentialStore* store, const char* key,
                          const std::string& password) {
    const std::string previous = ini.ReadString(kFtpSection, key, "");
    const std::string label = std::string("Velorin ") + key + " (" + ini.FileName().string() + ")";
    return storePassword(store, previous, label, password);
}

// An empty value gives nothing away, so it does not count as a reason to narrow the file's access.
bool scrambledInFile(const StoredPassword& stored) {
    return !stored.inCredentialStore && !stored.value.empty();
}

}  // namespace

// The directory is not part of the connection. Whoever connects has to take it from
// workingDirectory() and change to it after the login.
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
    // Reached for None and also for a value outside the enumeration, so the file always gets a
    // token that socksFromToken understands.
    return "NOSOCKS";
}

// The whole token must match after upper-casing: "socks4a" gives Socks4A, while "SOCKS" or an
// empty text ends as None, just like "NOSOCKS".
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

// The defaults given here repeat the member initialisers of FtpSettings (passive mode, port 21,
// proxy port 0), so keep the two in step. A port that is not a number also reads as 21, through
// ReadInteger.
FtpSettingsLoad loadFtpSettings(IniFile& ini, CredentialStore* store) {
    FtpSettingsLoad load;
    FtpSettings& s = load.settings;
    s.server = ini.ReadString(kFtpSection, "FTPServer", "");
    s.user = ini.ReadString(kFtpSection, "FTPJmenoUzivatele", "");
    s.password = readPassword(ini, store, "FTPHeslo", load.unreadablePasswords);
    s.passive = ini.ReadBool(kFtpSection, "FTPPasivniRezim", true);
    s.port = ini.ReadInteger(kFtpSection, "FTPPort", 21);
    s.useDirectory = ini.ReadBool(kFtpSection, "FTPAdresar", false);
    s.directory = ini.ReadString(kFtpSection, "FTPAdresarText", "");
    s.proxyAuthentication = ini.ReadBool(kFtpSection, "ProxyAuthentication", false);
    s.proxyHost = ini.ReadString(kFtpSection, "ProxyHost", "");
    s.proxyPassword = readPassword(ini, store, "ProxyPassword", load.unreadablePasswords);
    s.proxyPort = ini.ReadInteger(kFtpSection, "ProxyPort", 0);
    s.proxyUserId = ini.ReadString(kFtpSection, "ProxyUserID", "");
    s.proxyVersion = socksFromToken(ini.ReadString(kFtpSection, "ProxyVersion", "NOSOCKS"));
    return load;
}

// Each write is its own rewrite of the file, so after a failure part way the keys written before
// it stay changed.
bool saveFtpSettings(IniFile& ini, const FtpSettings& s, CredentialStore* store,
                     std::string* error) {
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
        // Both stored forms are worked out before either password key is written: they need the
        // old values, and the access decision below needs both results.
        const StoredPassword ftpPassword = storedForm(ini, store, "FTPHeslo", s.password);
        const StoredPassword proxyPassword =
            storedForm(ini, store, "ProxyPassword", s.proxyPassword);
        // The file exists now: narrow it before a scrambled password goes in.
        if (scrambledInFile(ftpPassword) || scrambledInFile(proxyPassword)) {
            restrictToOwner(ini.FileName());
        }
        ini.WriteString(kFtpSection, "FTPHeslo", ftpPassword.value);
        // This catches IniWriteError from the writes as well as other standard exceptions thrown
        // on the way; `error` may be null when the caller wants only the result.
        ini.WriteString(kFtpSection, "ProxyPassword", proxyPassword.value);
    } catch (const std::exception& e) {
        if (error != nullptr) {
            *error = e.what();
        }
        return false;
    }
    return true;
}

}  // namespace velorin
