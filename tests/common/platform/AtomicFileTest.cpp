// Whole-file replacement: content, permissions, links and failures.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/platform/AtomicFile.h"
#include "support/FailingFileWrite.h"
#include "support/TempFolder.h"

namespace {

using velorin::AtomicWriteError;
using velorin::AtomicWriteStep;
using velorin::writeFileAtomically;
using velorin::testing::FailingFileWrite;
using velorin::testing::readBytes;
using velorin::testing::TempFolder;
using velorin::testing::writeBytes;
namespace fs = std::filesystem;

// The old content is longer than the new, so writing over it in place without cutting it would
// leave a tail and fail the comparison.
TEST(AtomicFile, ReplacesContentKeepsPermissionsLeavesNoTemporaryFile) {
    TempFolder tmp;
    const fs::path file = tmp / "VlrCSet.ini";
    writeBytes(file, "old content that is longer");
    // Mode 0640 is neither the 0600 of a private copy nor the 0644 of a new file under umask 022,
    // so finding it after the write shows that it was taken over from the replaced file.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    writeFileAtomically(file, "new");
    EXPECT_EQ(readBytes(file), "new");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The distance between the begin and end iterators is the number of entries; one means that
    // only the target is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 1);
}

TEST(AtomicFile, NewFileAndSymbolicLink) {
    TempFolder tmp;
    // The length is given because a string built from the pointer alone would end at the zero byte
    // and hold just "a".
    writeFileAtomically(tmp / "new.ini", std::string("a\0b", 3));
    EXPECT_EQ(readBytes(tmp / "new.ini"), std::string("a\0b", 3));

    writeBytes(tmp / "target.ini", "x");
    // The link's text is relative and is resolved from the link's own folder, so it reaches the
    // target whatever the working directory is.
    fs::create_symlink("target.ini", tmp / "link.ini");
    writeFileAtomically(tmp / "link.ini", "through the link");
    // Renaming a new file onto the link's own path would turn the link into a plain file and leave
    // "x" in target.ini, so both checks are needed.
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
    // A folder in the place of the target must give the same error type as an unreachable path, so
    // that callers need one handler.
    fs::create_directory(tmp / "dir");
    EXPECT_THROW(writeFileAtomically(tmp / "dir", "x"), AtomicWriteError);
}

TEST(AtomicFile, ReadOnlyFileIsNotReplaced) {
    TempFolder tmp;
    writeBytes(tmp / "ro.ini", "keep");
    // The refusal is injected because permission bits would not stop a test run as root.
    const FailingFileWrite readOnly(AtomicWriteStep::CheckWritable, EACCES);
    try {
        writeFileAtomically(tmp / "ro.ini", "x");
        FAIL() << "no error";
    } catch (const AtomicWriteError& error) {
        // The text must say "read-only" itself; the system's reason for EACCES alone would not
        // tell the user that.
        EXPECT_NE(std::string(error.what()).find("read-only"), std::string::npos) << error.what();
    }
    EXPECT_EQ(readBytes(tmp / "ro.ini"), "keep");
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 1);
}

// Whichever step fails, the old content stays whole, the temporary copy is
// gone and the error names the file and the system's reason.
TEST(AtomicFile, AFailedStepKeepsTheOldFileAndLeavesNothingBehind) {
    // Each row pairs a step with an errno it could meet, such as ENOSPC for a full disk or EXDEV
    // for a rename across file systems. CheckWritable has a test of its own because its message is
    // worded differently.
    const struct {
        AtomicWriteStep step;
        int error;
    } cases[] = {
        {AtomicWriteStep::CreateTemporary, EACCES},
        {AtomicWriteStep::Write, ENOSPC},
        {AtomicWriteStep::SetPermissions, EPERM},
        {AtomicWriteStep::Flush, EIO},
        {AtomicWriteStep::Close, EIO},
        {AtomicWriteStep::Rename, EXDEV},
    };
    for (const auto& c : cases) {
        // The trace shows the number behind the enumerator, as a scoped enumeration has no stream
        // output of its own.
        SCOPED_TRACE(static_cast<int>(c.step));
        // A new folder for each step keeps a leftover of one case out of the count of the next.
        TempFolder tmp;
        const fs::path file = tmp / "VlrPSet.ini";
        writeBytes(file, "old");
        {
            // The guard lives only in the inner block, so the checks and the second write below
            // run with the fault already lifted.
            const FailingFileWrite failing(c.step, c.error);
            try {
                writeFileAtomically(file, "new content");
                ADD_FAILURE() << "no error";
            } catch (const AtomicWriteError& error) {
                const std::string text = error.what();
                EXPECT_NE(text.find(file.string()), std::string::npos) << text;
                // The expected reason comes from strerror at run time, because its wording depends
                // on the system and the locale.
                EXPECT_NE(text.find(std::strerror(c.error)), std::string::npos) << text;
            }
        }
        EXPECT_EQ(readBytes(file), "old");
        EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 1);
        writeFileAtomically(file, "after");  // the fault is gone with its guard
        EXPECT_EQ(readBytes(file), "after");
    }
}

}  // namespace

namespace {

// The mask 0777 drops the set-user-ID, set-group-ID and sticky bits, so comparisons see the read,
// write and execute bits only.
fs::perms permissionsOf(const fs::path& file) {
    return fs::status(file).permissions() & fs::perms::all;
}

}  // namespace

TEST(AtomicFilePermissions, TheTemporaryCopyIsOwnerOnlyBeforeAnythingIsWritten) {
    // A settings file holding a password: its copy must never be readable by
    // others, not even for the moment between creating and filling it.
    TempFolder tmp;
    // With a umask of 0 the system takes nothing away from the mode asked for, so a file created
    // with 0666 would show up as 0666. The umask belongs to the whole process and is put back
    // before the first ASSERT, which could leave the test early.
    const mode_t previous = ::umask(0);
    fs::path temporary;
    // The call hands back an open descriptor, which the test has to close, and gives the path
    // through its second argument.
    const int fd = velorin::createPrivateFileBeside(tmp / "VlrCSet.ini", temporary);
    ::umask(previous);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(fs::file_size(temporary), 0u);
    EXPECT_EQ(permissionsOf(temporary), fs::perms::owner_read | fs::perms::owner_write);
    ::close(fd);
}

TEST(AtomicFilePermissions, TheWholeFileGetsTheFinalPermissions) {
    TempFolder tmp;
    // Under umask 022 a new file ends as 0666 without 0022, that is 0644, although its temporary
    // copy starts as 0600.
    const mode_t previous = ::umask(022);
    writeFileAtomically(tmp / "new.ini", "[MAIN]\r\n");
    ::umask(previous);
    EXPECT_EQ(permissionsOf(tmp / "new.ini"), fs::perms::owner_read | fs::perms::owner_write |
                                                  fs::perms::group_read | fs::perms::others_read);
    // The file is narrowed to 0600 while 0644 is what a new one would get, so the second write
    // must take the mode from the existing file.
    fs::permissions(tmp / "new.ini", fs::perms::owner_read | fs::perms::owner_write);
    writeFileAtomically(tmp / "new.ini", "[FTPSERVER]\r\nFTPHeslo=626466\r\n");
    EXPECT_EQ(permissionsOf(tmp / "new.ini"), fs::perms::owner_read | fs::perms::owner_write);
}
