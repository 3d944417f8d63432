/*
 * Holds the newest window rows and game section in memory and has one thread write them out
 * together. Handing over a part copies it under lock_ and raises pending_; the thread copies both
 * parts, then joins and writes them without the lock, so a hand-over does not wait for the disk.
 * One condition variable serves both directions: waking the thread and telling waiters that it is
 * idle. start must succeed before a part can be handed over.
 */
#include "platform/common/settings_file_keeper.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/common/quoted_text.h"
#include "platform/common/safe_write.h"
#include "platform/common/settings_file.h"

SettingsFileKeeper::~SettingsFileKeeper() {
    if (!running_) {
        return;
    }
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    // The lock is released before join, because the thread needs it to wake up and finish. run
    // checks pending_ before it ends, so a last change is still written.
    changed_.notify_all();
    thread_.join();
}

bool SettingsFileKeeper::start(const char* path) {
    if (running_) {
        return true;
    }
    const int length = std::snprintf(path_, sizeof path_, "%s", path);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof path_) {
        return false;
    }
    // One byte more than the largest file tells a longer one.
    char text[kLargestFile + 2];
    // At most 4097 bytes are read: 4096 still passes, 4097 means too long. The parts and refused_
    // are filled in before the thread exists, so no lock is needed here.
    const long read = read_small_file(path_, text, sizeof text, nullptr);
    if (read > static_cast<long>(kLargestFile)) {
        refused_ = true;
    } else if (read > 0) {
        const std::size_t size = static_cast<std::size_t>(read);
        const std::size_t section = settings_section_start(text, size);
        std::memcpy(window_rows_.text, text, section);
        window_rows_.size = section;
        std::memcpy(game_section_.text, text + section, size - section);
        game_section_.size = size - section;
    }
    try {
        thread_ = std::thread(&SettingsFileKeeper::run, this);
        running_ = true;
    } catch (const std::system_error&) {
        running_ = false;
    }
    return running_;
}

bool SettingsFileKeeper::hand(Part& part, const char* text, std::size_t size) {
    if (!running_ || size > kLargestFile) {
        return false;
    }
    {
        std::lock_guard<std::mutex> hold(lock_);
        std::memcpy(part.text, text, size);
        part.size = size;
        // Two hand-overs before the thread wakes become a single write of the newest text.
        pending_ = true;
    }
    changed_.notify_all();
    return true;
}

bool SettingsFileKeeper::hand_window_rows(const char* text, std::size_t size) {
    return hand(window_rows_, text, size);
}

bool SettingsFileKeeper::hand_game_section(const char* text, std::size_t size) {
    return hand(game_section_, text, size);
}

void SettingsFileKeeper::wait_until_idle() {
    if (!running_) {
        return;
    }
    std::unique_lock<std::mutex> hold(lock_);
    // pending_ alone would not do, since run clears it before the write begins.
    changed_.wait(hold, [this] { return !pending_ && !writing_; });
}

bool SettingsFileKeeper::take_failure() {
    std::lock_guard<std::mutex> hold(lock_);
    const bool failed = failed_;
    failed_ = false;
    return failed;
}

bool SettingsFileKeeper::merge(const Part& rows, const Part& section) {
    std::size_t size = 0;
    const auto add = [&](const char* text, std::size_t length) {
        if (size + length > sizeof merged_) {
            return false;
        }
        std::memcpy(merged_ + size, text, length);
        size += length;
        return true;
    };
    // Rows ending in "a=1" gain two newlines, in "a=1\n" one, in "a=1\n\n" none. Two parts of 4096
    // bytes and both newlines fill merged_ exactly.
    bool fits = add(rows.text, rows.size);
    if (rows.size > 0 && section.size > 0) {
        // The section starts on a line of its own, a blank line below the window's rows.
        if (rows.text[rows.size - 1] != '\n') {
            fits = fits && add("\n", 1);
        }
        if (rows.size < 2 || std::memcmp(rows.text + rows.size - 2, "\n\n", 2) != 0) {
            fits = fits && add("\n", 1);
        }
    }
    fits = fits && add(section.text, section.size);
    merged_size_ = size;
    return fits;
}

void SettingsFileKeeper::run() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        changed_.wait(hold, [this] { return pending_ || stopping_; });
        if (!pending_) {
            return;  // stopping, nothing left to write
        }
        // Cleared before the lock is released, so a part handed over during the write sets it
        // again and the loop writes once more.
        pending_ = false;
        writing_ = true;
        writing_rows_ = window_rows_;
        writing_section_ = game_section_;
        hold.unlock();
        bool written = false;
        if (refused_) {
            std::fprintf(stderr,
                         "noruporan: %s is longer than any settings file the game writes; left "
                         "as it is\n",
                         quote_bytes(path_, std::string::npos).c_str());
        } else if (merge(writing_rows_, writing_section_)) {
            written = write_file_safely(path_, reinterpret_cast<const unsigned char*>(merged_),
                                        merged_size_);
        }
        hold.lock();
        // Stays set through later successful writes until take_failure clears it. A refused file
        // counts as a failed write each time.
        failed_ = failed_ || !written;
        writing_ = false;
        changed_.notify_all();
    }
}
