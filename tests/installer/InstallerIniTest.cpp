// "insvlr.ini": the Money folder recorded without its trailing separator,
// and the two refusals.
#include <gtest/gtest.h>

#include <cerrno>

#include "installer/InstallerIni.h"
#include "support/FailingFileWrite.h"
#include "support/TempFolder.h"

namespace velorin::installer {
namespace {

namespace fs = std::filesystem;
using velorin::testing::FailingFileWrite;
using velorin::testing::readBytes;
using velorin::testing::TempFolder;
using velorin::testing::writeBytes;

// Writes and reads "insvlr.ini" in real temporary folders and compares the exact bytes, the folder
// read back and the error texts. Writing reports an outcome with a message, while reading returns
// the folder alone. Where a write fails, the tests also check what is left on disk: the old value,
// or an empty folder.
TEST(InstallerIni, HoldsTheFolderWithoutItsTrailingSeparator) {
    TempFolder folder;
    OutcomeText written;
    written = WriteInstallerIni(folder.path(), "/srv/Money/");
    ASSERT_EQ(written.outcome, Outcome::Done) << written.error;
    EXPECT_EQ(readBytes(folder / "insvlr.ini"), "[MAIN]\r\nMoneyPath=/srv/Money\r\n");
    EXPECT_EQ(ReadInstallerIni(folder.path()), "/srv/Money");
    written = WriteInstallerIni(folder.path(), "/srv/Účetnictví");
    ASSERT_EQ(written.outcome, Outcome::Done) << written.error;
    EXPECT_EQ(ReadInstallerIni(folder.path()), "/srv/Účetnictví");
}

TEST(InstallerIni, AnOldFileIsReplacedNotMerged) {
    TempFolder folder;
    // The old file differs in letter case and has a further key. Both must go: one lower-case file
    // with the single MoneyPath key remains.
    writeBytes(folder / "INSVLR.INI", "[MAIN]\r\nMoneyPath=/old\r\nJiny=1\r\n");
    OutcomeText written;
    written = WriteInstallerIni(folder.path(), "/new/");
    ASSERT_EQ(written.outcome, Outcome::Done) << written.error;
    EXPECT_FALSE(fs::exists(folder / "INSVLR.INI"));
    EXPECT_EQ(readBytes(folder / "insvlr.ini"), "[MAIN]\r\nMoneyPath=/new\r\n");
}

TEST(InstallerIni, AReadOnlyFileIsNotReplaced) {
    TempFolder folder;
    writeBytes(folder / "insvlr.ini", "[MAIN]\r\nMoneyPath=/old\r\n");
    // Only the file is made read-only. On POSIX a rename over it would need just the folder's
    // write permission, which is still there, so the file's own mode has to be respected.
    fs::permissions(folder / "insvlr.ini", fs::perms::owner_read);
    OutcomeText written;
    written = WriteInstallerIni(folder.path(), "/new/");
    EXPECT_EQ(written.outcome, Outcome::Failed);
    EXPECT_EQ(written.error, "Chyba: nelze přepsat soubor " + (folder / "insvlr.ini").string());
    EXPECT_EQ(ReadInstallerIni(folder.path()), "/old");
}

TEST(InstallerIni, AFolderWithoutWritePermissionIsReported) {
    TempFolder folder;
    const FailingFileWrite noWritePermission(AtomicWriteStep::CreateTemporary, EACCES);
    OutcomeText written;
    written = WriteInstallerIni(folder.path(), "/new/");
    EXPECT_EQ(written.outcome, Outcome::Failed);
    EXPECT_EQ(written.error,
              "Nastala chyba při zápisu do souboru " + (folder / "insvlr.ini").string());
    // Neither the target nor a temporary file may remain.
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

// No file is not an error for the reader: it gives an empty string.
TEST(InstallerIni, AMissingFileReadsEmpty) {
    TempFolder folder;
    EXPECT_EQ(ReadInstallerIni(folder.path()), "");
}

}  // namespace
}  // namespace velorin::installer
