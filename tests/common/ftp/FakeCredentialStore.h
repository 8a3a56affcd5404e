// An in-memory credential store for tests; `reachable` switches it off.
#pragma once

#include <map>
#include <string>

#include "common/secrets/CredentialStore.h"

namespace velorin::test {

// Holds secrets in a map keyed by id, which a test can inspect. Each call reads the flag anew:
// while it is false, calls fail and the entries stay as they are.
class FakeCredentialStore : public CredentialStore {
  public:
    bool reachable = true;
    std::map<std::string, std::string> entries;

    bool store(const std::string& id, const std::string&, const std::string& secret) override {
        if (!reachable) {
            return false;
        }
        entries[id] = secret;
        return true;
    }
    Lookup lookup(const std::string& id, std::string& secret) override {
        if (!reachable) {
            // Distinct from NotFound; either way `secret` keeps the caller's value.
            return Lookup::Unavailable;
        }
        auto it = entries.find(id);
        if (it == entries.end()) {
            return Lookup::NotFound;
        }
        secret = it->second;
        return Lookup::Found;
    }
    bool remove(const std::string& id) override {
        if (!reachable) {
            return false;
        }
        // Removing an unknown id succeeds too.
        entries.erase(id);
        return true;
    }
};

}  // namespace velorin::test
