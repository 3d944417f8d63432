// Saving the record table on a thread of its own: the flush to disk and the rename can take
// tens of milliseconds, which the pass that crosses the goal must not wait for.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "records/records.h"

// Owns the one thread that writes "savedata.dat". A request copies the table and returns at
// once; the file is written as safely as save_records writes it. When several requests come
// before the thread gets to them, only the newest table is written.
class RecordWriter {
  public:
    RecordWriter() = default;
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;
    // Waits for a pending write, then ends the thread.
    ~RecordWriter();

    // Starts the thread; until then, and if it cannot start, requests save in the caller.
    void start();
    // Asks for the table to be written; copies it, allocates nothing.
    void request(const RecordTable& records);
    // Returns once every request made so far is on disk (or has failed).
    void wait_until_idle();

  private:
    void run();

    std::mutex lock_;
    std::condition_variable changed_;
    std::thread thread_;
    bool running_ = false;
    bool stopping_ = false;
    bool pending_ = false;
    bool writing_ = false;
    RecordTable table_;
};

// Saves through the writer when there is one, in the caller's pass otherwise (the headless
// runner and the tests, which read the file right after the pass).
void save_records_with(RecordWriter* writer, const RecordTable& records);
