/*
 * Decodes a list of PNG files on one worker thread and hands each result over once. start fills
 * the slots before the thread exists, decode_all works through them in order, and take waits for
 * its slot and moves the picture out. The lock guards the slots but is not held while decoding.
 * The list keeps its size while the thread runs, so stop joins before clearing; the thread object
 * itself is used without the lock, so start, take and stop belong on one thread.
 */
#include "app/platform_sdl/picture_prefetch.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace picture_prefetch {

namespace {

// The worker sets done and take sets taken. A taken slot stays in the list, so the worker's
// indexes remain right.
struct Slot {
    std::string path;
    bool done = false;
    bool taken = false;
    Picture picture;
};

struct Prefetch {
    std::mutex lock;
    std::condition_variable finished_one;
    std::vector<Slot> slots;
    std::thread thread;
    // The game may end without stopping the platform, even during start-up: the thread is
    // waited for rather than left running while the program's statics go away.
    ~Prefetch() {
        if (thread.joinable()) {
            thread.join();
        }
    }
};

Prefetch prefetch;

void decode_all() {
    const png_io::PictureLimits limits;
    for (std::size_t index = 0;; ++index) {
        std::string path;
        {
            std::lock_guard<std::mutex> hold(prefetch.lock);
            if (index >= prefetch.slots.size()) {
                return;
            }
            // Copied so that the slow decode can run without the lock.
            path = prefetch.slots[index].path;
        }
        Picture result;
        result.decoded =
            png_io::read_rgba(path.c_str(), limits, result.rgba, result.width, result.height);
        if (result.decoded) {
            opaque_argb(result.rgba, result.opaque);
        }
        {
            std::lock_guard<std::mutex> hold(prefetch.lock);
            Slot& slot = prefetch.slots[index];
            // The picture is stored before done is set, both under the lock, so a waiter that sees
            // done finds it complete.
            slot.picture = std::move(result);
            slot.done = true;
        }
        prefetch.finished_one.notify_all();
    }
}

}  // namespace

void start(const std::vector<const char*>& paths) {
    // Assigning to a std::thread that is still joinable would end the program, so the earlier one
    // is joined first.
    stop();
    {
        std::lock_guard<std::mutex> hold(prefetch.lock);
        for (const char* path : paths) {
            if (path != nullptr) {
                prefetch.slots.emplace_back();
                prefetch.slots.back().path = path;
            }
        }
    }
    try {
        prefetch.thread = std::thread(decode_all);
    } catch (const std::system_error&) {
        // No second thread: every picture is decoded when it is loaded, as without this.
        std::lock_guard<std::mutex> hold(prefetch.lock);
        // Slots left here would never become done, and take would wait on them forever.
        prefetch.slots.clear();
    }
}

bool opaque_argb(const std::vector<std::uint8_t>& rgba, std::vector<std::uint32_t>& argb) {
    argb.clear();
    // Byte 3 of each pixel is its alpha. The whole picture is checked before argb grows, so a
    // false result leaves it empty.
    for (std::size_t i = 3; i < rgba.size(); i += 4) {
        if (rgba[i] != 255) {
            return false;
        }
    }
    argb.resize(rgba.size() / 4);
    for (std::size_t i = 0; i < argb.size(); ++i) {
        argb[i] = 0xFF000000u | std::uint32_t{rgba[4 * i]} << 16 |
                  std::uint32_t{rgba[4 * i + 1]} << 8 | std::uint32_t{rgba[4 * i + 2]};
    }
    return true;
}

bool take(const char* path, Picture& picture) {
    std::unique_lock<std::mutex> hold(prefetch.lock);
    for (Slot& slot : prefetch.slots) {
        // A path listed twice has two slots, so it can be taken twice.
        if (slot.taken || slot.path != path) {
            continue;
        }
        prefetch.finished_one.wait(hold, [&slot] { return slot.done; });
        slot.taken = true;
        picture = std::move(slot.picture);
        // Slots finish in order, so the last one being done means they all are.
        const bool all_done = prefetch.slots.back().done;
        // The worker takes the lock once more to find the end of the list; joining while holding
        // it would deadlock.
        hold.unlock();
        if (all_done && prefetch.thread.joinable()) {
            // The thread has nothing left to do; end it now that start-up is over.
            prefetch.thread.join();
        }
        return true;
    }
    return false;
}

void stop() {
    if (prefetch.thread.joinable()) {
        // Nothing cancels the worker, so this waits until every remaining file is decoded.
        prefetch.thread.join();
    }
    std::lock_guard<std::mutex> hold(prefetch.lock);
    prefetch.slots.clear();
}

}  // namespace picture_prefetch
