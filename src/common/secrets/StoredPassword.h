// How a password is kept in a settings file: a reference to the credential
// store when the store can be reached ("secret:" + id), otherwise the
// scrambled form that older versions wrote. The reference holds a colon, which
// is never part of a scrambled value, so neither form can pass for the other.
#pragma once

#include <optional>
#include <string>

namespace velorin {

class CredentialStore;

inline constexpr const char* kSecretReferencePrefix = "secret:";

bool isSecretReference(const std::string& storedValue);

struct StoredPassword {
    std::string value;               // what goes into the settings file
    bool inCredentialStore = false;  // false: the scrambled fallback was used
};

// Decides the stored form of `password`. `previousValue` is what the file
// held before: its store entry is reused (same id) or removed when the
// password becomes empty or falls back to the scrambled form. `label` names
// the entry for the user. `store` may be null (no store at all).
StoredPassword storePassword(CredentialStore* store, const std::string& previousValue,
                             const std::string& label, const std::string& password);

// The password behind a stored value: scrambled values are unscrambled, an
// empty value is an empty password, a reference is looked up. Nothing when a
// reference cannot be resolved (store unreachable, entry gone).
std::optional<std::string> readStoredPassword(CredentialStore* store,
                                              const std::string& storedValue);

}  // namespace velorin
