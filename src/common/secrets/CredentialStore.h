// Where stored passwords really live: the system's credential store, behind a
// small interface so that settings code can be tested with a fake store.
#pragma once

#include <memory>
#include <string>

namespace velorin {

class CredentialStore {
  public:
    enum class Lookup { Found, NotFound, Unavailable };

    virtual ~CredentialStore() = default;

    // Stores (or replaces) the secret under `id`; false when the store cannot
    // be reached or refuses it. `label` is what the user sees in the store.
    virtual bool store(const std::string& id, const std::string& label,
                       const std::string& secret) = 0;
    virtual Lookup lookup(const std::string& id, std::string& secret) = 0;
    // Removes the secret; true when it is gone (or was never there).
    virtual bool remove(const std::string& id) = 0;
};

// The store of this system: the Secret Service (GNOME Keyring, KWallet) when
// built with libsecret, else a store that is never reachable. Without a D-Bus
// session it answers "unavailable" at once; a store that does not answer
// within `timeoutMs` counts as unavailable too.
std::unique_ptr<CredentialStore> systemCredentialStore(int timeoutMs = 5000);

}  // namespace velorin
