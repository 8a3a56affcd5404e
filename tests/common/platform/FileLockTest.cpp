#include "common/platform/FileLock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/TempFolder.h"

namespace velorin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class FileLockTest : public ::testing::Test {
  protected:
    velorin::testing::TempFolder folder{"filelock-test-"};
    const fs::path file = folder.path() / "zamek.lck";
};

// Which second lock a first one leaves room for. The lock belongs to the
// open file, so two takers in one process meet as two processes do.
TEST_F(FileLockTest, ASecondLockIsRefusedExactlyWhenOneOfTheTwoIsExclusive) {
    const struct {
        LockMode first;
        LockMode second;
        bool secondGetsIt;
    } cases[] = {
        {LockMode::Shared, LockMode::Shared, true},
        {LockMode::Shared, LockMode::Exclusive, false},
        {LockMode::Exclusive, LockMode::Shared, false},
        {LockMode::Exclusive, LockMode::Exclusive, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.first) * 2 + static_cast<int>(c.second));
        const auto first = FileLock::acquire(file, c.first);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(FileLock::acquire(file, c.second) != nullptr, c.secondGetsIt);
        // A waiting taker gives up too while the first keeps the lock.
        if (!c.secondGetsIt) {
            EXPECT_EQ(FileLock::acquire(file, c.second, 100ms), nullptr);
        }
        EXPECT_TRUE(isFileLocked(file));
    }
    EXPECT_FALSE(isFileLocked(file));
}

TEST_F(FileLockTest, TheLockEndsWithItsHolder) {
    auto first = FileLock::acquire(file, LockMode::Exclusive);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(FileLock::acquire(file, LockMode::Exclusive), nullptr);
    first.reset();
    EXPECT_NE(FileLock::acquire(file, LockMode::Exclusive), nullptr);
}

TEST_F(FileLockTest, WithoutCreatingAMissingFileIsNoLockAndStaysMissing) {
    EXPECT_EQ(FileLock::acquire(file, LockMode::Exclusive, {}, false), nullptr);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(isFileLocked(file));
    std::ofstream(file) << "";
    EXPECT_NE(FileLock::acquire(file, LockMode::Exclusive, {}, false), nullptr);
}

// A holder that deleted the file holds nothing anybody else can meet: the
// next taker gets the file that is there now.
TEST_F(FileLockTest, ADeletedFileIsNoLongerTheLock) {
    auto first = FileLock::acquire(file, LockMode::Exclusive);
    ASSERT_NE(first, nullptr);
    first->removeFile();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(isFileLocked(file));
    const auto second = FileLock::acquire(file, LockMode::Exclusive);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(fs::exists(file));
    // The first holder's removeFile does not delete the second's file.
    first->removeFile();
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(isFileLocked(file));
}

TEST_F(FileLockTest, AFileThatCannotBeMadeIsAnError) {
    EXPECT_THROW(FileLock::acquire(folder.path() / "chybi" / "zamek.lck", LockMode::Exclusive),
                 FileLockError);
}

// A lock file that leads elsewhere is refused rather than followed.
TEST_F(FileLockTest, ALinkedLockFileIsNotFollowed) {
    const fs::path elsewhere = folder.path() / "jinde.txt";
    fs::create_symlink(elsewhere, file);
    EXPECT_THROW(FileLock::acquire(file, LockMode::Exclusive), FileLockError);
    EXPECT_FALSE(fs::exists(elsewhere));
}

}  // namespace
}  // namespace velorin
