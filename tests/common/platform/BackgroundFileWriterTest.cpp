// Writing a file on a thread of its own: every piece in order, and failures
// reported by finish().
#include <gtest/gtest.h>

#include <string>

#include "common/platform/BackgroundFileWriter.h"
#include "support/TempFolder.h"

namespace {

using velorin::BackgroundFileWriter;
using velorin::testing::readBytes;
using velorin::testing::TempFolder;
namespace fs = std::filesystem;

TEST(BackgroundFileWriter, WritesEveryPieceInOrderAndFinishesOnce) {
    TempFolder tmp;
    std::string expected;
    {
        BackgroundFileWriter out(tmp / "doc.xml");
        ASSERT_TRUE(out.isOpen());
        for (int i = 0; i < 200; ++i) {
            // Pieces from empty to large, so the thread is both ahead and behind.
            const std::string piece(static_cast<std::size_t>((i * 7919) % 70000), 'a' + i % 26);
            out.write(piece);
            expected += piece;
        }
        EXPECT_TRUE(out.finish());
        EXPECT_TRUE(out.finish());
    }
    EXPECT_EQ(readBytes(tmp / "doc.xml"), expected);

    // Without finish() the destructor writes the rest.
    {
        BackgroundFileWriter out(tmp / "doc.xml");
        out.write("short");
    }
    EXPECT_EQ(readBytes(tmp / "doc.xml"), "short");
}

TEST(BackgroundFileWriter, AFileThatCannotBeOpenedOrWrittenFails) {
    TempFolder tmp;
    BackgroundFileWriter missing(tmp / "no such folder" / "doc.xml");
    EXPECT_FALSE(missing.isOpen());
    missing.write("lost");
    EXPECT_FALSE(missing.finish());

    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full to fill";
    }
    BackgroundFileWriter full("/dev/full");
    ASSERT_TRUE(full.isOpen());
    for (int i = 0; i < 10; ++i) full.write(std::string(1 << 20, 'x'));
    EXPECT_FALSE(full.finish());
}

}  // namespace
