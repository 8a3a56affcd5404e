// The search for the last Money installation under an ordered list of roots.
#include <gtest/gtest.h>

#include "installer/MoneySetupSearch.h"
#include "support/TempFolder.h"

namespace velorin::installer {
namespace {

namespace fs = std::filesystem;
using velorin::testing::TempFolder;
using velorin::testing::writeBytes;

// Writes a setup file whose LocalPath is the given text unchanged, so a test can compare the
// search result with the same string. The root need not exist beforehand.
void placeSetupIni(const fs::path& root, const std::string& relative, const std::string& money) {
    fs::create_directories((root / relative).parent_path());
    writeBytes(root / relative, "[InstParams]\r\nLocalPath=" + money + "\r\n");
}

TEST(MoneySetupSearch, TheFirstRootThatHoldsTheFileWins) {
    TempFolder folder;
    const fs::path c = folder / "C", d = folder / "D", e = folder / "E";
    // C exists but holds no setup file, so the search has to pass over it.
    fs::create_directories(c);
    placeSetupIni(d, kSetupIniRelativePath, "/srv/money-d/");
    placeSetupIni(e, kSetupIniRelativePath, "/srv/money-e/");
    EXPECT_EQ(LastMoneyInstallation({c, d, e}), "/srv/money-d/");
    // The same folders in another order give the other result: the list order decides, not the
    // folder names.
    EXPECT_EQ(LastMoneyInstallation({c, e, d}), "/srv/money-e/");
    // Finding nothing yields an empty string, the same as an empty list of roots.
    EXPECT_EQ(LastMoneyInstallation({c}), "");
    EXPECT_EQ(LastMoneyInstallation({}), "");
}

TEST(MoneySetupSearch, ThePathMatchesWithoutRegardToCase) {
    TempFolder folder;
    placeSetupIni(folder / "D", "PROGRAM FILES/Cigler Software/COMMON FILES/SETUP.INI", "/m/");
    // The returned path has the spelling found on disk, not that of kSetupIniRelativePath.
    EXPECT_EQ(FindMoneySetupIni({folder / "D"}),
              folder / "D" / "PROGRAM FILES/Cigler Software/COMMON FILES/SETUP.INI");
    EXPECT_EQ(LastMoneyInstallation({folder / "D"}), "/m/");
}

TEST(MoneySetupSearch, AFolderNamedLikeTheFileIsNotIt) {
    TempFolder folder;
    // This makes a folder at the setup file's own path. The search must go on to D instead of
    // stopping at it.
    fs::create_directories(folder / "C" / kSetupIniRelativePath);
    placeSetupIni(folder / "D", kSetupIniRelativePath, "/m/");
    EXPECT_EQ(LastMoneyInstallation({folder / "C", folder / "D"}), "/m/");
}

TEST(MoneySetupSearch, TheVariableListsTheRootsInOrder) {
#ifdef _WIN32
    const std::string list = "D:\\;;E:\\";
#else
    // Splitting at the colons gives four pieces, "/srv/a", "", "/srv/b" and "". The empty ones are
    // dropped, which leaves two roots.
    const std::string list = "/srv/a::/srv/b:";
#endif
    const auto roots = SearchRoots(list);
    ASSERT_EQ(roots.size(), 2U);
#ifndef _WIN32
    EXPECT_EQ(roots[0], "/srv/a");
    EXPECT_EQ(roots[1], "/srv/b");
#endif
    // An empty variable means the default list, not an empty one.
    EXPECT_EQ(SearchRoots(""), DefaultSearchRoots());
}

TEST(MoneySetupSearch, TheDefaultListStartsAtTheSystemRoot) {
    const auto roots = DefaultSearchRoots();
    ASSERT_FALSE(roots.empty());
#ifdef _WIN32
    EXPECT_EQ(roots.front(), "C:\\");
    // The letters C to Z make 24 drives.
    EXPECT_EQ(roots.size(), 24U);
#else
    EXPECT_EQ(roots.front(), "/");
    // Which mount points exist depends on the machine, so only their prefixes are checked. The
    // loop may run zero times.
    for (std::size_t i = 1; i < roots.size(); ++i) {
        const std::string root = roots[i].string();
        EXPECT_TRUE(root.starts_with("/mnt/") || root.starts_with("/media/") ||
                    root.starts_with("/run/media/"))
            << root;
    }
#endif
}

}  // namespace
}  // namespace velorin::installer
