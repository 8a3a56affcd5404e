/*
 * Decides whether a TLS certificate or SSH host key is accepted during a libcurl connection, and
 * records why not. The apply functions install callbacks on the handle before the transfer; the
 * callbacks run inside the handshake and write the fingerprint and the problem into the caller's
 * TrustState. After a failed TLS transfer settleTlsProblem names the remaining case, and
 * trustProblemText then turns the state into the user's message. The handle keeps only a pointer
 * to the state, so the state must outlive every transfer made with it.
 */
#include "common/ftp/TlsTrust.h"

#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cctype>

namespace velorin {

namespace {

// Gives two upper-case digits per byte: 0x0A 0xFF becomes "0A:FF", and a 32-byte SHA-256 digest
// becomes 95 characters. normalizedFingerprint produces the same form, which lets the two be
// compared as plain strings.
std::string hexWithColons(const unsigned char* data, unsigned length) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned i = 0; i < length; ++i) {
        if (i > 0) {
            out += ':';
        }
        out += digits[data[i] >> 4];
        out += digits[data[i] & 0xF];
    }
    return out;
}

// Index of our slot in every SSL_CTX: the verify callback only gets the
// store context and finds the trust state through it.
int trustSlot() {
    static const int slot = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return slot;
}

// OpenSSL calls this for the certificates of the chain; depth 0 is the server's own. Returning 0
// fails the verification, 1 lets it continue. Without a connection or a state attached, OpenSSL's
// own verdict is passed through unchanged.
int onVerify(int preverifyOk, X509_STORE_CTX* store) {
    auto* ssl =
        static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    if (ssl == nullptr) {
        return preverifyOk;
    }
    auto* state = static_cast<TrustState*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), trustSlot()));
    if (state == nullptr) {
        return preverifyOk;
    }
    if (X509_STORE_CTX_get_error_depth(store) != 0) {
        // A pinned certificate stands for itself; its issuers do not matter.
        return state->tls.pinnedFingerprint.empty() ? preverifyOk : 1;
    }
    X509* certificate = X509_STORE_CTX_get_current_cert(store);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    // Without a digest there is nothing to compare or show, so the certificate is refused even
    // when OpenSSL had accepted it.
    if (certificate == nullptr || X509_digest(certificate, EVP_sha256(), digest, &length) != 1) {
        return 0;
    }
    state->seenFingerprint = hexWithColons(digest, length);
    if (!state->tls.pinnedFingerprint.empty()) {
        // A malformed pin normalizes to an empty string, which cannot equal a real fingerprint, so
        // it ends as a mismatch and not as a missing pin.
        if (normalizedFingerprint(state->tls.pinnedFingerprint) != state->seenFingerprint) {
            state->problem = TrustProblem::CertificateMismatch;
            return 0;
        }
        return 1;
    }
    // Only noted here; settleTlsProblem later turns the flag into UnknownCertificate.
    if (preverifyOk == 0) {
        state->tlsVerifyFailed = true;
    }
    return preverifyOk;
}

// libcurl calls this for a new SSL_CTX before the handshake. The state has to be hung on the
// context because onVerify has no user pointer of its own.
CURLcode onSslContext(CURL*, void* context, void* user) {
    auto* ctx = static_cast<SSL_CTX*>(context);
    auto* state = static_cast<TrustState*>(user);
    SSL_CTX_set_ex_data(ctx, trustSlot(), state);
    // With a pin the handshake itself fails on a wrong certificate; without
    // one the library's own checks decide and the callback only looks.
    const int mode =
        state->tls.pinnedFingerprint.empty() ? SSL_CTX_get_verify_mode(ctx) : SSL_VERIFY_PEER;
    // With a pin SSL_VERIFY_PEER is set explicitly, since applyTlsTrust has switched off libcurl's
    // own peer check and OpenSSL would otherwise ignore a 0 from onVerify.
    SSL_CTX_set_verify(ctx, mode, onVerify);
    return CURLE_OK;
}

std::string base64NoPadding(const unsigned char* data, int length) {
    // Base64 turns each started group of 3 bytes into 4 characters, and EVP_EncodeBlock adds a
    // terminating NUL. For 32 bytes that is 4 * 11 + 1 = 45; 44 are kept and the single '=' is
    // then removed, leaving 43.
    std::string out(static_cast<std::size_t>(4 * ((length + 2) / 3) + 1), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, length);
    out.resize(static_cast<std::size_t>(written));
    while (!out.empty() && out.back() == '=') {
        out.pop_back();
    }
    return out;
}

// The key as OpenSSH prints it: "SHA256:" + base64 of the key blob's digest.
std::string sshFingerprint(const curl_khkey* key) {
    std::string blob;
    // In libcurl a length of 0 marks a NUL-terminated base64 key; otherwise the bytes are raw and
    // may contain zeros, so the length must be used.
    if (key->len == 0) {
        // A base64 text: decode it first.
        const std::string text = key->key;
        blob.resize(text.size());
        const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(blob.data()),
                                      reinterpret_cast<const unsigned char*>(text.data()),
                                      static_cast<int>(text.size()));
        if (n < 0) {
            return {};
        }
        std::size_t padding = 0;
        for (auto it = text.rbegin(); it != text.rend() && *it == '='; ++it) {
            ++padding;
        }
        // EVP_DecodeBlock counts padding as decoded zero bytes. "QQ==" returns 3, and taking off
        // the two '=' leaves the one real byte; without this the digest would differ from the one
        // OpenSSH prints.
        blob.resize(static_cast<std::size_t>(n) - padding);
    } else {
        blob.assign(key->key, key->len);
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_Digest(blob.data(), blob.size(), digest, &length, EVP_sha256(), nullptr);
    return "SHA256:" + base64NoPadding(digest, static_cast<int>(length));
}

// `match` is libcurl's result of looking the key up in the known-hosts file. The fingerprint is
// recorded first, so a refusal can show it to the user.
int onSshKey(CURL*, const curl_khkey*, const curl_khkey* found, curl_khmatch match, void* user) {
    auto* state = static_cast<TrustState*>(user);
    state->seenFingerprint = sshFingerprint(found);
    switch (match) {
        case CURLKHMATCH_OK:
            return CURLKHSTAT_FINE;
        case CURLKHMATCH_MISMATCH:
            // Never accepted here, not even by the user: the old line has to go
            // from the file first, on purpose.
            state->problem = TrustProblem::ChangedHostKey;
            return CURLKHSTAT_REJECT;
        case CURLKHMATCH_MISSING:
        default:
            // The comparison is exact because base64 is case-sensitive. Requiring a non-empty
            // accepted value keeps an undecodable key, whose fingerprint is empty, from matching.
            // On a match libcurl also adds the key to the file, so the next connection finds it
            // there.
            if (!state->ssh.acceptFingerprint.empty() &&
                state->ssh.acceptFingerprint == state->seenFingerprint) {
                return CURLKHSTAT_FINE_ADD_TO_FILE;
            }
            state->problem = TrustProblem::UnknownHostKey;
            return CURLKHSTAT_REJECT;
    }
}

}  // namespace

bool applyTlsTrust(CURL* curl, TrustState& state) {
    const bool pinned = !state.tls.pinnedFingerprint.empty();
    const bool hooked = curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, onSslContext) == CURLE_OK;
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &state);
    // With a pin the callback is the only check left, so the caller must not connect after false.
    // Without a pin a missing hook is tolerable: libcurl still verifies, but no fingerprint is
    // recorded.
    if (pinned && !hooked) {
        return false;
    }
    // A pinned certificate may be self-signed or issued for another name, so the chain and host
    // name checks are off and onVerify compares the fingerprint instead. Otherwise 2 demands that
    // the certificate matches the host name.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, pinned ? 0L : 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, pinned ? 0L : 2L);
    return true;
}

void applySshTrust(CURL* curl, TrustState& state) {
    const std::string file = state.ssh.knownHostsFile.string();
    // libcurl copies string options, so the local `file` may go out of scope; the state is passed
    // by pointer and is not copied.
    curl_easy_setopt(curl, CURLOPT_SSH_KNOWNHOSTS, file.c_str());
    curl_easy_setopt(curl, CURLOPT_SSH_KEYFUNCTION, onSshKey);
    curl_easy_setopt(curl, CURLOPT_SSH_KEYDATA, &state);
}

// Call after the transfer. libcurl's report covers failures onVerify did not flag, such as a wrong
// host name. A mismatch already recorded is kept, and without a fingerprint the problem stays
// None, as there would be nothing for the user to confirm.
void settleTlsProblem(TrustState& state, bool curlReportedPeerFailure) {
    if (state.problem == TrustProblem::None && (state.tlsVerifyFailed || curlReportedPeerFailure) &&
        !state.seenFingerprint.empty()) {
        state.problem = TrustProblem::UnknownCertificate;
    }
}

std::string normalizedFingerprint(const std::string& text) {
    std::string hex;
    for (char c : text) {
        if (c == ':' || c == ' ') {
            continue;
        }
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return {};
        }
        hex += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // SHA-256 has 32 bytes, so exactly 64 digits are needed; a shortened or overlong fingerprint
    // gives an empty result. Colons and spaces may stand anywhere: "ab cd..." and "ABCD..." both
    // become "AB:CD...".
    if (hex.size() != 64) {
        return {};
    }
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        if (i > 0) {
            out += ':';
        }
        out += hex.substr(i, 2);
    }
    return out;
}

// Returns an empty text when no trust problem was recorded, so the caller can tell that the
// failure had another cause.
std::string trustProblemText(const TrustState& state) {
    const std::string& fp = state.seenFingerprint;
    switch (state.problem) {
        case TrustProblem::None:
            break;
        case TrustProblem::UnknownCertificate:
            return "Certifikát serveru nelze ověřit (není vydán důvěryhodnou autoritou nebo "
                   "nepatří k adrese serveru). Otisk certifikátu SHA-256: " +
                   fp +
                   ". Pokud otisk souhlasí s certifikátem vašeho serveru, potvrďte jej tlačítkem "
                   "[Test] v nastavení FTP.";
        case TrustProblem::CertificateMismatch:
            return "Certifikát serveru neodpovídá uloženému otisku - spojení bylo odmítnuto. "
                   "Server předložil certifikát s otiskem SHA-256: " +
                   fp +
                   ". Pokud byl certifikát serveru skutečně vyměněn, smažte v nastavení FTP "
                   "uložený otisk a potvrďte nový tlačítkem [Test].";
        case TrustProblem::UnknownHostKey:
            return "Klíč SSH serveru není mezi známými servery (soubor " +
                   state.ssh.knownHostsFile.string() +
                   ") - spojení bylo odmítnuto. Otisk klíče: " + fp +
                   ". Potvrďte klíč tlačítkem [Test] v nastavení FTP.";
        case TrustProblem::ChangedHostKey:
            return "Klíč SSH serveru se změnil - spojení bylo odmítnuto, může jít o podvržený "
                   "server. Server předložil klíč s otiskem " +
                   fp +
                   ". Pokud byl klíč serveru skutečně vyměněn, odstraňte starý záznam ze "
                   "souboru " +
                   state.ssh.knownHostsFile.string() + ".";
    }
    return {};
}

}  // namespace velorin
