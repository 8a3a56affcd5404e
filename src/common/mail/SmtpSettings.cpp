/*
 * Maps SmtpSettings to the keys of the [SMTP] section and back, with the password going through
 * the stored-password helpers instead of being copied directly. Loading settles the security mode
 * before the port, because the port's default depends on it. Saving writes the plain keys first
 * and the password key last, and turns an exception into a failed outcome. SmtpConfigured looks
 * only at the server name, so it needs no credential store.
 */
#include "common/mail/SmtpSettings.h"

#include "common/ini/IniFile.h"
#include "common/secrets/OwnerOnlyFile.h"
#include "common/secrets/StoredPassword.h"
#include "common/text/TextCase.h"

namespace velorin {

std::string smtpSecurityToken(SmtpSecurity security) {
    switch (security) {
        case SmtpSecurity::StartTls:
            return "STARTTLS";
        case SmtpSecurity::Tls:
            return "TLS";
        case SmtpSecurity::None:
            break;
    }
    return "NONE";
}

// The comparison ignores case, so "tls" gives Tls. "STARTTLS" has no branch of its own: it reaches
// the last return, as "SSL" would.
SmtpSecurity smtpSecurityFromToken(const std::string& token) {
    const std::string upper = upperCase(token);
    if (upper == "TLS") {
        return SmtpSecurity::Tls;
    }
    if (upper == "NONE") {
        return SmtpSecurity::None;
    }
    // Anything unknown takes the safe default.
    return SmtpSecurity::StartTls;
}

int defaultSmtpPort(SmtpSecurity security) {
    switch (security) {
        case SmtpSecurity::None:
            return 25;
        case SmtpSecurity::Tls:
            return 465;
        case SmtpSecurity::StartTls:
            break;
    }
    return 587;
}

SmtpSettingsLoad loadSmtpSettings(IniFile& ini, CredentialStore* store) {
    SmtpSettingsLoad load;
    SmtpSettings& s = load.settings;
    s.server = ini.ReadString(kSmtpSection, "SMTPServer", "");
    s.security = smtpSecurityFromToken(ini.ReadString(kSmtpSection, "SMTPZabezpeceni", "STARTTLS"));
    // A port in the file wins. Without one, "TLS" gives 465 and "NONE" gives 25.
    s.port = ini.ReadInteger(kSmtpSection, "SMTPPort", defaultSmtpPort(s.security));
    s.user = ini.ReadString(kSmtpSection, "SMTPJmenoUzivatele", "");
    const auto password = readStoredPassword(store, ini.ReadString(kSmtpSection, "SMTPHeslo", ""));
    if (password) {
        s.password = *password;
    } else {
        // The password stays empty and the remaining keys are still loaded; the caller decides
        // whether to go on.
        load.passwordUnreadable = true;
    }
    s.sender = ini.ReadString(kSmtpSection, "SMTPOdesilatel", "");
    s.certificateFingerprint = ini.ReadString(kSmtpSection, "SMTPOtiskCertifikatu", "");
    return load;
}

OutcomeText saveSmtpSettings(IniFile& ini, const SmtpSettings& s, CredentialStore* store) {
    try {
        ini.WriteString(kSmtpSection, "SMTPServer", s.server);
        ini.WriteInteger(kSmtpSection, "SMTPPort", s.port);
        ini.WriteString(kSmtpSection, "SMTPZabezpeceni", smtpSecurityToken(s.security));
        ini.WriteString(kSmtpSection, "SMTPJmenoUzivatele", s.user);
        ini.WriteString(kSmtpSection, "SMTPOdesilatel", s.sender);
        ini.WriteString(kSmtpSection, "SMTPOtiskCertifikatu", s.certificateFingerprint);
        // The old entry has to be read before the key is overwritten below, because storePassword
        // takes it along with the new password.
        const std::string previous = ini.ReadString(kSmtpSection, "SMTPHeslo", "");
        const StoredPassword stored = storePassword(
            store, previous, "Velorin SMTPHeslo (" + ini.FileName().string() + ")", s.password);
        // A non-empty value outside the credential store means the file itself will hold the
        // password, so access is narrowed before that value is written.
        if (!stored.inCredentialStore && !stored.value.empty()) {
            restrictToOwner(ini.FileName());
        }
        ini.WriteString(kSmtpSection, "SMTPHeslo", stored.value);
    } catch (const std::exception& e) {
        return OutcomeText::failure(e.what());
    }
    return OutcomeText::done();
}

bool SmtpConfigured(const std::filesystem::path& settingsFile) {
    std::error_code ec;
    // The error_code form does not throw, so a check that fails counts as no server set.
    if (!std::filesystem::exists(settingsFile, ec)) {
        return false;
    }
    IniFile ini(settingsFile);
    return !ini.ReadString(kSmtpSection, "SMTPServer", "").empty();
}

}  // namespace velorin
