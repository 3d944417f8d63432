/*
 * Runs posted jobs in the order they were queued, on a fixed set of threads that sleep on one
 * condition variable. The mutex guards the queue and the finishing flag, so a job is either queued
 * before the flag is set, and then drained, or run by its poster.
 */
#include "server/request_workers.h"

#include <utility>

RequestWorkers::RequestWorkers(int threads) {
    for (int i = 0; i < threads; ++i) {
        threads_.emplace_back([this] { work(); });
    }
}

RequestWorkers::~RequestWorkers() {
    finish();
}

void RequestWorkers::post(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!finishing_) {
            jobs_.push_back(std::move(job));
            queued_.notify_one();
            return;
        }
    }
    // Reached with the lock released, so the job may itself call post.
    job();
}

void RequestWorkers::finish() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        finishing_ = true;
    }
    queued_.notify_all();
    for (std::thread& thread : threads_) {
        if (thread.joinable()) {
            thread.join();
        }
    }
    threads_.clear();
}

void RequestWorkers::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            queued_.wait(lock, [this] { return finishing_ || !jobs_.empty(); });
            if (jobs_.empty()) {
                return;  // finishing, and nothing is left
            }
            // Taken out under the lock but run after it, so jobs run side by side.
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}
