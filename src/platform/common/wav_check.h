// Bounds for sound files, checked on the file's bytes before the decoder sees them: the
// decoder trusts a header's lengths and rates, so a small file could otherwise make it
// reserve gigabytes. Free of SDL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace wav_check {

// What a sound is turned into once loaded: the mixer's rate, channels and sample size.
struct OutputFormat {
    int rate = 44100;
    int channels = 2;
    int sample_bytes = 2;
};

// No sound of this game comes near these: the music is a few megabytes.
constexpr std::size_t kMaxFileBytes = std::size_t{32} << 20;
constexpr std::size_t kMaxDecodedBytes = std::size_t{64} << 20;

// True when bytes are a RIFF WAVE file whose format and data chunks lie wholly inside it
// and whose sound, decoded and converted to output, stays within max_decoded_bytes.
bool is_within_limits(const std::uint8_t* bytes, std::size_t size, const OutputFormat& output,
                      std::size_t max_decoded_bytes);

// The whole of a regular file of at most max_bytes; false for anything else.
bool read_whole_file(const char* path, std::size_t max_bytes, std::vector<std::uint8_t>& bytes);

}  // namespace wav_check
