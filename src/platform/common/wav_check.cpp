#include "platform/common/wav_check.h"

#include <algorithm>

#include "platform/common/portable_file.h"
#include "platform/common/regular_file.h"

namespace wav_check {

namespace {

std::uint32_t u32_at(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

unsigned u16_at(const std::uint8_t* p) {
    return static_cast<unsigned>(p[0]) | static_cast<unsigned>(p[1]) << 8;
}

bool is_id(const std::uint8_t* p, const char* id) {
    return p[0] == id[0] && p[1] == id[1] && p[2] == id[2] && p[3] == id[3];
}

struct Format {
    unsigned tag = 0;
    unsigned channels = 0;
    std::uint32_t rate = 0;
    unsigned bits = 0;
};

// Bits each sample takes in the file at the fewest: compressed formats (ADPCM and the
// like) pack a sample into 4 bits, which gives the most samples per byte.
std::uint64_t smallest_sample_bits(const Format& format) {
    constexpr unsigned kPcm = 1, kFloat = 3, kALaw = 6, kMuLaw = 7, kExtensible = 0xFFFE;
    if (format.tag == kPcm || format.tag == kFloat || format.tag == kExtensible) {
        return std::max(8u, (format.bits + 7) / 8 * 8);
    }
    if (format.tag == kALaw || format.tag == kMuLaw) {
        return 8;
    }
    return 4;
}

}  // namespace

bool is_within_limits(const std::uint8_t* bytes, std::size_t size, const OutputFormat& output,
                      std::size_t max_decoded_bytes) {
    if (size < 12 || !is_id(bytes, "RIFF") || !is_id(bytes + 8, "WAVE")) {
        return false;
    }
    Format format;
    bool format_found = false;
    std::uint64_t data_length = 0;
    bool data_found = false;
    std::size_t at = 12;
    while (!data_found && size - at >= 8) {
        const std::uint64_t length = u32_at(bytes + at + 4);
        const std::size_t body = at + 8;
        // Every chunk up to the sound's own must lie inside the file: a length pointing
        // past its end is a lie the decoder would allocate for.
        if (length > size - body) {
            return false;
        }
        if (is_id(bytes + at, "fmt ") && length >= 16) {
            format.tag = u16_at(bytes + body);
            format.channels = u16_at(bytes + body + 2);
            format.rate = u32_at(bytes + body + 4);
            format.bits = u16_at(bytes + body + 14);
            format_found = true;
        } else if (is_id(bytes + at, "data")) {
            data_length = length;
            data_found = true;
        }
        at = body + static_cast<std::size_t>(length + (length & 1));
        if (at > size) {
            break;
        }
    }
    if (!format_found || !data_found || format.channels == 0 || format.rate == 0) {
        return false;
    }
    // The decoded sound before conversion (at most 4 bytes a sample), and after it at the
    // output's rate, channels and sample size; both must stay under the cap. A rate far
    // below the output's multiplies the size, so it counts in full.
    const std::uint64_t frames =
        data_length * 8 / (smallest_sample_bits(format) * format.channels) + 1;
    const std::uint64_t decoded = frames * format.channels * 4;
    const std::uint64_t converted_frames =
        frames * static_cast<std::uint64_t>(output.rate) / format.rate + 1;
    const std::uint64_t converted = converted_frames * static_cast<std::uint64_t>(output.channels) *
                                    static_cast<std::uint64_t>(output.sample_bytes);
    return decoded <= max_decoded_bytes && converted <= max_decoded_bytes;
}

bool read_whole_file(const char* path, std::size_t max_bytes, std::vector<std::uint8_t>& bytes) {
    const int descriptor = open_regular_file(path, nullptr);
    if (descriptor < 0) {
        return false;
    }
    struct stat info;
    bool ok = portable::descriptor_status(descriptor, &info) == 0 && info.st_size >= 0 &&
              static_cast<std::uint64_t>(info.st_size) <= max_bytes;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        while (ok && done < bytes.size()) {
            const long got = ::read(descriptor, bytes.data() + done, bytes.size() - done);
            ok = got > 0;
            done += ok ? static_cast<std::size_t>(got) : 0;
        }
    }
    ::close(descriptor);
    return ok;
}

}  // namespace wav_check
