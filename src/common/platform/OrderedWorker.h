// Runs jobs one after another, in the order they were handed in, on a thread
// of its own: a caller that writes several table files at once hands the
// writes of one file to a worker and goes on with the next record.
//
// A job that throws ends the work: the jobs after it are dropped, and wait()
// throws the job's exception on the caller's thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace velorin {

class OrderedWorker {
  public:
    OrderedWorker();
    // Drops the jobs not yet begun and waits for the one running.
    ~OrderedWorker();
    OrderedWorker(const OrderedWorker&) = delete;
    OrderedWorker& operator=(const OrderedWorker&) = delete;

    void post(std::function<void()> job);
    // Returns once every job handed in has run; throws the exception of the
    // job that failed (once: the worker then takes jobs again).
    void wait();

  private:
    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> jobs_;
    bool running_ = false;  // a job taken off the queue has not returned yet
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};

}  // namespace velorin
