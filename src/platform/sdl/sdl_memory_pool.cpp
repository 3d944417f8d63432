// Power-of-two size classes with a free list each; blocks are kept for reuse, never
// returned, so the pool's size is the largest amount SDL ever held at once per class.
#include "platform/sdl/sdl_memory_pool.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// The header before every block keeps the block 16-byte aligned, as malloc's are.
constexpr std::size_t kHeader = 16;
constexpr int kClasses = 24;  // 32 bytes .. 256 MB
constexpr std::size_t kSmallest = 32;
// Blocks above the largest class go straight to the heap and back.
constexpr std::uint32_t kUnpooled = 0xFFFF;

struct FreeBlock {
    FreeBlock* next;
};

// The audio thread allocates through SDL as well, hence the lock.
std::mutex pool_lock;
FreeBlock* free_lists[kClasses];

std::size_t class_size(int index) {
    return kSmallest << index;
}

int class_for(std::size_t size) {
    for (int index = 0; index < kClasses; ++index) {
        if (size <= class_size(index)) {
            return index;
        }
    }
    return -1;
}

std::uint32_t& class_of_block(void* user) {
    return *reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(user) - kHeader);
}

std::size_t capacity_of(void* user) {
    const std::uint32_t index = class_of_block(user);
    if (index == kUnpooled) {
        return *reinterpret_cast<std::size_t*>(static_cast<unsigned char*>(user) - kHeader + 8);
    }
    return class_size(static_cast<int>(index));
}

void* pool_malloc(std::size_t size) {
    const int index = class_for(size == 0 ? 1 : size);
    void* base = nullptr;
    if (index < 0) {
        base = std::malloc(kHeader + size);
        if (base == nullptr) {
            return nullptr;
        }
        *static_cast<std::uint32_t*>(base) = kUnpooled;
        *reinterpret_cast<std::size_t*>(static_cast<unsigned char*>(base) + 8) = size;
        return static_cast<unsigned char*>(base) + kHeader;
    }
    {
        std::lock_guard<std::mutex> hold(pool_lock);
        if (free_lists[index] != nullptr) {
            base = free_lists[index];
            free_lists[index] = free_lists[index]->next;
        }
    }
    if (base == nullptr) {
        base = std::malloc(kHeader + class_size(index));
        if (base == nullptr) {
            return nullptr;
        }
    }
    *static_cast<std::uint32_t*>(base) = static_cast<std::uint32_t>(index);
    return static_cast<unsigned char*>(base) + kHeader;
}

void pool_free(void* user) {
    if (user == nullptr) {
        return;
    }
    void* base = static_cast<unsigned char*>(user) - kHeader;
    const std::uint32_t index = class_of_block(user);
    if (index == kUnpooled) {
        std::free(base);
        return;
    }
    std::lock_guard<std::mutex> hold(pool_lock);
    auto* block = static_cast<FreeBlock*>(base);
    block->next = free_lists[index];
    free_lists[index] = block;
}

void* pool_calloc(std::size_t count, std::size_t size) {
    if (size != 0 && count > static_cast<std::size_t>(-1) / size) {
        return nullptr;
    }
    void* user = pool_malloc(count * size);
    if (user != nullptr) {
        std::memset(user, 0, count * size);
    }
    return user;
}

void* pool_realloc(void* user, std::size_t size) {
    if (user == nullptr) {
        return pool_malloc(size);
    }
    const std::size_t capacity = capacity_of(user);
    if (size <= capacity && class_of_block(user) != kUnpooled) {
        return user;
    }
    void* moved = pool_malloc(size);
    if (moved == nullptr) {
        return nullptr;
    }
    std::memcpy(moved, user, capacity < size ? capacity : size);
    pool_free(user);
    return moved;
}

bool installed = false;

// Blocks put in each class once start-up is over (before it, the pictures' and glyphs'
// textures, which SDL keeps for good, would take them): the software renderer's scratch
// copies come in sizes first needed well after the first pass of a scene (an effect scaled
// larger, a penguin turning into view), and each would otherwise reach the heap once in the
// middle of a run.
// Up to 1 KB a few hundred of each, up to 64 KB a few dozen; above, up to a whole
// screen's picture, a few each.
constexpr int kReservedTiny = 256;
constexpr int kReservedSmall = 32;
constexpr int kReservedLarge = 4;
constexpr std::size_t kLargestTiny = std::size_t{1} << 10;
constexpr std::size_t kLargestSmall = std::size_t{64} << 10;
constexpr std::size_t kLargestReserved = std::size_t{2} << 20;

void reserve_blocks() {
    for (int index = 0; index < kClasses && class_size(index) <= kLargestReserved; ++index) {
        const std::size_t size = class_size(index);
        const int count = size <= kLargestTiny    ? kReservedTiny
                          : size <= kLargestSmall ? kReservedSmall
                                                  : kReservedLarge;
        for (int block = 0; block < count; ++block) {
            void* base = std::malloc(kHeader + class_size(index));
            if (base == nullptr) {
                return;
            }
            std::lock_guard<std::mutex> hold(pool_lock);
            auto* free_block = static_cast<FreeBlock*>(base);
            free_block->next = free_lists[index];
            free_lists[index] = free_block;
        }
    }
}

}  // namespace

namespace backend {

bool install_sdl_memory_pool() {
    if (installed) {
        return true;
    }
    if (SDL_GetNumAllocations() != 0) {
        return false;
    }
    installed = SDL_SetMemoryFunctions(pool_malloc, pool_calloc, pool_realloc, pool_free) == 0;
    return installed;
}

void reserve_sdl_memory() {
    static bool reserved = false;
    if (installed && !reserved) {
        reserved = true;
        reserve_blocks();
    }
}

}  // namespace backend
