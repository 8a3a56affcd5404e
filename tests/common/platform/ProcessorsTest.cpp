// The processors a program may use follow its affinity mask.
#include <gtest/gtest.h>

#include "common/platform/Processors.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

TEST(Processors, TheAffinityMaskLimitsTheUsableProcessors) {
    const unsigned all = velorin::usableProcessors();
    EXPECT_GE(all, 1u);
#if defined(__linux__)
    cpu_set_t original;
    ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
    int first = 0;
    // The processor must come from the original mask, as processor 0 may not be in it and a mask
    // without any permitted processor is refused.
    while (!CPU_ISSET(first, &original)) {
        ++first;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(velorin::usableProcessors(), 1u);
    // Put back before the test ends, so that later tests on this thread are not held to one
    // processor.
    ASSERT_EQ(sched_setaffinity(0, sizeof original, &original), 0);
    EXPECT_EQ(velorin::usableProcessors(), all);
#endif
}

}  // namespace
