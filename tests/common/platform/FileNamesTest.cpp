// Finding files regardless of letter case on a case-sensitive file system.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/platform/FileNames.h"
#include "support/TempFolder.h"

namespace {

using velorin::FileNames;
using velorin::testing::TempFolder;
using velorin::testing::writeBytes;
namespace fs = std::filesystem;

// A lookup matches the path one component at a time and answers with the spellings found on disk,
// so the caller gets a path that a case-sensitive system can open. A path with no match gives an
// empty result, which these checks read as false.
TEST(FileNames, FindsEveryComponentRegardlessOfCase) {
    TempFolder tmp;
    fs::create_directories(tmp / "AGENDA.001" / "ROK.2024");
    writeBytes(tmp / "AGENDA.001" / "ROK.2024" / "Rok.ini", "x");
    writeBytes(tmp / "AGENDA.001" / "Údaje firmě.txt", "x");

    EXPECT_EQ(FileNames::findExistingPath(tmp / "agenda.001/rok.2024/ROK.INI"),
              tmp / "AGENDA.001/ROK.2024/Rok.ini");
    // Czech letters fold too: the capitals in "ÚDAJE FIRMĚ" find "Údaje firmě", which folding of
    // ASCII letters alone would miss.
    EXPECT_EQ(FileNames::findExistingPath(tmp / "Agenda.001/ÚDAJE FIRMĚ.TXT"),
              tmp / "AGENDA.001/Údaje firmě.txt");
    // The separator at the end survives the lookup.
    EXPECT_EQ(FileNames::findExistingPath(tmp / "AGENDA.001/ROK.2024/"),
              tmp / "AGENDA.001/ROK.2024/");
    // Here the folder matches and only the last name is missing; on the next line the search
    // already ends at the first folder below tmp. Both give no result rather than a partly matched
    // path.
    EXPECT_FALSE(FileNames::findExistingPath(tmp / "agenda.001/Agenda.ini"));
    EXPECT_FALSE(FileNames::findExistingPath(tmp / "nothing/rok.ini"));
    EXPECT_FALSE(FileNames::findExistingPath(""));
}

// Needs a file system that keeps the two spellings as two files.
TEST(FileNames, ExactSpellingWinsOverOtherCases) {
    TempFolder tmp;
    writeBytes(tmp / "zprava.txt", "lower");
    writeBytes(tmp / "Zprava.txt", "upper");
    EXPECT_EQ(FileNames::findExistingPath(tmp / "Zprava.txt"), tmp / "Zprava.txt");
    EXPECT_EQ(FileNames::findExistingPath(tmp / "zprava.txt"), tmp / "zprava.txt");
    // Neither file is spelled this way, so the order of names decides: "Z" (0x5A) comes before "z"
    // (0x7A).
    EXPECT_EQ(FileNames::findExistingPath(tmp / "ZPRAVA.TXT"), tmp / "Zprava.txt");  // name order
}

TEST(FileNames, RemoveAndExistIgnoreCase) {
    TempFolder tmp;
    writeBytes(tmp / "NET.ACC", "");
    EXPECT_TRUE(FileNames::existsIgnoreCase(tmp / "net.acc"));
    EXPECT_TRUE(FileNames::removeIgnoreCase(tmp / "Net.Acc"));
    EXPECT_FALSE(fs::exists(tmp / "NET.ACC"));
    // The first removal left nothing to match, so a second one reports false instead of throwing.
    EXPECT_FALSE(FileNames::removeIgnoreCase(tmp / "net.acc"));
}

TEST(FileNames, NewFilesKeepTheirSpellingInTheExistingFolder) {
    TempFolder tmp;
    fs::create_directories(tmp / "Setting");
    // Only the folder exists yet: its spelling comes from disk, while the file name stays as the
    // caller gave it. Once DEFAULT.INI is there, its own spelling wins too, so a write replaces
    // that file instead of adding a second one.
    EXPECT_EQ(FileNames::pathForWriting(tmp / "SETTING/Default.ini"), tmp / "Setting/Default.ini");
    writeBytes(tmp / "Setting/DEFAULT.INI", "");
    EXPECT_EQ(FileNames::pathForWriting(tmp / "setting/Default.ini"), tmp / "Setting/DEFAULT.INI");
    // With no such folder the path comes back unchanged.
    EXPECT_EQ(FileNames::pathForWriting(tmp / "missing/x.ini"), tmp / "missing/x.ini");
}

TEST(FileNames, ClearedForWritingDeletesEverySpellingOfTheNameOnly) {
    TempFolder tmp;
    for (const char* name :
         {"Zprava.txt", "ZPRAVA.TXT", "zprava.Txt", "Zprava.txt.bak", "Jiná.txt"})
        writeBytes(tmp / name, "x");
    // The requested spelling is none of the three on disk. All three go, and the caller's own
    // spelling is returned, unlike pathForWriting, which would take over an existing one.
    EXPECT_EQ(FileNames::clearedForWriting(tmp / "zprava.TXT"), tmp / "zprava.TXT");
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(tmp.path()))
        left.insert(entry.path().filename());
    EXPECT_EQ(left, (std::set<std::string>{"Zprava.txt.bak", "Jiná.txt"}));
    EXPECT_EQ(FileNames::clearedForWriting(tmp / "missing.txt"), tmp / "missing.txt");
}

TEST(FileNames, TrailingSeparator) {
    EXPECT_EQ(FileNames::withTrailingSeparator("/srv/money").native(), "/srv/money/");
    EXPECT_EQ(FileNames::withTrailingSeparator("/srv/money/").native(), "/srv/money/");
    EXPECT_EQ(FileNames::withTrailingSeparator("rel").native(), "rel/");
    // An empty path must stay empty, since a separator added to it would name the root folder.
    EXPECT_EQ(FileNames::withTrailingSeparator("").native(), "");
}

TEST(FileNames, WithoutTrailingSeparatorsKeepsALoneOne) {
    // Both kinds of slash count as separators, even mixed: "C:\Money\/\" loses its last three
    // characters. A path made only of separators keeps one, so two backslashes become one. Inner
    // slashes and trailing spaces are not touched.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/srv/money/", "/srv/money"},
        {"C:\\Money\\/\\", "C:\\Money"},
        {"rel", "rel"},
        {"/", "/"},
        {"\\\\", "\\"},
        {"", ""},
        {"a/b c ", "a/b c "},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(FileNames::withoutTrailingSeparators(path), expected) << path;
    }
}

}  // namespace
