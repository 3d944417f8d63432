// Threads for the requests that write. A run's verification and its commit wait on the CPU
// and the disk; done on libmicrohttpd's polling threads, they would hold up every board read
// that shares the thread, and a read's tail would be a commit's.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class RequestWorkers {
  public:
    explicit RequestWorkers(int threads);
    // Runs what is still queued, then joins.
    ~RequestWorkers();
    RequestWorkers(const RequestWorkers&) = delete;
    RequestWorkers& operator=(const RequestWorkers&) = delete;

    // Queues a job for the next free thread. The queue needs no cap of its own: each job is a
    // request holding a connection, and the connections are capped.
    void post(std::function<void()> job);
    // Runs every job queued so far, then joins the threads; later posts run at once on the
    // caller's thread.
    void finish();

  private:
    void work();

    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<std::function<void()>> jobs_;
    bool finishing_ = false;
    std::vector<std::thread> threads_;
};
