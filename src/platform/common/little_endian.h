// Numbers as bytes, least significant first: the one byte order of every file the game
// writes and every hash it takes, whatever the machine's own order.
#pragma once

#include <cstdint>

namespace little_endian {

// The low `size` bytes of value into out[0..size).
inline void put(std::uint64_t value, int size, unsigned char* out) {
    for (int i = 0; i < size; ++i) {
        out[i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

// The value of in[0..size).
inline std::uint64_t get(const unsigned char* in, int size) {
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i) {
        value |= static_cast<std::uint64_t>(in[i]) << (8 * i);
    }
    return value;
}

}  // namespace little_endian
