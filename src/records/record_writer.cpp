/*
 * Saves the record table and files on one background thread, or in the caller while that thread is
 * not running. Callers fill a pending slot under lock_ and signal changed_; the thread empties the
 * slot, drops the lock for the disk work and signals again. The thread, a file request waiting for
 * its slot and a caller waiting for idle share that one condition variable, so signals wake all
 * waiters.
 */
#include "records/record_writer.h"

#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

#include "platform/common/safe_write.h"

namespace {

// A null path becomes an empty one, which write_files takes as no folder or no copy. snprintf
// returns the length the whole text needs, so 127 characters fit beside the zero and 128 give
// false instead of a cut path.
bool copy_path(char (&to)[RecordWriter::kPathSize], const char* from) {
    if (from == nullptr) {
        to[0] = '\0';
        return true;
    }
    const int length = std::snprintf(to, sizeof to, "%s", from);
    return length >= 0 && static_cast<std::size_t>(length) < sizeof to;
}

}  // namespace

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
    // record or the replay of the run just finished.
    thread_.join();
}

void RecordWriter::start(std::size_t file_capacity) {
    if (running_) {
        return;
    }
    file_capacity_ = file_capacity;
    // Both buffers get their full size before the thread exists, because run swaps them and either
    // may receive a later request's bytes.
    pending_file_.bytes.assign(file_capacity, 0);
    file_being_written_.bytes.assign(file_capacity, 0);
    try {
        thread_ = std::thread(&RecordWriter::run, this);
        running_ = true;
    } catch (const std::system_error&) {
        running_ = false;
    }
}

void RecordWriter::request(const RecordTable& records) {
    if (!running_) {
        if (!save_records(records)) {
            failed_.store(true);
        }
        return;
    }
    {
        std::lock_guard<std::mutex> hold(lock_);
        // A table still waiting is overwritten: three requests during one long write lead to a
        // single further save, of the third table.
        table_ = records;
        table_pending_ = true;
    }
    changed_.notify_all();
}

bool RecordWriter::request_file(const char* folder, const char* path, const unsigned char* bytes,
                                std::size_t size, const char* copy_folder, const char* copy_file) {
    if (!running_) {
        FileToWrite now;
        if (!copy_path(now.folder, folder) || !copy_path(now.path, path) ||
            !copy_path(now.copy_folder, copy_folder) || !copy_path(now.copy_path, copy_file)) {
            return false;
        }
        // Without the thread the caller's bytes are written where they are.
        return write_files(now, bytes, size);
    }
    std::unique_lock<std::mutex> hold(lock_);
    if (size > file_capacity_) {
        return false;
    }
    // A waiting file is never replaced by a newer one; this ends when the thread has swapped it
    // out, not when it is on disk.
    changed_.wait(hold, [this] { return !file_pending_; });
    // A path that does not fit can leave the slot half filled, but file_pending_ is still false,
    // so the thread does not take it.
    if (!copy_path(pending_file_.folder, folder) || !copy_path(pending_file_.path, path) ||
        !copy_path(pending_file_.copy_folder, copy_folder) ||
        !copy_path(pending_file_.copy_path, copy_file)) {
        return false;
    }
    std::memcpy(pending_file_.bytes.data(), bytes, size);
    pending_file_.size = size;
    file_pending_ = true;
    hold.unlock();
    changed_.notify_all();
    return true;
}

void RecordWriter::wait_until_idle() {
    if (!running_) {
        return;
    }
    std::unique_lock<std::mutex> hold(lock_);
    // The pending marks are cleared before the disk work starts, so writing_ has to cover the time
    // until it ends.
    changed_.wait(hold, [this] { return !table_pending_ && !file_pending_ && !writing_; });
}

bool RecordWriter::write_files(const FileToWrite& file, const unsigned char* bytes,
                               std::size_t size) {
    // Written even when the folder could not be made, so that the failure is reported.
    if (file.folder[0] != '\0') {
        ensure_folder(file.folder);
    }
    bool written = write_file_safely(file.path, bytes, size);
    if (file.copy_path[0] != '\0') {
        if (file.copy_folder[0] != '\0') {
            ensure_folder(file.copy_folder);
        }
        // The call stands before the && so that the copy is attempted even when the first file
        // failed.
        written = write_file_safely(file.copy_path, bytes, size) && written;
    }
    return written;
}

void RecordWriter::run() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        changed_.wait(hold, [this] { return table_pending_ || file_pending_ || stopping_; });
        if (!table_pending_ && !file_pending_) {
            return;  // stopping, nothing left to write
        }
        writing_ = true;
        if (table_pending_) {
            // Saving from a local copy lets the lock go; a request made meanwhile marks table_
            // again for another round.
            const RecordTable table = table_;
            table_pending_ = false;
            hold.unlock();
            if (!save_records(table)) {
                failed_.store(true);
            }
            hold.lock();
        } else {
            // The swap exchanges the vectors' storage, and afterwards only this thread touches
            // file_being_written_, so it is read without the lock.
            std::swap(pending_file_, file_being_written_);
            file_pending_ = false;
            // A request waiting for the pending slot may go on now.
            changed_.notify_all();
            hold.unlock();
            if (!write_files(file_being_written_, file_being_written_.bytes.data(),
                             file_being_written_.size)) {
                failed_.store(true);
            }
            hold.lock();
        }
        writing_ = false;
        changed_.notify_all();
    }
}

bool save_records_with(RecordWriter* writer, const RecordTable& records) {
    if (writer != nullptr) {
        writer->request(records);
        return true;
    }
    return save_records(records);
}

bool save_settings_with(RecordWriter* writer, const Settings& settings) {
    if (writer == nullptr) {
        return save_settings(settings);
    }
    const char* text = ghost_choice_text(settings);
    return writer->request_file(nullptr, kGhostChoiceFile,
                                reinterpret_cast<const unsigned char*>(text), std::strlen(text));
}

bool RecordWriter::take_failure() {
    // Reading and clearing in one step keeps a failure stored at the same moment from being lost.
    return failed_.exchange(false);
}
