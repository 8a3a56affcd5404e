/*
 * Checks that one agenda admits one import or export at a time. LockAgendaForRun returns a handle
 * that holds the lock as long as it lives, or null with the error flag set once the waiting time
 * is over. TryLockAgenda is used to look at the lock without a reporter.
 */
#include "bridge/run/AgendaRunLock.h"

#include <gtest/gtest.h>

#include "support/ScriptedUserInterface.h"
#include "support/TempFolder.h"

namespace velorin {
namespace {

using namespace std::chrono_literals;

class AgendaRunLockTest : public ::testing::Test {
  protected:
    std::string agenda() const { return folder.path().string() + "/"; }

    velorin::testing::TempFolder folder{"agendalock-test-"};
    velorin::test::ScriptedUserInterface ui;
    Reporter reporter{folder.path() / "log.txt", ui};
};

TEST_F(AgendaRunLockTest, ASecondRunOfTheAgendaGivesUpWithItsMessage) {
    // The handle must stay in a variable: dropped at once, it would free the agenda and the second
    // attempt would succeed.
    const auto first = LockAgendaForRun(agenda(), "[Prodejna]", reporter, 100ms);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(reporter.errorFlag());
    EXPECT_EQ(TryLockAgenda(agenda()), nullptr);

    reporter.setAutomaticMode(true);
    // The first handle is still alive, so this call waits its 100 ms and gives up; the short time
    // keeps the test quick.
    EXPECT_EQ(LockAgendaForRun(agenda(), "[Prodejna]", reporter, 100ms), nullptr);
    EXPECT_TRUE(reporter.errorFlag());
    EXPECT_NE(reporter.logText().find("V této agendě právě probíhá jiný import nebo export modulu "
                                      "[Prodejna].\n\nPočkejte na jeho dokončení a akci spusťte "
                                      "znovu."),
              std::string::npos)
        << reporter.logText();
}

TEST_F(AgendaRunLockTest, TheAgendaIsFreeAgainWhenTheRunEnds) {
    auto first = LockAgendaForRun(agenda(), "[Skladová centrála]", reporter, 100ms);
    ASSERT_NE(first, nullptr);
    first.reset();
    // The handle returned here is a temporary that ends with this statement, so the next line
    // finds the agenda free again.
    EXPECT_NE(TryLockAgenda(agenda()), nullptr);
    EXPECT_NE(LockAgendaForRun(agenda(), "[Skladová centrála]", reporter, 100ms), nullptr);
    EXPECT_FALSE(reporter.errorFlag());
}

// Each agenda has its own lock: a run in another agenda never waits.
TEST_F(AgendaRunLockTest, AgendasAreLockedEachOnItsOwn) {
    velorin::testing::TempFolder other{"agendalock-other-"};
    const auto first = LockAgendaForRun(agenda(), "[Prodejna]", reporter, 100ms);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(LockAgendaForRun(other.path().string() + "/", "[Prodejna]", reporter, 100ms),
              nullptr);
}

TEST_F(AgendaRunLockTest, AnAgendaFolderWithoutRoomForTheLockIsReported) {
    // The folder "chybi" was never created, so the lock has no place to go.
    EXPECT_EQ(LockAgendaForRun(agenda() + "chybi/", "[Prodejna]", reporter, 100ms), nullptr);
    EXPECT_TRUE(reporter.errorFlag());
}

}  // namespace
}  // namespace velorin
