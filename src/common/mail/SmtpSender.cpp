/*
 * Builds a MIME message in memory and delivers it to an SMTP server through libcurl. send() checks
 * the server and both addresses, loads the attachment, lets BuildMimeMessage() assemble the text
 * and then runs one blocking transfer in which onRead() feeds that text to libcurl. The TLS check
 * records what it saw in trust_, which send() resets at the start and consults after a failure, so
 * a certificate problem takes precedence over the general SMTP texts. Failures inside send() go
 * through fail(), which keeps the text in errorText_.
 */
#include "common/mail/SmtpSender.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <random>

#include "common/text/PercentEncoding.h"

namespace velorin {

namespace {

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into 24 bits and writes them as four 6-bit characters. One or two left-over
// bytes are padded with "=": "M" gives "TQ==", "Ma" gives "TWE=".
std::string base64(const std::string& data) {
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Written as i + 2 < size because size() - 2 would wrap around for inputs shorter than two
    // bytes.
    for (; i + 2 < data.size(); i += 3) {
        // The casts to unsigned char keep bytes from 0x80 up from being sign-extended and spoiling
        // the neighbouring bits.
        const auto n = (static_cast<unsigned char>(data[i]) << 16) |
                       (static_cast<unsigned char>(data[i + 1]) << 8) |
                       static_cast<unsigned char>(data[i + 2]);
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += kBase64[(n >> 6) & 63];
        out += kBase64[n & 63];
    }
    if (i < data.size()) {
        unsigned n = static_cast<unsigned char>(data[i]) << 16;
        if (i + 1 < data.size()) {
            n |= static_cast<unsigned char>(data[i + 1]) << 8;
        }
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += i + 1 < data.size() ? kBase64[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Base64 in lines of 76 characters, as MIME wants.
std::string base64Lines(const std::string& data) {
    const std::string encoded = base64(data);
    std::string out;
    // 100 input bytes encode to 136 characters, so they give lines of 76 and 60. Every line, the
    // last one too, ends with CR LF, so a boundary added afterwards starts on its own line.
    for (std::size_t i = 0; i < encoded.size(); i += 76) {
        out += encoded.substr(i, 76);
        out += "\r\n";
    }
    return out;
}

// Control characters below 0x20 count as not ASCII too. A subject or file name with a line break
// therefore takes the encoded form and cannot start a header of its own.
bool isAscii(const std::string& text) {
    for (unsigned char c : text) {
        if (c >= 0x80 || c < 0x20) {
            return false;
        }
    }
    return true;
}

// RFC 2047 for the subject: plain when it is ASCII, else UTF-8 base64
// words short enough for a line each, cut between characters.
std::string encodedHeader(const std::string& text) {
    if (isAscii(text)) {
        return text;
    }
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        // 45 bytes become 60 base64 characters; with the 12 characters of "=?UTF-8?B?" and "?=" a
        // word has 72, within the RFC 2047 limit of 75.
        std::size_t end = std::min(text.size(), i + 45);
        // Bytes of the form 10xxxxxx continue a UTF-8 character. If a two-byte letter sits at
        // offsets 44 and 45 of the piece, the cut moves from 45 back to 44 and the letter opens
        // the next word whole.
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
            --end;
        }
        // A line break followed by a blank continues the same header; readers drop that white
        // space between two encoded words, so the pieces join without a gap.
        if (!out.empty()) {
            out += "\r\n ";
        }
        out += "=?UTF-8?B?" + base64(text.substr(i, end - i)) + "?=";
        i = end;
    }
    return out;
}

// RFC 2231: filename*=UTF-8''%C5%99...
std::string extendedValue(const std::string& text) {
    return "UTF-8''" + percentEncoded(text);
}

// Backslash-escapes quotes and backslashes so that a file name cannot close the quoted parameter
// early: a"b.txt is written as "a\"b.txt".
std::string quotedAscii(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

// Drops each CR and writes each LF as CR LF, so "a\nb" and "a\r\nb" both give "a\r\nb" and
// existing pairs are not doubled.
std::string crlfLines(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            continue;
        }
        if (text[i] == '\n') {
            out += "\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

// RFC 5322 date in UTC; names fixed, whatever the locale.
std::string mailDate() {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
#ifdef _WIN32
    // The Windows function takes its two arguments in the opposite order to gmtime_r.
    gmtime_s(&utc, &now);
#else
    gmtime_r(&now, &utc);
#endif
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s, %02d %s %04d %02d:%02d:%02d +0000", days[utc.tm_wday],
                  utc.tm_mday, months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min,
                  utc.tm_sec);
    return buffer;
}

std::string randomToken() {
    static const char digits[] = "0123456789abcdef";
    std::random_device device;
    std::string out;
    for (int i = 0; i < 24; ++i) {
        // Each draw keeps four bits, one hexadecimal digit, so the 24 digits carry 96 bits.
        out += digits[device() & 0xF];
    }
    return out;
}

// An address goes into the envelope and the headers: nothing that could end
// a command or a header, no brackets, exactly one "@".
bool plainAddress(const std::string& address) {
    // The length is given because the set contains a NUL, which would otherwise end it.
    if (address.empty() ||
        address.find_first_of(std::string("\r\n\0<>\", ;", 10)) != std::string::npos) {
        return false;
    }
    const auto at = address.find('@');
    // Text is needed on both sides of the "@": "a@b" passes, while "@b", "a@" and "a@b@c" do not.
    return at != std::string::npos && at > 0 && at + 1 < address.size() &&
           address.find('@', at + 1) == std::string::npos;
}

// Position in the message during the upload. It only points at the text, which must stay alive and
// unchanged until the transfer ends.
struct Reader {
    const std::string* data;
    std::size_t offset = 0;
};

size_t onRead(char* buffer, size_t size, size_t count, void* user) {
    auto* r = static_cast<Reader*>(user);
    // Never copies more than libcurl's buffer holds or the message has left. Once everything is
    // sent this gives 0, which libcurl takes as the end of the data.
    const std::size_t n = std::min(size * count, r->data->size() - r->offset);
    std::copy_n(r->data->data() + r->offset, n, buffer);
    r->offset += n;
    return n;
}

// The server's reply code is tested before most curl codes because it is more exact: a 550 reply
// reads as a refused address or message even if curl reports a send error. With no telling reply,
// the curl code decides.
std::string czechSmtpFailure(CURLcode code, long reply) {
    if (reply == 535 || reply == 530 || code == CURLE_LOGIN_DENIED) {
        return "SMTP server odmítl přihlášení - zkontrolujte jméno uživatele a heslo.";
    }
    if (reply == 550 || reply == 553 || reply == 551 || reply == 554) {
        return "SMTP server odmítl odesílatele, příjemce nebo zprávu.";
    }
    switch (code) {
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
            return "Nelze se spojit se SMTP serverem - zkontrolujte adresu a port serveru a "
                   "připojení k síti.";
        case CURLE_OPERATION_TIMEDOUT:
            return "SMTP server neodpověděl v časovém limitu.";
        case CURLE_USE_SSL_FAILED:
            return "SMTP server nepodporuje šifrované spojení (STARTTLS).";
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
            return "Šifrované spojení se SMTP serverem se nepodařilo navázat.";
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_WEIRD_SERVER_REPLY:
            return "Spojení se SMTP serverem bylo přerušeno, zpráva nebyla odeslána.";
        default:
            break;
    }
    return "Zprávu se nepodařilo odeslat.";
}

}  // namespace

// Boundary, date and message id come from the caller, so the same input gives the same text.
// Sender and recipient are written as they are and must already have passed plainAddress().
std::string BuildMimeMessage(const OutgoingMail& mail, const std::string& attachmentBytes,
                             const std::string& boundary, const std::string& date,
                             const std::string& messageId) {
    std::string m;
    m += "From: <" + mail.sender + ">\r\n";
    m += "To: <" + mail.recipient + ">\r\n";
    m += "Subject: " + encodedHeader(mail.subject) + "\r\n";
    m += "Date: " + date + "\r\n";
    m += "Message-ID: <" + messageId + ">\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n";
    m += "\r\n";
    // A boundary line cannot turn up inside a part: both bodies are base64, whose alphabet has no
    // "-".
    m += "--" + boundary + "\r\n";
    m += "Content-Type: text/plain; charset=UTF-8\r\n";
    m += "Content-Transfer-Encoding: base64\r\n\r\n";
    m += base64Lines(crlfLines(mail.body));
    if (!mail.attachment.empty()) {
        m += "--" + boundary + "\r\n";
        // A short ASCII name such as "data.zip" goes out in plain quotes; a name with accents,
        // control characters or 60 or more bytes takes the percent-encoded filename* form.
        if (isAscii(mail.attachmentName) && mail.attachmentName.size() < 60) {
            m +=
                "Content-Type: application/octet-stream; name=" + quotedAscii(mail.attachmentName) +
                "\r\n";
            m += "Content-Disposition: attachment; filename=" + quotedAscii(mail.attachmentName) +
                 "\r\n";
        } else {
            m += "Content-Type: application/octet-stream\r\n";
            m += "Content-Disposition: attachment;\r\n filename*=" +
                 extendedValue(mail.attachmentName) + "\r\n";
        }
        m += "Content-Transfer-Encoding: base64\r\n\r\n";
        m += base64Lines(attachmentBytes);
    }
    m += "--" + boundary + "--\r\n";
    return m;
}

bool SmtpSender::fail(const std::string& text) {
    errorText_ = text;
    return false;
}

bool SmtpSender::send(const OutgoingMail& mail) {
    trust_.reset();
    errorText_.clear();
    // These characters would change the meaning of the URL built below; an "@", for example, would
    // turn the text before it into a user name.
    if (settings_.server.empty() ||
        settings_.server.find_first_of(std::string(" \t\r\n\0/?#@\\", 11)) != std::string::npos) {
        return fail("Neplatná adresa SMTP serveru: " + settings_.server);
    }
    if (!plainAddress(mail.sender)) {
        return fail("Neplatná adresa odesílatele e-mailu: " + mail.sender);
    }
    if (!plainAddress(mail.recipient)) {
        return fail("Neplatná adresa příjemce e-mailu: " + mail.recipient);
    }
    std::string bytes;
    if (!mail.attachment.empty()) {
        std::ifstream in(mail.attachment, std::ios::binary);
        if (!in) {
            return fail("Soubor " + mail.attachment.string() + " nelze otevřít.");
        }
        // The whole file is read into memory before any connection is made, so one that cannot be
        // opened fails without contacting the server.
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string message = BuildMimeMessage(mail, bytes, "velorin-" + randomToken(),
                                                 mailDate(), randomToken() + "@velorin");

    CURL* c = curl_easy_init();
    if (c == nullptr) {
        return fail("Knihovnu pro odesílání e-mailu nelze inicializovat.");
    }
    std::string host = settings_.server;
    if (host.find(':') != std::string::npos) {
        host = "[" + host + "]";
    }
    const bool implicitTls = settings_.security == SmtpSecurity::Tls;
    const std::string url = std::string(implicitTls ? "smtps://" : "smtp://") + host + ":" +
                            std::to_string(settings_.port);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, implicitTls ? "smtps" : "smtp");
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    // These limit the connecting and the wait for each server reply. No limit is set for the whole
    // transfer, so a large attachment may take longer.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, connectSeconds_);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, responseSeconds_);
    if (settings_.security == SmtpSecurity::StartTls) {
        // CURLUSESSL_ALL makes the transfer fail when the server offers no STARTTLS, instead of
        // going on unencrypted with the login.
        curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    }
    if (settings_.security != SmtpSecurity::None) {
        trust_.tls.pinnedFingerprint = settings_.certificateFingerprint;
        if (!applyTlsTrust(c, trust_)) {
            // The recipient list does not exist yet, so the handle is all there is to free here.
            curl_easy_cleanup(c);
            return fail(kPinNotSupported);
        }
    }
    if (!settings_.user.empty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, settings_.user.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, settings_.password.c_str());
    }
    const std::string from = "<" + mail.sender + ">";
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
    // curl_slist_append copies the text, so the temporary string may go, but libcurl does not copy
    // the list itself: it must live until the transfer is over.
    curl_slist* recipients = curl_slist_append(nullptr, ("<" + mail.recipient + ">").c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients);
    Reader reader{&message};
    curl_easy_setopt(c, CURLOPT_READFUNCTION, onRead);
    curl_easy_setopt(c, CURLOPT_READDATA, &reader);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));

    const CURLcode code = curl_easy_perform(c);
    long reply = 0;
    // The reply code belongs to the handle and has to be fetched before the cleanup.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply);
    curl_slist_free_all(recipients);
    curl_easy_cleanup(c);
    if (code == CURLE_OK) {
        return true;
    }
    // libcurl does not fill the buffer for every error; the general text for the code then stands
    // in.
    const std::string raw =
        errorBuffer[0] != '\0' ? std::string(errorBuffer) : std::string(curl_easy_strerror(code));
    // Must run before trust_.problem is read, since a refusal by the system's store is settled
    // only here.
    settleTlsProblem(trust_, code == CURLE_PEER_FAILED_VERIFICATION);
    std::string text = trust_.problem != TrustProblem::None ? trustProblemText(trust_)
                                                            : czechSmtpFailure(code, reply);
    // The trust texts name the FTP window; for mail it is the SMTP one.
    for (std::string::size_type at; (at = text.find("v nastavení FTP")) != std::string::npos;) {
        text.replace(at, 15, "v nastavení SMTP");
    }
    return fail(text + " (" + raw + ")");
}

}  // namespace velorin
