// Recording and printing of the run's figures. Nothing here allocates after enable(): the
// per-pass part only adds to fixed counters, and the thread table is a fixed array.
#include "platform/sdl/pass_stats.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace pass_stats {

namespace {

// A pass interval longer than this shows as a visible hitch on a 60 Hz display.
constexpr std::uint64_t kLongIntervalNs = 18000000;
// Threads beyond this number are left out of a snapshot.
constexpr int kMaxThreads = 64;

// Heap allocations made by the calling thread, from the benchmark's counting library when
// it is preloaded; absent otherwise.
using AllocationCount = std::uint64_t (*)();

// One thread's row in a snapshot. The seconds are user plus system time since the thread began, so
// a share of the run comes only from subtracting an earlier row with the same tid.
struct ThreadCpu {
    int tid;
    char name[20];
    double seconds;
};

// CPU time used up to one moment. Only the first thread_count rows are valid; later ones may hold
// leftovers from a thread that could not be read.
struct CpuSnapshot {
    double process_seconds;
    // Belongs to whichever thread calls take_snapshot, so two snapshots can be subtracted only if
    // the same thread took both.
    double game_thread_seconds;
    int thread_count;
    ThreadCpu threads[kMaxThreads];
};

// Static storage starts this at zero, and code relies on that: a zero time stamp means "no present
// yet" and a null allocation_count means "not counted".
struct Figures {
    bool enabled;
    bool vsync;
    bool vsync_given_up;
    int reported_hz;
    int probe_presents;
    std::uint64_t first_present_ns;
    std::uint64_t previous_present_ns;
    std::uint64_t passes;  // presents since the first one
    // Can be lower than passes, because the first present after a stall counts as a pass but
    // closes no interval.
    std::uint64_t intervals;
    double interval_sum_ms;
    // With the plain sum this gives the standard deviation at the end without storing each
    // interval.
    double interval_square_sum_ms;
    std::uint64_t long_intervals;
    double longest_ms;
    double exec_to_first_frame_s;
    AllocationCount allocation_count;
    std::uint64_t previous_allocations;
    std::uint64_t allocations;
    std::uint64_t passes_that_allocated;
    CpuSnapshot at_first_frame;
    CpuSnapshot at_exit;
};

Figures figures;

double clock_seconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Fields after the command name in /proc/.../stat, which may itself hold spaces.
const char* after_command_name(const char* text) {
    // The last bracket is the one that closes the name, even if the name itself contains one. Two
    // characters further, past the bracket and a space, field 3 begins.
    const char* close = std::strrchr(text, ')');
    return close != nullptr ? close + 2 : nullptr;
}

// Reads a /proc stat file; fills name when given. False when it cannot be read.
bool read_stat(const char* path, char* text, std::size_t size, char* name, std::size_t name_size) {
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr) {
        return false;
    }
    const std::size_t length = std::fread(text, 1, size - 1, file);
    std::fclose(file);
    text[length] = '\0';
    if (name != nullptr) {
        const char* open = std::strchr(text, '(');
        const char* close = std::strrchr(text, ')');
        name[0] = '\0';
        if (open != nullptr && close != nullptr && close > open) {
            // Length between the brackets: "(game)" gives 4. It is then cut so that the terminator
            // still fits in name.
            std::size_t n = static_cast<std::size_t>(close - open - 1);
            n = n < name_size - 1 ? n : name_size - 1;
            std::memcpy(name, open + 1, n);
            name[n] = '\0';
        }
    }
    return true;
}

// Field `index` (1-based, as in proc(5)) of a stat line, counted from field 3.
unsigned long long stat_field(const char* text, int index) {
    // Steps over one space per field, so index 14 takes 11 steps from field 3. A line that ends
    // too early yields 0.
    const char* field = after_command_name(text);
    for (int i = 3; field != nullptr && i < index; ++i) {
        field = std::strchr(field, ' ');
        if (field != nullptr) {
            ++field;
        }
    }
    return field != nullptr ? std::strtoull(field, nullptr, 10) : 0;
}

void take_snapshot(CpuSnapshot& snapshot) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    snapshot.process_seconds =
        static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    snapshot.game_thread_seconds = clock_seconds(CLOCK_THREAD_CPUTIME_ID);
    // Reset before the directory is opened, so a failure there leaves an empty table rather than
    // old rows.
    snapshot.thread_count = 0;
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) {
        return;
    }
    char path[300];
    char text[1024];
    while (const dirent* entry = readdir(tasks)) {
        // Skips the "." and ".." entries, and all further threads once the table is full.
        if (entry->d_name[0] == '.' || snapshot.thread_count == kMaxThreads) {
            continue;
        }
        ThreadCpu& thread = snapshot.threads[snapshot.thread_count];
        std::snprintf(path, sizeof path, "/proc/self/task/%s/stat", entry->d_name);
        // A thread can end between the listing and this read. Its slot is then reused by the next
        // one, since the count grows only after a row is complete.
        if (!read_stat(path, text, sizeof text, thread.name, sizeof thread.name)) {
            continue;
        }
        thread.tid = std::atoi(entry->d_name);
        // Fields 14 and 15 are user and system time in clock ticks: 150 + 50 ticks at 100 per
        // second make 2.0 s.
        thread.seconds = static_cast<double>(stat_field(text, 14) + stat_field(text, 15)) / tick;
        ++snapshot.thread_count;
    }
    closedir(tasks);
}

// Seconds from the process's start (as the kernel counts it, to 1/100 s) to now.
double seconds_since_exec() {
    char text[1024];
    if (!read_stat("/proc/self/stat", text, sizeof text, nullptr, 0)) {
        return -1.0;
    }
    const double started =
        static_cast<double>(stat_field(text, 22)) / static_cast<double>(sysconf(_SC_CLK_TCK));
    // Field 22 counts from boot and includes time suspended, so it must be compared with the
    // boot-time clock, not the monotonic one.
    return clock_seconds(CLOCK_BOOTTIME) - started;
}

// A thread started after the snapshot is not in it; the 0 then charges it with all the CPU time it
// has used.
double cpu_before(const CpuSnapshot& snapshot, int tid) {
    for (int i = 0; i < snapshot.thread_count; ++i) {
        if (snapshot.threads[i].tid == tid) {
            return snapshot.threads[i].seconds;
        }
    }
    return 0.0;
}

void print_at_exit() {
    print(stderr);
}

}  // namespace

std::uint64_t monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u +
           static_cast<std::uint64_t>(now.tv_nsec);
}

void enable() {
    // A second call must not register the exit handler again, or the figures would be printed
    // twice.
    if (figures.enabled) {
        return;
    }
    figures.enabled = true;
    // Looked up at run time so the program links without the library; the pointer is null when
    // nothing loaded exports the symbol, and is tested before each call.
    figures.allocation_count =
        reinterpret_cast<AllocationCount>(dlsym(RTLD_DEFAULT, "noruporan_thread_allocations"));
    std::atexit(print_at_exit);
}

// Records even while disabled, so it does not matter whether enable() comes before or after the
// pacing is chosen.
void note_pacing(bool vsync, int reported_hz, int probe_presents) {
    figures.vsync = vsync;
    figures.reported_hz = reported_hz;
    figures.probe_presents = probe_presents;
}

void note_vsync_given_up() {
    figures.vsync = false;
    figures.vsync_given_up = true;
}

// The first present only sets the baselines; each later one adds a pass. The counters have no lock
// and the allocation count is per thread, so all calls must come from one thread.
void after_present(std::uint64_t now_ns) {
    if (!figures.enabled) {
        return;
    }
    std::uint64_t allocations = 0;
    if (figures.allocation_count != nullptr) {
        allocations = figures.allocation_count();
    }
    if (figures.first_present_ns == 0) {
        figures.first_present_ns = now_ns;
        figures.exec_to_first_frame_s = seconds_since_exec();
        take_snapshot(figures.at_first_frame);
        if (figures.allocation_count != nullptr) {
            // The snapshot itself allocates; count from after it.
            allocations = figures.allocation_count();
        }
    } else {
        ++figures.passes;
        // Zero here means after_stall() ran since the last present, so the gap is not measured.
        if (figures.previous_present_ns != 0) {
            const double interval_ms =
                static_cast<double>(now_ns - figures.previous_present_ns) * 1e-6;
            ++figures.intervals;
            figures.interval_sum_ms += interval_ms;
            figures.interval_square_sum_ms += interval_ms * interval_ms;
            if (now_ns - figures.previous_present_ns > kLongIntervalNs) {
                ++figures.long_intervals;
            }
            if (interval_ms > figures.longest_ms) {
                figures.longest_ms = interval_ms;
            }
        }
        // The library's count is a running total: going from 120 to 123 adds 3 allocations and one
        // allocating pass.
        if (allocations > figures.previous_allocations) {
            figures.allocations += allocations - figures.previous_allocations;
            ++figures.passes_that_allocated;
        }
    }
    // Updated on every present, and untouched by a stall, so allocations made during a stall fall
    // to the next pass.
    figures.previous_allocations = allocations;
    figures.previous_present_ns = now_ns;
}

void after_stall() {
    figures.previous_present_ns = 0;
}

void print(std::FILE* out) {
    // At least two presents are needed; this also keeps passes, a divisor below, above zero.
    if (figures.first_present_ns == 0 || figures.passes == 0) {
        std::fprintf(out, "stats: no frame was presented\n");
        return;
    }
    take_snapshot(figures.at_exit);
    const double span_s =
        static_cast<double>(figures.previous_present_ns - figures.first_present_ns) * 1e-9;
    const double n = static_cast<double>(figures.intervals);
    const double mean = n > 0 ? figures.interval_sum_ms / n : 0.0;
    // Sample variance from the two sums: 16, 17 and 18 ms give (869 - 3 * 17 * 17) / 2 = 1.
    // Rounding can leave it slightly below zero for equal intervals, hence the clamp before the
    // square root.
    const double variance =
        n > 1 ? (figures.interval_square_sum_ms - n * mean * mean) / (n - 1) : 0;
    std::fprintf(out, "stats: pacing %s%s, display reports %d Hz, %d probe presents\n",
                 figures.vsync ? "vsync" : "limiter",
                 figures.vsync_given_up ? " (vsync given up during the run)" : "",
                 figures.reported_hz, figures.probe_presents);
    std::fprintf(out, "stats: passes %llu in %.3f s, %.3f per second\n",
                 static_cast<unsigned long long>(figures.passes), span_s,
                 span_s > 0 ? static_cast<double>(figures.passes) / span_s : 0.0);
    std::fprintf(
        out, "stats: interval mean %.3f ms, sd %.3f ms, over 18 ms %.2f %%, longest %.2f ms\n",
        mean, std::sqrt(variance > 0 ? variance : 0.0),
        n > 0 ? 100.0 * static_cast<double>(figures.long_intervals) / n : 0.0, figures.longest_ms);
    const double wall = span_s > 0 ? span_s : 1.0;
    // Differences since the first frame, so start-up is excluded: 1.5 s of CPU over 10 s is 15 %.
    // The process can exceed 100 % when several threads run at once.
    std::fprintf(
        out, "stats: cpu process %.2f %%, presenting thread %.2f %% of one core\n",
        100.0 * (figures.at_exit.process_seconds - figures.at_first_frame.process_seconds) / wall,
        100.0 * (figures.at_exit.game_thread_seconds - figures.at_first_frame.game_thread_seconds) /
            wall);
    // Lists threads still alive now; the time of one that has ended shows only in the process
    // figure.
    for (int i = 0; i < figures.at_exit.thread_count; ++i) {
        const ThreadCpu& thread = figures.at_exit.threads[i];
        std::fprintf(
            out, "stats: cpu thread %d %s %.2f %%\n", thread.tid, thread.name,
            100.0 * (thread.seconds - cpu_before(figures.at_first_frame, thread.tid)) / wall);
    }
    // Reads -1.000 when the process's stat file could not be read.
    std::fprintf(out, "stats: exec to first frame %.3f s\n", figures.exec_to_first_frame_s);
    if (figures.allocation_count != nullptr) {
        std::fprintf(out, "stats: allocations %.3f per pass, %llu of %llu passes allocated\n",
                     static_cast<double>(figures.allocations) / static_cast<double>(figures.passes),
                     static_cast<unsigned long long>(figures.passes_that_allocated),
                     static_cast<unsigned long long>(figures.passes));
    } else {
        std::fprintf(out, "stats: allocations not counted (no counting library preloaded)\n");
    }
}

}  // namespace pass_stats
