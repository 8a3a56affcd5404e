/*
 * One mutex guards the queue, the flags and the stored exception, and one condition variable
 * serves both directions: post() wakes the worker, and the worker wakes wait() once the queue is
 * empty and no job runs. Jobs run with the mutex released, so callers can post meanwhile. After a
 * job throws, post() ignores new jobs until wait() has taken the exception.
 */
#include "common/platform/OrderedWorker.h"

#include <utility>

namespace velorin {

// thread_ is declared last, so the other members exist before run() starts using them.
OrderedWorker::OrderedWorker() : thread_([this] { run(); }) {}

OrderedWorker::~OrderedWorker() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    changed_.notify_all();
    thread_.join();
}

void OrderedWorker::post(std::function<void()> job) {
    {
        const std::lock_guard lock(mutex_);
        if (failure_) {
            return;
        }
        jobs_.push_back(std::move(job));
    }
    changed_.notify_all();
}

void OrderedWorker::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return jobs_.empty() && !running_; });
    if (failure_) {
        // Emptying failure_ before the throw lets post() accept jobs again.
        std::exception_ptr failure = std::exchange(failure_, nullptr);
        std::rethrow_exception(failure);
    }
}

void OrderedWorker::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
        if (jobs_.empty()) {
            return;
        }
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        running_ = true;
        lock.unlock();
        std::exception_ptr failure;
        try {
            job();
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        running_ = false;
        if (failure) {
            failure_ = failure;
            jobs_.clear();
        }
        if (jobs_.empty()) {
            changed_.notify_all();
        }
    }
}

}  // namespace velorin
