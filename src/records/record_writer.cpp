#include "records/record_writer.h"

#include <system_error>

RecordWriter::~RecordWriter() {
    if (!running_) {
        return;
    }
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    changed_.notify_all();
    // The thread writes what is pending before it sees the stop: quitting never loses the
    // record of the run just finished.
    thread_.join();
}

void RecordWriter::start() {
    if (running_) {
        return;
    }
    try {
        thread_ = std::thread(&RecordWriter::run, this);
        running_ = true;
    } catch (const std::system_error&) {
        running_ = false;
    }
}

void RecordWriter::request(const RecordTable& records) {
    if (!running_) {
        save_records(records);
        return;
    }
    {
        std::lock_guard<std::mutex> hold(lock_);
        table_ = records;
        pending_ = true;
    }
    changed_.notify_all();
}

void RecordWriter::wait_until_idle() {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [this] { return !pending_ && !writing_; });
}

void RecordWriter::run() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        changed_.wait(hold, [this] { return pending_ || stopping_; });
        if (!pending_) {
            return;  // stopping, nothing left to write
        }
        const RecordTable table = table_;
        pending_ = false;
        writing_ = true;
        hold.unlock();
        save_records(table);
        hold.lock();
        writing_ = false;
        changed_.notify_all();
    }
}

void save_records_with(RecordWriter* writer, const RecordTable& records) {
    if (writer != nullptr) {
        writer->request(records);
    } else {
        save_records(records);
    }
}
