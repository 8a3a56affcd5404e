// Whole-file replacement: content, permissions, links and failures.
#include <gtest/gtest.h>
#include <unistd.h>

#include "common/platform/AtomicFile.h"
#include "support/TempFolder.h"

namespace {

using velorin::AtomicWriteError;
using velorin::writeFileAtomically;
using velorin::testing::readBytes;
using velorin::testing::TempFolder;
using velorin::testing::writeBytes;
namespace fs = std::filesystem;

TEST(AtomicFile, ReplacesContentKeepsPermissionsLeavesNoTemporaryFile) {
    TempFolder tmp;
    const fs::path file = tmp / "VlrCSet.ini";
    writeBytes(file, "old content that is longer");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    writeFileAtomically(file, "new");
    EXPECT_EQ(readBytes(file), "new");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 1);
}

TEST(AtomicFile, NewFileAndSymbolicLink) {
    TempFolder tmp;
    writeFileAtomically(tmp / "new.ini", std::string("a\0b", 3));
    EXPECT_EQ(readBytes(tmp / "new.ini"), std::string("a\0b", 3));

    writeBytes(tmp / "target.ini", "x");
    fs::create_symlink("target.ini", tmp / "link.ini");
    writeFileAtomically(tmp / "link.ini", "through the link");
    EXPECT_TRUE(fs::is_symlink(tmp / "link.ini"));
    EXPECT_EQ(readBytes(tmp / "target.ini"), "through the link");
}

TEST(AtomicFile, FailuresNameTheFile) {
    TempFolder tmp;
    writeBytes(tmp / "plain", "");
    const fs::path impossible = tmp / "plain" / "VlrPSet.ini";  // folder is a file
    try {
        writeFileAtomically(impossible, "x");
        FAIL() << "no error";
    } catch (const AtomicWriteError& error) {
        EXPECT_NE(std::string(error.what()).find(impossible.string()), std::string::npos);
    }
    fs::create_directory(tmp / "dir");
    EXPECT_THROW(writeFileAtomically(tmp / "dir", "x"), AtomicWriteError);
}

TEST(AtomicFile, ReadOnlyFileIsNotReplaced) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root may write read-only files";
    }
    TempFolder tmp;
    writeBytes(tmp / "ro.ini", "keep");
    fs::permissions(tmp / "ro.ini", fs::perms::owner_read);
    EXPECT_THROW(writeFileAtomically(tmp / "ro.ini", "x"), AtomicWriteError);
    EXPECT_EQ(readBytes(tmp / "ro.ini"), "keep");
}

}  // namespace
