// Large blocks: what is written while their pages are prepared ahead stays,
// and a block goes cleanly while its pages are still being prepared.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "common/platform/LargeBlock.h"

namespace {

using velorin::LargeBlock;

TEST(LargeBlock, WhatIsWrittenWhilePagesArePreparedStays) {
    constexpr std::size_t kSize = std::size_t{48} << 20;
    LargeBlock block(kSize);
    block.preparePagesAhead();
    block.preparePagesAhead();  // once is enough; a second call changes nothing
    // Written front to back as a converter writes, racing the preparation.
    for (std::size_t at = 0; at < kSize; at += 4096) {
        block.data()[at] = static_cast<char>('a' + (at / 4096) % 26);
    }
    LargeBlock moved = std::move(block);  // the preparation moves with it
    EXPECT_EQ(block.data(), nullptr);
    for (std::size_t at = 0; at < kSize; at += 4096) {
        ASSERT_EQ(moved.data()[at], static_cast<char>('a' + (at / 4096) % 26)) << at;
    }
}

TEST(LargeBlock, ABlockGoesWhileItsPagesAreStillPrepared) {
    for (int i = 0; i < 20; ++i) {
        LargeBlock block(std::size_t{256} << 20);
        block.preparePagesAhead();
        block.data()[0] = 'x';
        if (i % 2 == 0) {
            block = LargeBlock(16);  // replaced, not only destroyed
            std::memset(block.data(), 'y', 16);
        }
    }
    LargeBlock empty;
    empty.preparePagesAhead();
    EXPECT_EQ(empty.size(), 0u);
}

}  // namespace
