// Jobs run on a thread of their own: in the order handed in, off the caller's
// thread; a job that throws drops the jobs after it, and wait() throws its
// exception once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "common/platform/OrderedWorker.h"

namespace {

using velorin::OrderedWorker;

TEST(OrderedWorker, RunsEveryJobInOrderOnAnotherThread) {
    OrderedWorker worker;
    std::vector<int> seen;  // only the worker touches it until wait() returns
    std::atomic<bool> onCaller{false};
    const auto caller = std::this_thread::get_id();
    for (int i = 0; i < 5000; ++i) {
        worker.post([&, i] {
            seen.push_back(i);
            if (std::this_thread::get_id() == caller) {
                onCaller = true;
            }
        });
    }
    worker.wait();
    ASSERT_EQ(seen.size(), 5000u);
    for (int i = 0; i < 5000; ++i) {
        ASSERT_EQ(seen[static_cast<std::size_t>(i)], i);
    }
    EXPECT_FALSE(onCaller);
    // A wait with nothing handed in returns at once.
    worker.wait();
}

TEST(OrderedWorker, AFailedJobDropsTheJobsAfterItAndWaitThrowsItOnce) {
    OrderedWorker worker;
    std::vector<int> seen;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The first job holds the worker until every other job is queued, so the
    // ones after the failure are certainly waiting when it fails.
    worker.post([&] {
        released.wait();
        seen.push_back(0);
    });
    worker.post([] { throw std::runtime_error("Položku dokladu nelze uložit."); });
    for (int i = 2; i < 10; ++i) {
        worker.post([&, i] { seen.push_back(i); });
    }
    release.set_value();
    try {
        worker.wait();
        FAIL() << "the failure was not passed on";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Položku dokladu nelze uložit.");
    }
    EXPECT_EQ(seen, std::vector<int>{0});

    // Passed on once: the worker takes jobs again.
    worker.post([&] { seen.push_back(42); });
    worker.wait();
    EXPECT_EQ(seen, (std::vector<int>{0, 42}));
}

TEST(OrderedWorker, GoingAwayFinishesTheRunningJobAndDropsTheRest) {
    std::atomic<int> ran{0};
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::thread releaser;
    {
        OrderedWorker worker;
        worker.post([&] {
            started.set_value();
            released.wait();
            ++ran;
        });
        for (int i = 0; i < 100; ++i) {
            worker.post([&] { ++ran; });
        }
        started.get_future().wait();
        // The running job is let go well after the worker has begun to go
        // away (its destructor drops the waiting jobs at once).
        releaser = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            release.set_value();
        });
    }
    releaser.join();
    EXPECT_EQ(ran, 1);
}

}  // namespace
