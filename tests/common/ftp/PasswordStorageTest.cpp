// Password scrambling, the credential-store references and the fallback.
#include <gtest/gtest.h>

#include <chrono>

#include <QByteArray>
#include <QtGlobal>

#include "FakeCredentialStore.h"
#include "common/secrets/CredentialStore.h"
#include "common/secrets/PasswordScrambler.h"
#include "common/secrets/StoredPassword.h"

namespace velorin {
namespace {

// Pins the stored forms a password can take and the way back from each. A password goes through
// storePassword, which yields either a reference into a credential store or, when no store can
// take it, hex digits from ScramblePassword; readStoredPassword accepts both forms. The value
// returned by one storePassword call is handed to the next, so the caller's saved value is what
// ties a password to its entry. FakeCredentialStore plays the store, and its reachable flag and
// entries are changed midway to create failures.
TEST(PasswordScrambler, ScramblesAsStoredByEarlierVersions) {
    // Each byte is raised by its position counted from 1 and written as two hex digits: 0x61+1=62,
    // 0x62+2=64, 0x63+3=66.
    EXPECT_EQ(ScramblePassword("abc"), "626466");
    EXPECT_EQ(ScramblePassword(""), "");
    EXPECT_EQ(UnscramblePassword("626466"), "abc");
    EXPECT_EQ(UnscramblePassword("626466"), UnscramblePassword("626466A"));  // odd digit ignored
    // One character that is not a hex digit voids the whole text; the valid leading 62 does not
    // come back as "a".
    EXPECT_EQ(UnscramblePassword("62g466"), "");
}

TEST(PasswordScrambler, EveryWindows1250CharacterAtEveryPositionRoundTrips) {
    // "ţ" is 0xFE and "˙" 0xFF in windows-1250: plus their position they pass
    // 255 and wrap, still two digits each.
    for (const std::string password :
         {"ţ", "a˙", "Příliš žluťoučký kůň úpěl ďábelské ódy", "˙˙˙˙˙˙˙˙˙˙ţţţ", "p@ss w0rd!"}) {
        const std::string scrambled = ScramblePassword(password);
        EXPECT_TRUE(looksScrambled(scrambled)) << scrambled;
        EXPECT_EQ(UnscramblePassword(scrambled), password);
    }
    EXPECT_EQ(ScramblePassword("ţ"), "FF");
    // 0xFF at position 2 gives 0x101, of which the low byte 01 is kept.
    EXPECT_EQ(ScramblePassword("a˙"), "6201");
    // A password longer than 255 characters wraps the position as well.
    const std::string longPassword(300, 'z');
    EXPECT_EQ(UnscramblePassword(ScramblePassword(longPassword)), longPassword);
}

TEST(StoredPassword, GoesToTheStoreAndKeepsItsEntryAcrossChanges) {
    test::FakeCredentialStore store;
    const StoredPassword first = storePassword(&store, "", "label", "tajné");
    EXPECT_TRUE(first.inCredentialStore);
    EXPECT_TRUE(isSecretReference(first.value));
    // The two stored forms must stay distinguishable, since readStoredPassword gets just the text
    // and has to choose how to read it.
    EXPECT_FALSE(looksScrambled(first.value));
    EXPECT_EQ(first.value.find("tajn"), std::string::npos);
    EXPECT_EQ(readStoredPassword(&store, first.value), "tajné");

    // Passing the previous value makes the store overwrite that entry; a new reference here would
    // leave the old secret behind.
    const StoredPassword second = storePassword(&store, first.value, "label", "jiné");
    EXPECT_EQ(second.value, first.value);
    EXPECT_EQ(store.entries.size(), 1u);
    EXPECT_EQ(readStoredPassword(&store, second.value), "jiné");

    const StoredPassword cleared = storePassword(&store, second.value, "label", "");
    EXPECT_EQ(cleared.value, "");
    EXPECT_TRUE(store.entries.empty());
}

TEST(StoredPassword, FallsBackToTheScrambledFormAndReadsOldValues) {
    test::FakeCredentialStore store;
    const StoredPassword inStore = storePassword(&store, "", "label", "abc");
    // Switched off after the first save, so that a genuine reference exists while the store is
    // down.
    store.reachable = false;
    const StoredPassword fallback = storePassword(&store, inStore.value, "label", "abc");
    EXPECT_FALSE(fallback.inCredentialStore);
    EXPECT_EQ(fallback.value, "626466");
    EXPECT_EQ(storePassword(nullptr, "", "label", "abc").value, "626466");

    EXPECT_EQ(readStoredPassword(&store, "626466"), "abc");
    EXPECT_EQ(readStoredPassword(nullptr, "626466"), "abc");
    // Empty text means that no password was saved, which is a successful read and differs from the
    // nullopt of a lost reference.
    EXPECT_EQ(readStoredPassword(nullptr, ""), "");
    // A reference the store cannot resolve is no password at all.
    EXPECT_EQ(readStoredPassword(&store, inStore.value), std::nullopt);
    EXPECT_EQ(readStoredPassword(nullptr, inStore.value), std::nullopt);
    store.reachable = true;
    store.entries.clear();
    EXPECT_EQ(readStoredPassword(&store, inStore.value), std::nullopt);
}

TEST(SystemCredentialStore, AnswersAtOnceWithoutASessionBus) {
    const QByteArray savedAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // D-Bus clients commonly try a socket in this folder when the address variable is unset, so
    // both routes must be closed.
    qputenv("XDG_RUNTIME_DIR", "/nonexistent-velorin");

    const auto started = std::chrono::steady_clock::now();
    auto store = systemCredentialStore();
    std::string secret;
    EXPECT_EQ(store->lookup("x", secret), CredentialStore::Lookup::Unavailable);
    EXPECT_FALSE(store->store("x", "label", "secret"));
    // The limit covers creating the store and both calls. The checks are EXPECT, not ASSERT, so a
    // failure still reaches the lines that put the environment back.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));

    qputenv("DBUS_SESSION_BUS_ADDRESS", savedAddress);
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
}

}  // namespace
}  // namespace velorin
