// The SMTP server a bridge sends its transfer files through, kept in its
// settings file ("VlrCSet.ini" / "VlrPSet.ini") under [SMTP]. With no server
// set the bridges hand their e-mail to the desktop's mail program instead.
// The password lives in the credential store like every other password.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/ui/Outcome.h"

namespace velorin {

class CredentialStore;
class IniFile;

inline constexpr const char* kSmtpSection = "SMTP";

enum class SmtpSecurity {
    None,      // clear text (a server inside the shop's own network)
    StartTls,  // plain connection, then STARTTLS, refused when the server cannot
    Tls,       // TLS from the first byte (usually port 465)
};

struct SmtpSettings {
    std::string server;                              // "SMTPServer"
    int port = 587;                                  // "SMTPPort"
    SmtpSecurity security = SmtpSecurity::StartTls;  // "SMTPZabezpeceni": STARTTLS/TLS/NONE
    std::string user;                                // "SMTPJmenoUzivatele" (empty: no login)
    std::string password;                            // "SMTPHeslo"
    std::string sender;                              // "SMTPOdesilatel"
    std::string certificateFingerprint;              // "SMTPOtiskCertifikatu" (TLS pin)

    bool configured() const { return !server.empty(); }
};

std::string smtpSecurityToken(SmtpSecurity security);
SmtpSecurity smtpSecurityFromToken(const std::string& token);
int defaultSmtpPort(SmtpSecurity security);  // 25, 587, 465

struct SmtpSettingsLoad {
    SmtpSettings settings;
    bool passwordUnreadable = false;  // in the store, but the store did not answer
};

SmtpSettingsLoad loadSmtpSettings(IniFile& ini, CredentialStore* store);
// Writes every key. Failed, with the reason, when the file cannot be written.
OutcomeText saveSmtpSettings(IniFile& ini, const SmtpSettings& settings, CredentialStore* store);

// Whether the settings file names an SMTP server (no password is read).
bool SmtpConfigured(const std::filesystem::path& settingsFile);

}  // namespace velorin
