// How a TLS or SSH server is trusted: TLS through the system's certificate
// store with the host name checked, or through the SHA-256 fingerprint of a
// certificate the user accepted (self-signed servers); SSH through a
// known-hosts file. The check runs during the handshake, before a password
// leaves the machine, and remembers what it saw so that a refusal can name
// the certificate or key.
#pragma once

#include <filesystem>
#include <string>

typedef void CURL;

namespace velorin {

enum class TrustProblem {
    None,
    UnknownCertificate,   // not signed by the system's store or wrong host name
    CertificateMismatch,  // differs from the pinned fingerprint
    UnknownHostKey,       // SSH key not in the known-hosts file
    ChangedHostKey,       // SSH key differs from the known-hosts file
};

struct TlsTrust {
    // "AB:CD:..." (SHA-256 of the certificate, any letter case, colons
    // optional); empty: the system's store decides.
    std::string pinnedFingerprint;
};

struct SshTrust {
    std::filesystem::path knownHostsFile;
    // "SHA256:..." of a key the user has just accepted: it is added to the
    // file when the server shows it. Empty: only known keys pass.
    std::string acceptFingerprint;
};

// What a handshake saw, filled by the callbacks.
struct TrustState {
    TlsTrust tls;
    SshTrust ssh;
    TrustProblem problem = TrustProblem::None;
    std::string seenFingerprint;  // of the server's certificate or host key
    bool tlsVerifyFailed = false;
    void reset() {
        problem = TrustProblem::None;
        seenFingerprint.clear();
        tlsVerifyFailed = false;
    }
};

// Sets up certificate checking on `curl` for TLS connections; `state` must
// outlive the handle's transfers. False when the TLS library cannot check
// a pinned certificate during the hand-shake (a libcurl without OpenSSL):
// the connection must then not be made, it would trust anything.
bool applyTlsTrust(CURL* curl, TrustState& state);
inline constexpr const char* kPinNotSupported =
    "Ověření certifikátu podle uloženého otisku tato instalace nepodporuje (knihovna libcurl bez "
    "OpenSSL). Smažte otisk, aby certifikát ověřilo systémové úložiště certifikátů.";
// Sets up host key checking on `curl` for SSH connections.
void applySshTrust(CURL* curl, TrustState& state);
// After a failed transfer: settles `state.problem` for a certificate the
// system's store refused.
void settleTlsProblem(TrustState& state, bool curlReportedPeerFailure);

// "AB:CD:EF" upper case with colons, from any spelling; empty when `text`
// is not 32 bytes in hexadecimal.
std::string normalizedFingerprint(const std::string& text);

// The user's text for the refusal `state` holds, naming the fingerprint
// (and for SSH the known-hosts file); empty without a problem.
std::string trustProblemText(const TrustState& state);

}  // namespace velorin
