/*
 * Chooses between keeping a password in the credential store and scrambling it into the settings
 * value, and resolves either form again. The "secret:" prefix decides which way a value is read.
 * Callers must save the value returned by storePassword, since it may carry a new id or no
 * reference at all.
 */
#include "common/secrets/StoredPassword.h"

#include <random>

#include "common/secrets/CredentialStore.h"
#include "common/secrets/PasswordScrambler.h"

namespace velorin {

namespace {

// Call only after isSecretReference has accepted the value, so that the prefix is there to cut
// off.
std::string referenceId(const std::string& storedValue) {
    return storedValue.substr(std::char_traits<char>::length(kSecretReferencePrefix));
}

std::string newId() {
    static const char digits[] = "0123456789abcdef";
    std::random_device device;
    std::string id;
    for (int i = 0; i < 32; ++i) {
        // Each draw supplies four bits, so 32 digits make a 128-bit id.
        id += digits[device() & 0xFu];
    }
    return id;
}

}  // namespace

bool isSecretReference(const std::string& storedValue) {
    // The bare prefix without an id is not a reference.
    return storedValue.rfind(kSecretReferencePrefix, 0) == 0 &&
           storedValue.size() > std::char_traits<char>::length(kSecretReferencePrefix);
}

StoredPassword storePassword(CredentialStore* store, const std::string& previousValue,
                             const std::string& label, const std::string& password) {
    const bool hadReference = isSecretReference(previousValue);
    if (password.empty()) {
        if (hadReference && store != nullptr) {
            store->remove(referenceId(previousValue));
        }
        return {"", false};
    }
    if (store != nullptr) {
        // Reusing the id overwrites the old entry instead of leaving it orphaned.
        const std::string id = hadReference ? referenceId(previousValue) : newId();
        if (store->store(id, label, password)) {
            return {kSecretReferencePrefix + id, true};
        }
    }
    if (hadReference && store != nullptr) {
        // The new value will no longer name the old entry. The result is ignored, so the scrambled
        // form is returned either way.
        store->remove(referenceId(previousValue));
    }
    return {ScramblePassword(password), false};
}

std::optional<std::string> readStoredPassword(CredentialStore* store,
                                              const std::string& storedValue) {
    if (!isSecretReference(storedValue)) {
        return UnscramblePassword(storedValue);
    }
    if (store == nullptr) {
        return std::nullopt;
    }
    std::string secret;
    if (store->lookup(referenceId(storedValue), secret) != CredentialStore::Lookup::Found) {
        // NotFound and Unavailable both end here, distinct from an empty password.
        return std::nullopt;
    }
    return secret;
}

}  // namespace velorin
