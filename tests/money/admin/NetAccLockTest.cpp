// "NET.ACC": held by running clients, deleted by the check only when free.
#include <gtest/gtest.h>

#include <fstream>

#include "money/netacc/NetAccLock.h"
#include "support/TempFolder.h"

using velorin::testing::TempFolder;

namespace {

TEST(NetAccLock, CheckDeletesTheFileOnlyWhenNoClientHoldsIt) {
    TempFolder root;
    const auto file = root.path() / "NET.ACC";
    // A missing file counts as not held.
    EXPECT_FALSE(money::isNetAccHeld(root.path()));
    EXPECT_TRUE(money::deleteNetAccIfFree(root.path()));  // nothing to delete

    {
        auto first = money::NetAccLock::tryLock(root.path());
        auto second = money::NetAccLock::tryLock(root.path());  // stations share it
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_TRUE(std::filesystem::exists(file));
        EXPECT_TRUE(money::isNetAccHeld(root.path()));
        EXPECT_FALSE(money::deleteNetAccIfFree(root.path()));
        EXPECT_TRUE(std::filesystem::exists(file));
        // Releasing one of two locks must not free the file; it stays held until the last holder
        // is gone.
        first.reset();
        EXPECT_TRUE(money::isNetAccHeld(root.path()));
    }
    EXPECT_FALSE(money::isNetAccHeld(root.path()));
    // Releasing the last lock leaves the file in place, so the deletion is done by this call.
    EXPECT_TRUE(money::deleteNetAccIfFree(root.path()));
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(NetAccLock, LeftOverFileOfAStoppedClientIsDeleted) {
    TempFolder root;
    // The temporary stream closes at the end of the statement, leaving a file that nobody has
    // open. Being held depends on a live holder and not on the file's existence.
    std::ofstream(root.path() / "NET.ACC") << "";
    EXPECT_FALSE(money::isNetAccHeld(root.path()));
    EXPECT_TRUE(money::deleteNetAccIfFree(root.path()));
    EXPECT_FALSE(std::filesystem::exists(root.path() / "NET.ACC"));
}

TEST(NetAccLock, MissingDataRootCannotBeLocked) {
    TempFolder root;
    // Failure is reported as a null pointer, so callers must test the result before relying on the
    // lock.
    EXPECT_EQ(money::NetAccLock::tryLock(root.path() / "missing"), nullptr);
}

}  // namespace
