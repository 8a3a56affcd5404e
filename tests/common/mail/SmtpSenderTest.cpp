// Sending transfer files straight to a real SMTP server (aiosmtpd on
// loopback) over STARTTLS, TLS and clear text, read back with Python's own
// e-mail parser; and the refusals: an untrusted certificate, a wrong
// password, a server that closes the connection during the message.
#include <gtest/gtest.h>

#include <fstream>

#include "common/ini/IniFile.h"
#include "common/mail/SmtpSender.h"
#include "common/mail/TransferMail.h"
#include "common/ui/Reporter.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempFolder.h"
#include "support/TestServers.h"

namespace velorin {
namespace {

using test::SmtpTestServer;
using test::SmtpTestServerOptions;
using test::TestSmtpTls;

// Byte i is i * 7 modulo 256, so i = 37 gives 259 - 256 = 3. As 7 and 256 share no factor, every
// run of 256 bytes holds each value once, including zero, CR and LF. An attachment treated as text
// or cut at a zero byte would therefore not compare equal.
std::string binaryContent() {
    std::string bytes;
    for (int i = 0; i < 5000; ++i) {
        bytes += static_cast<char>((i * 7) & 0xFF);
    }
    return bytes;
}

// Leaves the certificate fingerprint empty. Over TLS the server's certificate is then unknown, so
// a caller that wants to get past the handshake has to add the pin.
SmtpSettings settingsFor(const SmtpTestServer& server, SmtpSecurity security) {
    SmtpSettings s;
    s.server = "127.0.0.1";
    s.port = server.port();
    s.security = security;
    s.user = server.user();
    s.password = server.password();
    s.sender = "prodejna@example.cz";
    return s;
}

// One row pairs the way the test server speaks TLS with the way the sender is told to, and the two
// must agree for a mail to arrive. `name` becomes part of the test's name, so it may hold only
// characters that GoogleTest accepts there.
struct Route {
    const char* name;
    TestSmtpTls server;
    SmtpSecurity security;
};

class SmtpRouteTest : public ::testing::TestWithParam<Route> {
  protected:
    SmtpRouteTest() : server(options()) {}
    // GoogleTest sets the parameter before it builds the fixture, so GetParam() can already be
    // used from the constructor's initializer list.
    static SmtpTestServerOptions options() {
        SmtpTestServerOptions o;
        o.tls = GetParam().server;
        return o;
    }
    void SetUp() override { ASSERT_TRUE(server.running()) << server.error(); }
    SmtpSettings settings() const {
        SmtpSettings s = settingsFor(server, GetParam().security);
        // The pin is added only where there is a certificate to compare; the clear-text route has
        // none.
        if (GetParam().security != SmtpSecurity::None) {
            s.certificateFingerprint = server.certificate().fingerprint();
        }
        return s;
    }
    SmtpTestServer server;
    testing::TempFolder folder;
};

TEST_P(SmtpRouteTest, TheFileArrivesAttachedUnderItsNameWithTheCzechSubjectAndBody) {
    // One plain ASCII name and one with blanks and Czech letters, because the two are written
    // differently in the message header.
    const struct { const char* name; } names[] = {{"PRENOSP1.S3P"}, {"Přenos Žďár č. 1.S3P"}};
    for (const auto& n : names) {
        SCOPED_TRACE(n.name);
        const auto file = folder.path() / n.name;
        std::ofstream(file, std::ios::binary) << binaryContent();
        OutgoingMail mail;
        mail.sender = "prodejna@example.cz";
        mail.recipient = "centrala@example.cz";
        mail.subject = "Přenosový soubor z prodejny \"Prodejna Brno\"";
        mail.body = "Dobrý den,\n\nv příloze je přenosový soubor (přenos číslo 7).";
        mail.attachment = file;
        mail.attachmentName = n.name;
        SmtpSender sender(settings());
        ASSERT_TRUE(sender.send(mail)) << sender.errorText();
    }
    // Read once after both sends, so the messages must come back in the order they were sent to
    // match `names`.
    const auto got = server.parsedMessages();
    // Fatal on purpose: the loop below uses the same index for `names`, which has two entries.
    ASSERT_EQ(got.size(), 2u);
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].from, "prodejna@example.cz");
        EXPECT_EQ(got[i].to, "centrala@example.cz");
        EXPECT_EQ(got[i].subject, "Přenosový soubor z prodejny \"Prodejna Brno\"");
        // The parsed text shows each line break as "|", so the blank line after the greeting
        // appears as "||".
        EXPECT_EQ(got[i].body, "Dobrý den,||v příloze je přenosový soubor (přenos číslo 7).");
        EXPECT_EQ(got[i].fileName, names[i].name);
        EXPECT_EQ(got[i].attachment, binaryContent());
    }
}

// The last argument turns the row's name into the test's suffix, giving names that end in
// "/starttls", "/tls" and "/none".
INSTANTIATE_TEST_SUITE_P(Routes, SmtpRouteTest,
                         ::testing::Values(Route{"starttls", TestSmtpTls::StartTls,
                                                 SmtpSecurity::StartTls},
                                           Route{"tls", TestSmtpTls::Implicit, SmtpSecurity::Tls},
                                           Route{"none", TestSmtpTls::None, SmtpSecurity::None}),
                         [](const auto& param) { return std::string(param.param.name); });

// The content, boundary, date and message id are all passed in, so the output is predictable and
// can be checked without a server or a real file.
TEST(SmtpMime, ANonAsciiFileNameIsWrittenInRfc2231Form) {
    OutgoingMail mail;
    mail.sender = "a@b.cz";
    mail.recipient = "c@d.cz";
    mail.subject = "Aktualizační soubor";
    mail.attachment = "x";
    mail.attachmentName = "Přenos.S3C";
    const std::string m =
        BuildMimeMessage(mail, "abc", "B", "Sun, 03 Jan 2027 10:00:00 +0000", "id@x");
    // In UTF-8 the letter "ř" is the two bytes C5 99, each written as a percent sign and two hex
    // digits, while the ASCII letters stay as they are.
    EXPECT_NE(m.find("filename*=UTF-8''P%C5%99enos.S3C\r\n"), std::string::npos) << m;
    EXPECT_NE(m.find("Subject: =?UTF-8?B?"), std::string::npos) << m;
    // "YWJj" is "abc" in Base64. It must stand on its own line, followed directly by the closing
    // boundary, which is "B" between two pairs of dashes.
    EXPECT_NE(m.find("\r\nYWJj\r\n--B--\r\n"), std::string::npos) << m;
}

// Every case sends the same mail with just one thing wrong, so each error text can be tied to its
// cause. The steps fail at successive points: the certificate, the login, then the message itself.
TEST(SmtpRefusals, UntrustedCertificateWrongPasswordAndACutConnection) {
    SmtpTestServer tls;
    SmtpTestServerOptions dropping;
    dropping.dropData = true;
    SmtpTestServer cut(dropping);
    ASSERT_TRUE(tls.running()) << tls.error();
    ASSERT_TRUE(cut.running()) << cut.error();
    testing::TempFolder folder;
    const auto file = folder.path() / "PRENOSP1.S3P";
    std::ofstream(file) << "sales";
    OutgoingMail mail;
    mail.sender = "prodejna@example.cz";
    mail.recipient = "centrala@example.cz";
    mail.subject = "s";
    mail.attachment = file;
    mail.attachmentName = "PRENOSP1.S3P";

    // No pin is set, so the sender must stop at the certificate. The error carries the fingerprint
    // and points to the SMTP settings, where it can be entered.
    SmtpSender untrusted(settingsFor(tls, SmtpSecurity::StartTls));
    EXPECT_FALSE(untrusted.send(mail));
    EXPECT_EQ(untrusted.trustProblem(), TrustProblem::UnknownCertificate);
    EXPECT_NE(untrusted.errorText().find(tls.certificate().fingerprint()), std::string::npos)
        << untrusted.errorText();
    EXPECT_NE(untrusted.errorText().find("v nastavení SMTP"), std::string::npos);

    SmtpSettings wrongPassword = settingsFor(tls, SmtpSecurity::StartTls);
    // With the right pin the handshake passes, and the login becomes the step that fails.
    wrongPassword.certificateFingerprint = tls.certificate().fingerprint();
    wrongPassword.password = "spatne-heslo";
    SmtpSender refused(wrongPassword);
    EXPECT_FALSE(refused.send(mail));
    EXPECT_EQ(refused.errorText().rfind("SMTP server odmítl přihlášení", 0), 0u)
        << refused.errorText();
    // The server's refusal may be shown to a person or logged, so the password that was tried must
    // not be part of it.
    EXPECT_EQ(refused.errorText().find("spatne-heslo"), std::string::npos);

    SmtpSettings toCut = settingsFor(cut, SmtpSecurity::StartTls);
    // Pin and password are both right here, so the sender gets as far as the message before the
    // connection is closed.
    toCut.certificateFingerprint = cut.certificate().fingerprint();
    SmtpSender cutOff(toCut);
    EXPECT_FALSE(cutOff.send(mail));
    EXPECT_EQ(cutOff.errorText().rfind("Spojení se SMTP serverem bylo přerušeno", 0), 0u)
        << cutOff.errorText();
    EXPECT_TRUE(cut.messages().empty());
    EXPECT_TRUE(tls.messages().empty());

    // Addresses that would smuggle commands or headers are refused before
    // anything is sent.
    for (const char* bad : {"x@y.cz\r\nRCPT TO:<z@w.cz>", "<x@y.cz>", "", "no-at-sign"}) {
        // Only the recipient changes and the settings are valid, so nothing but the address can
        // cause the refusal. The first value hides a second command behind a line break; the
        // others have angle brackets, are empty or lack the "@".
        OutgoingMail m = mail;
        m.recipient = bad;
        SmtpSettings s = settingsFor(tls, SmtpSecurity::StartTls);
        s.certificateFingerprint = tls.certificate().fingerprint();
        SmtpSender sender(s);
        EXPECT_FALSE(sender.send(m)) << bad;
        EXPECT_EQ(sender.errorText().rfind("Neplatná adresa příjemce", 0), 0u);
    }
    EXPECT_TRUE(tls.messages().empty());
}

// Follows the path from the settings file to the log: the settings are saved, SendTransferMail
// reads them back by path, and the failed send ends as an outcome, an error flag and a log entry
// that names the server.
TEST(SmtpTransferMail, AFailedSendIsReportedOnceWithoutThePassword) {
    SmtpTestServer server;
    ASSERT_TRUE(server.running()) << server.error();
    testing::TempFolder folder;
    const auto settingsFile = folder.path() / "VlrPSet.ini";
    SmtpSettings s = settingsFor(server, SmtpSecurity::StartTls);
    s.password = "spatne-heslo";
    s.certificateFingerprint = server.certificate().fingerprint();
    {
        // The inner block ends the life of this IniFile before the file is read again by path.
        IniFile ini(settingsFile);
        ASSERT_EQ(saveSmtpSettings(ini, s, nullptr).outcome, Outcome::Done);
    }
    EXPECT_TRUE(SmtpConfigured(settingsFile));
    const auto file = folder.path() / "EXPFILE.S3P";
    std::ofstream(file) << "sales";
    test::ScriptedUserInterface ui;
    Reporter reporter(folder.path() / "VlrPLog.txt", ui);
    // In automatic mode the failure has to be found in the log and the error flag, as nobody is
    // there to read a message.
    reporter.setAutomaticMode(true);
    MailMessage message{"centrala@example.cz", "Přenosový soubor", file.string()};
    EXPECT_EQ(SendTransferMail(settingsFile, message, "text", reporter), Outcome::Failed);
    EXPECT_TRUE(reporter.errorFlag());
    const std::string log = reporter.logText();
    EXPECT_NE(
        log.find("Přenosový soubor se nepodařilo odeslat e-mailem přes SMTP server 127.0.0.1"),
        std::string::npos)
        << log;
    EXPECT_EQ(log.find("spatne-heslo"), std::string::npos);
    // Saved without a credential store, the password must still not stand in the file as clear
    // text.
    EXPECT_EQ(testing::readBytes(settingsFile).find("spatne-heslo"), std::string::npos);
}

}  // namespace
}  // namespace velorin
