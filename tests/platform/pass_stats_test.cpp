// The figures --stats prints at exit: passes and their intervals from the presents, and the
// CPU of every thread by the name the kernel gives it, which may hold spaces and brackets.
// Each case runs in a child process, as recording is for the whole process and prints at its
// exit.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "platform/sdl/pass_stats.h"

namespace {

// What a process that presents at these times (in ns) prints, with a second thread named
// thread_name alive when it prints.
std::string printed_by_a_child(const std::uint64_t (&presents)[4], const char* thread_name) {
    std::FILE* out = std::tmpfile();
    if (out == nullptr) {
        return "no temporary file";
    }
    const pid_t child = fork();
    if (child == 0) {
        pass_stats::enable();
        std::mutex mutex;
        std::condition_variable changed;
        bool named = false;
        bool printed = false;
        std::thread probe([&] {
            pthread_setname_np(pthread_self(), thread_name);
            std::unique_lock<std::mutex> lock(mutex);
            named = true;
            changed.notify_all();
            changed.wait(lock, [&] { return printed; });
        });
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return named; });
        }
        for (std::uint64_t at : presents) {
            pass_stats::after_present(at);
        }
        pass_stats::print(out);
        std::fflush(out);
        {
            std::lock_guard<std::mutex> lock(mutex);
            printed = true;
        }
        changed.notify_all();
        probe.join();
        _exit(0);  // not through atexit: the figures were printed above
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::string text;
    std::rewind(out);
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, out)) > 0) {
        text.append(buffer, got);
    }
    std::fclose(out);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "the child failed:\n" + text;
}

TEST(PassStats, PassesIntervalsAndEveryThreadByItsFullName) {
    // The first present starts the count; three intervals, one of them a hitch.
    const std::uint64_t presents[4] = {5000000000, 5016000000, 5032000000, 5062000000};
    const std::string text = printed_by_a_child(presents, "probe (a) b) c");
    EXPECT_NE(text.find("stats: passes 3 in 0.062 s, 48.387 per second\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("stats: interval mean 20.667 ms, sd 8.083 ms, over 18 ms 33.33 %, "
                        "longest 30.00 ms\n"),
              std::string::npos)
        << text;
    // The name whole, its own brackets kept: cut at the first ')' or begun a byte late, it
    // names no thread of ours.
    EXPECT_NE(text.find(" probe (a) b) c "), std::string::npos) << text;
}

}  // namespace
