// The heap warmed on a second thread: blocks the first thread takes afterwards land on pages
// already written, so writing them costs no page faults on the first thread. Built without
// the sanitizers (tests/platform.cmake): the promise is about the C library's allocator.
#include "platform/sdl/heap_warmup.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Keeps the compiler from dropping writes to a block that is freed unread.
void keep_written(void* block) {
    asm volatile("" : : "r"(block) : "memory");
}

long faults_of_this_thread() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Page faults on this thread while it allocates and fills these blocks (freed afterwards).
long faults_filling(const std::vector<std::size_t>& sizes) {
    std::vector<void*> blocks;
    const long before = faults_of_this_thread();
    for (std::size_t size : sizes) {
        void* block = std::malloc(size);
        std::memset(block, 1, size);
        keep_written(block);
        blocks.push_back(block);
    }
    const long after = faults_of_this_thread();
    for (void* block : blocks) {
        std::free(block);
    }
    return after - before;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif

TEST(HeapWarmupTest, BlocksTakenAfterTheWarmingFaultNoPagesOnTheTakingThread) {
    if (kOwnAllocator) {
        GTEST_SKIP() << "the sanitizer's allocator keeps a heap of its own";
    }
    // Textures of a screen's size, and sound buffers, as start-up makes them.
    const std::vector<std::size_t> sizes = {2097168, 2097168, 1228800, 2257964, 300000, 65536};
    const std::size_t total = 8 << 20;
    heap_warmup::reserve(16 << 20);
    std::thread second(heap_warmup::warm_and_free);
    second.join();
    const long warmed = faults_filling(sizes);
    // Fresh pages, for comparison: a new mapping of the same size written on this thread.
    const long fresh = [&] {
        void* block =
            mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED) {
            return 0L;
        }
        const long before = faults_of_this_thread();
        std::memset(block, 1, total);
        keep_written(block);
        const long after = faults_of_this_thread();
        munmap(block, total);
        return after - before;
    }();
    if (fresh < 1000) {
        // Huge pages, or faults not counted per thread: nothing to compare with.
        GTEST_SKIP() << "writing 8 MB of fresh pages faulted " << fresh << " times";
    }
    EXPECT_LT(warmed, fresh / 20);
}

// The prefetch may start over (the game restarted in one process, a test doing it twice):
// the pieces an earlier reserve took and nobody warmed are freed, not dropped on the floor.
TEST(HeapWarmupTest, ReservingAgainFreesThePiecesNotYetWarmed) {
    if (kOwnAllocator) {
        GTEST_SKIP() << "the sanitizer's allocator keeps a heap of its own";
    }
    const std::size_t in_use_before = mallinfo2().uordblks;
    for (int i = 0; i < 4; ++i) {
        heap_warmup::reserve(8 << 20);
    }
    heap_warmup::give_back();
    const std::size_t in_use_after = mallinfo2().uordblks;
    // Four reserves of 8 MB: leaking the first three would leave 24 MB in use.
    EXPECT_LT(in_use_after, in_use_before + (1 << 20))
        << in_use_before << " bytes in use before, " << in_use_after << " after";
}

}  // namespace
