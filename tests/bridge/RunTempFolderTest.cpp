/*
 * Checks the temporary folder that a run gets for itself and the clearing up at a later start. A
 * run counts as live while its RunTempFolder object exists; create() removes what ended runs left
 * and spares the rest.
 */
#include "bridge/run/RunTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/TempFolder.h"

namespace velorin {
namespace {

namespace fs = std::filesystem;

class RunTempFolderTest : public ::testing::Test {
  protected:
    std::string temp() const { return folder.path().string() + "/"; }
    static void put(const fs::path& file) { std::ofstream(file) << "x"; }

    velorin::testing::TempFolder folder{"runtemp-test-"};
};

TEST_F(RunTempFolderTest, TwoRunsGetFoldersOfTheirOwnUnderTemp) {
    const auto first = RunTempFolder::create(temp());
    const auto second = RunTempFolder::create(temp());
    EXPECT_NE(first->folder(), second->folder());
    for (const auto* run : {first.get(), second.get()}) {
        EXPECT_TRUE(fs::is_directory(run->folder()));
        // The folder's name ends with a separator, so the first parent_path() merely drops that
        // and the second gives the parent: "T/run/" becomes "T/run", then "T".
        EXPECT_EQ(fs::path(run->folder()).parent_path().parent_path(), folder.path());
        EXPECT_EQ(run->folder().back(), fs::path::preferred_separator);
    }
}

// The next start deletes what ended runs left; a live run's folder and files
// that are no run's stay.
TEST_F(RunTempFolderTest, AStartDeletesTheFoldersOfEndedRunsOnly) {
    auto ended = RunTempFolder::create(temp());
    const fs::path endedFolder = ended->folder();
    put(endedFolder / "#Prodejky.xml");
    // Destroying the object ends the run; its folder may go from now on.
    ended.reset();
    const auto live = RunTempFolder::create(temp());
    put(fs::path(live->folder()) / "#Prodejky.xml");
    put(folder.path() / "cizi.txt");
    fs::create_directory(folder.path() / "Cizi");

    const auto next = RunTempFolder::create(temp());
    EXPECT_FALSE(fs::exists(endedFolder));
    // The lock file lies beside the run's folder, named like it with ".lck" added, and has to
    // disappear with it.
    EXPECT_FALSE(fs::exists(endedFolder.parent_path().string() + ".lck"));
    EXPECT_TRUE(fs::exists(fs::path(live->folder()) / "#Prodejky.xml"));
    EXPECT_TRUE(fs::exists(folder.path() / "cizi.txt"));
    EXPECT_TRUE(fs::is_directory(folder.path() / "Cizi"));
}

}  // namespace
}  // namespace velorin
