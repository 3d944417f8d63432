// Saving on a thread of its own: the flush to disk and the rename of the record table and of
// the replay of a finished run can take tens of milliseconds, which the pass that crosses
// the goal must not wait for.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

#include "records/records.h"
#include "records/settings.h"

// Owns the one thread that writes "savedata.dat" and the replay files. A request copies
// what it is given and returns at once; the files are written as safely as save_records and
// write_file_safely write them. When several table requests come before the thread gets to
// them, only the newest table is written.
class RecordWriter {
  public:
    // The longest file path a file request takes, with its terminating zero.
    static constexpr std::size_t kPathSize = 128;

    RecordWriter() = default;
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;
    // Waits for pending writes, then ends the thread.
    ~RecordWriter();

    // Makes the buffers for files of up to file_capacity bytes and starts the thread; until
    // then, and if it cannot start, requests save in the caller.
    void start(std::size_t file_capacity);
    // Asks for the table to be written; copies it, allocates nothing.
    void request(const RecordTable& records);
    // Asks for bytes to replace the file at path, making folder first when it is missing
    // (folder may be null); with a copy path, the same bytes go to that file too, in its
    // own folder, right after. Copies them and allocates nothing; waits only while an
    // earlier file request has not yet been taken up by the thread. False when the file is
    // too large or a path too long for the buffers, or, without a thread, when a write
    // failed.
    bool request_file(const char* folder, const char* path, const unsigned char* bytes,
                      std::size_t size, const char* copy_folder = nullptr,
                      const char* copy_path = nullptr);
    // Returns once every request made so far is on disk (or has failed).
    void wait_until_idle();
    // Whether a write on the thread has failed since the last call (each failure has
    // already had its line on standard error); clears the mark. Allocates nothing.
    bool take_failure();

  private:
    // What a file request hands to the thread.
    struct FileToWrite {
        char folder[kPathSize] = {};
        char path[kPathSize] = {};
        char copy_folder[kPathSize] = {};
        char copy_path[kPathSize] = {};
        std::vector<unsigned char> bytes;
        std::size_t size = 0;
    };

    void run();
    static bool write_files(const FileToWrite& file, const unsigned char* bytes, std::size_t size);

    std::mutex lock_;
    std::condition_variable changed_;
    std::thread thread_;
    bool running_ = false;
    bool stopping_ = false;
    bool table_pending_ = false;
    bool file_pending_ = false;
    bool writing_ = false;
    std::atomic<bool> failed_{false};
    RecordTable table_;
    std::size_t file_capacity_ = 0;
    // The request waiting for the thread, and the one the thread writes; swapped, never
    // reallocated.
    FileToWrite pending_file_;
    FileToWrite file_being_written_;
};

// Saves through the writer when there is one, in the caller's pass otherwise (the headless
// runner and the tests, which read the file right after the pass). False when the save in
// the pass failed; a failure on the writer's thread shows through take_failure.
bool save_records_with(RecordWriter* writer, const RecordTable& records);

// The ghost choice saved the same way: through the writer's thread when there is one, so
// that a key on the stage select never waits for the disk.
bool save_settings_with(RecordWriter* writer, const Settings& settings);
