#include "platform/sdl/heap_warmup.h"

#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/common/portable_file.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace heap_warmup {

namespace {

// Small enough that a stop waits little for the piece being written, large enough
// that the pieces are few.
constexpr std::size_t kPiece = std::size_t{4} << 20;

struct Pieces {
    std::mutex lock;
    std::vector<void*> taken;
};

// Never destroyed: the second thread may still be warming while the process ends, after the
// statics of this file would have gone.
Pieces& pieces() {
    static Pieces* const instance = new Pieces;
    return *instance;
}

void keep_large_blocks_in_the_heap() {
#if defined(__GLIBC__)
    // By default a block over 128 KB is mapped apart and unmapped when freed, and free
    // memory at the heap's top is handed back: either way the warmed pages would be lost.
    // 32 MB is the largest mapping threshold the C library takes.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}

}  // namespace

void reserve(std::size_t bytes) {
    give_back();
    keep_large_blocks_in_the_heap();
    std::vector<void*> taken;
    taken.reserve(bytes / kPiece + 1);
    for (std::size_t size = 0; size < bytes; size += kPiece) {
        void* piece = std::malloc(kPiece);
        if (piece == nullptr) {
            break;
        }
        taken.push_back(piece);
    }
    std::lock_guard<std::mutex> hold(pieces().lock);
    pieces().taken.swap(taken);
}

void warm_and_free() {
    const long page_size = portable::page_size();
    const std::size_t step = page_size > 0 ? static_cast<std::size_t>(page_size) : 4096;
    for (;;) {
        void* piece = nullptr;
        {
            std::lock_guard<std::mutex> hold(pieces().lock);
            if (pieces().taken.empty()) {
                return;
            }
            // From the last taken, the top of the heap, downwards: the pieces freed join the
            // free space above them into one.
            piece = pieces().taken.back();
            pieces().taken.pop_back();
        }
        auto* bytes = static_cast<volatile unsigned char*>(piece);
        for (std::size_t offset = 0; offset < kPiece; offset += step) {
            bytes[offset] = 0;
        }
        std::free(piece);
    }
}

void give_back() {
    std::vector<void*> left;
    {
        std::lock_guard<std::mutex> hold(pieces().lock);
        left.swap(pieces().taken);
    }
    for (void* piece : left) {
        std::free(piece);
    }
}

}  // namespace heap_warmup
