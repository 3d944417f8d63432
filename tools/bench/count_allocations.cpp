// Preloaded by the benchmark (LD_PRELOAD) to count heap allocations per thread. The game's
// --stats and the benchmark programs find noruporan_thread_allocations with dlsym; without
// this library they report allocations as not counted.
#include <cstddef>
#include <cstdint>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {

// Initial-exec TLS: a preloaded library gets static TLS, so reading it inside malloc never
// calls back into the allocator.
__thread std::uint64_t thread_allocations __attribute__((tls_model("initial-exec"))) = 0;

}  // namespace

extern "C" {

// Allocations made so far by the calling thread.
__attribute__((visibility("default"))) std::uint64_t noruporan_thread_allocations() {
    return thread_allocations;
}

__attribute__((visibility("default"))) void* malloc(std::size_t size) {
    ++thread_allocations;
    return __libc_malloc(size);
}

__attribute__((visibility("default"))) void* calloc(std::size_t count, std::size_t size) {
    ++thread_allocations;
    return __libc_calloc(count, size);
}

__attribute__((visibility("default"))) void* realloc(void* block, std::size_t size) {
    ++thread_allocations;
    return __libc_realloc(block, size);
}

__attribute__((visibility("default"))) void* memalign(std::size_t alignment, std::size_t size) {
    ++thread_allocations;
    return __libc_memalign(alignment, size);
}

__attribute__((visibility("default"))) void* aligned_alloc(std::size_t alignment,
                                                           std::size_t size) {
    ++thread_allocations;
    return __libc_memalign(alignment, size);
}

__attribute__((visibility("default"))) int posix_memalign(void** out, std::size_t alignment,
                                                          std::size_t size) {
    ++thread_allocations;
    void* block = __libc_memalign(alignment, size);
    if (block == nullptr) {
        return 12;  // ENOMEM
    }
    *out = block;
    return 0;
}

}  // extern "C"
