// Sending one e-mail with one attached file straight to an SMTP server
// through libcurl (STARTTLS, TLS or clear text; login when a user is set),
// for unattended runs that have no mail program to hand a message to. The
// server's certificate is checked as for FTP over TLS. Failures read as a
// Czech sentence with the server's or the library's words in brackets.
#pragma once

#include <filesystem>
#include <string>

#include "common/ftp/TlsTrust.h"
#include "common/mail/SmtpSettings.h"

namespace velorin {

struct OutgoingMail {
    std::string sender;
    std::string recipient;
    std::string subject;
    std::string body;                  // plain text, UTF-8, "\n" between lines
    std::filesystem::path attachment;  // empty: no attachment
    std::string attachmentName;        // as the recipient sees it (UTF-8)
};

// The whole message as it goes on the wire (CR LF lines): headers with the
// subject in RFC 2047 form, a multipart/mixed body with the text and the
// attachment in base64, its file name in RFC 2231 form when it is not
// ASCII. `attachmentBytes` is the attachment's content.
std::string BuildMimeMessage(const OutgoingMail& mail, const std::string& attachmentBytes,
                             const std::string& boundary, const std::string& date,
                             const std::string& messageId);

class SmtpSender {
  public:
    explicit SmtpSender(SmtpSettings settings) : settings_(std::move(settings)) {}

    void setTimeouts(long connectSeconds, long responseSeconds) {
        connectSeconds_ = connectSeconds;
        responseSeconds_ = responseSeconds;
    }

    // True once the server has accepted the message.
    bool send(const OutgoingMail& mail);

    const std::string& errorText() const { return errorText_; }
    TrustProblem trustProblem() const { return trust_.problem; }
    const std::string& seenFingerprint() const { return trust_.seenFingerprint; }
    SmtpSettings& settings() { return settings_; }

  private:
    bool fail(const std::string& text);
    SmtpSettings settings_;
    TrustState trust_;
    std::string errorText_;
    long connectSeconds_ = 30;
    long responseSeconds_ = 60;
};

}  // namespace velorin
