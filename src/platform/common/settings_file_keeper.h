// The one writer of the settings file. Its two parts change in two layers at different
// moments: the window's rows in the backend (F11, a resize, a move to another display) and
// the game's section on the options screen. Each side hands its part here and one thread
// writes the whole file from the newest of both, so that no pass waits for the disk and
// neither side can put back the other's older part by reading the file while the other's
// write is on its way.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

class SettingsFileKeeper {
  public:
    // The longest file either side writes or the game reads back.
    static constexpr std::size_t kLargestFile = 4096;

    SettingsFileKeeper() = default;
    SettingsFileKeeper(const SettingsFileKeeper&) = delete;
    SettingsFileKeeper& operator=(const SettingsFileKeeper&) = delete;
    // Writes what is pending, then ends the thread: quitting right after a change keeps it.
    ~SettingsFileKeeper();

    // Before the first pass: reads the file at path as it stands, for the part that is not
    // handed over before the next write, and starts the thread. A file longer than any the
    // game writes is not one of ours: it is then never replaced. False when the thread could
    // not start; the sides then write the file themselves, as the headless runner does.
    bool start(const char* path);

    // Hand over the window's rows, or the game's section from its "[...]" line, as the file
    // should hold them; copied at once, allocating nothing. False when the text is too long
    // or the keeper was not started.
    bool hand_window_rows(const char* text, std::size_t size);
    bool hand_game_section(const char* text, std::size_t size);

    // Returns once every part handed over so far is on disk (or its write has failed).
    void wait_until_idle();
    // Whether a write has failed since the last call (each failure has already had its line
    // on standard error); clears the mark.
    bool take_failure();

  private:
    struct Part {
        char text[kLargestFile + 1] = {};
        std::size_t size = 0;
    };

    bool hand(Part& part, const char* text, std::size_t size);
    void run();
    // The whole file from both parts, into merged_; false when the two are too long together.
    bool merge(const Part& window_rows, const Part& game_section);

    char path_[256] = {};
    bool running_ = false;
    bool stopping_ = false;
    bool pending_ = false;
    bool writing_ = false;
    bool refused_ = false;  // the file on disk is not one of ours
    bool failed_ = false;
    std::mutex lock_;
    std::condition_variable changed_;
    std::thread thread_;
    Part window_rows_;
    Part game_section_;
    // The thread's copies, so that the sides can hand over new parts while it writes.
    Part writing_rows_;
    Part writing_section_;
    char merged_[2 * kLargestFile + 2] = {};
    std::size_t merged_size_ = 0;
};
