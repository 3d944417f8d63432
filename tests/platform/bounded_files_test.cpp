// Pictures and sounds that lie about their size, real-world PNG files of every kind and
// broken ones, and pipes in the place of files: each loads or fails as a broken file (-1),
// without allocating what a header claims and without waiting on a pipe.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/platform_headless.h"
#include "platform/common/png_io.h"
#include "platform/common/wav_check.h"
#include "platform_test_support.h"

namespace platform_test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

void put_u32_be(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void put_u32_le(Bytes& out, std::uint32_t value) {
    for (int shift = 0; shift <= 24; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void put_u16_le(Bytes& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

std::uint32_t crc32_of(const std::uint8_t* bytes, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

void put_chunk(Bytes& out, const char* type, const Bytes& body) {
    put_u32_be(out, static_cast<std::uint32_t>(body.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    put_u32_be(out, crc32_of(out.data() + start, out.size() - start));
}

// A PNG of a signature, an honest-looking header for an RGBA picture of this size, and
// nothing else: 57 bytes that claim any size at all.
Bytes png_header_only(std::uint32_t width, std::uint32_t height) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    put_u32_be(header, width);
    put_u32_be(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0});
    put_chunk(png, "IHDR", header);
    put_chunk(png, "IEND", {});
    return png;
}

// A 16-bit PCM WAV with the given header fields and `data_bytes` real bytes of sound.
Bytes wav_file(std::uint32_t rate, unsigned channels, std::uint32_t declared_data,
               std::uint32_t data_bytes) {
    Bytes wav = {'R', 'I', 'F', 'F'};
    put_u32_le(wav, 36 + data_bytes);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put_u32_le(wav, 16);
    put_u16_le(wav, 1);
    put_u16_le(wav, channels);
    put_u32_le(wav, rate);
    put_u32_le(wav, rate * channels * 2);
    put_u16_le(wav, channels * 2);
    put_u16_le(wav, 16);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    put_u32_le(wav, declared_data);
    wav.resize(wav.size() + data_bytes, 0x10);
    return wav;
}

// The same WAV with a chunk of odd length (and the pad byte that follows it) between the
// format and the sound, as editors write their notes.
Bytes wav_with_odd_chunk(std::uint32_t data_bytes) {
    Bytes plain = wav_file(22050, 1, data_bytes, data_bytes);
    const std::size_t data_at = 36;
    const Bytes note = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(data_at), note.begin(), note.end());
    const std::uint32_t riff = static_cast<std::uint32_t>(plain.size() - 8);
    for (int i = 0; i < 4; ++i) {
        plain[4 + i] = static_cast<std::uint8_t>(riff >> (8 * i));
    }
    return plain;
}

void write_bytes(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

class BoundedFilesTest : public HeadlessTest {};

TEST_F(BoundedFilesTest, PictureHeadersClaimingTooMuchFailBeforeAnyPixelIsReserved) {
    struct Case {
        std::uint32_t width;
        std::uint32_t height;
    };
    // Sides past 16384, products that wrap in 32 bits, and sides within bounds whose RGBA
    // would pass the memory cap.
    const Case cases[] = {{100000, 100000}, {32767, 32768},  {65536, 65536}, {16385, 1},
                          {1, 16385},       {0x7FFFFFFF, 1}, {16384, 16384}, {8192, 2049}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const std::string path = folder + "/title.png";
        write_bytes(path, png_header_only(c.width, c.height));
        EXPECT_EQ(LoadImageFile(path.c_str()), -1);
    }
}

TEST_F(BoundedFilesTest, PicturesUpToTheLimitsStillLoad) {
    // The renderer's side limit: a picture exactly 16384 wide loads, one pixel more fails.
    const std::string wide = folder + "/wide.png";
    write_solid_png(wide, 16384, 1, Rgb{10, 200, 30}, 255);
    EXPECT_GE(LoadImageFile(wide.c_str()), 0);
    write_solid_png(wide, 16385, 1, Rgb{10, 200, 30}, 255);
    EXPECT_EQ(LoadImageFile(wide.c_str()), -1);

    // The byte cap, shown on a small one: exactly at the cap loads, one row more fails.
    png_io::PictureLimits limits;
    limits.max_bytes = 100 * 100 * 4;
    const std::string square = folder + "/square.png";
    struct Case {
        int width;
        int height;
        bool loads;
    };
    for (const Case& c : {Case{100, 100, true}, Case{100, 101, false}, Case{400, 25, true}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        write_solid_png(square, c.width, c.height, Rgb{1, 2, 3}, 255);
        std::vector<std::uint8_t> rgba;
        int width = 0;
        int height = 0;
        EXPECT_EQ(png_io::read_rgba(square.c_str(), limits, rgba, width, height), c.loads);
        EXPECT_EQ(rgba.size(), c.loads ? limits.max_bytes : 0u);
    }
}

TEST(PictureCorpus, EveryRealWorldPngLoadsWithItsSizeOrFailsCleanly) {
    const fs::path corpus = fs::path(FIXTURE_DIR) / "../../fuzz/corpus/picture";
    int loaded = 0;
    int failed = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(corpus)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".png") {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        const std::string name = entry.path().filename().string();
        const bool in_suite = entry.path().string().find("/pngsuite/") != std::string::npos;
        const bool broken = entry.path().string().find("/crashers/") != std::string::npos ||
                            (in_suite && name[0] == 'x');
        std::vector<std::uint8_t> rgba;
        int width = 0;
        int height = 0;
        const bool ok =
            png_io::read_rgba(entry.path().c_str(), png_io::PictureLimits{}, rgba, width, height);
        if (ok) {
            ++loaded;
            EXPECT_EQ(rgba.size(), static_cast<std::size_t>(width) * height * 4);
        } else {
            ++failed;
            EXPECT_TRUE(rgba.empty());
        }
        if (in_suite && !broken) {
            // The basic suite: every colour type and depth, plain and interlaced, 32 x 32.
            EXPECT_TRUE(ok);
            EXPECT_EQ(width, 32);
            EXPECT_EQ(height, 32);
        }
    }
    EXPECT_GT(loaded, 60);
    EXPECT_GT(failed, 0);
}

TEST_F(BoundedFilesTest, SoundsWhoseHeadersLieFailAndHonestOnesLoad) {
    struct Case {
        const char* what;
        Bytes bytes;
        bool loads;
    };
    const Case cases[] = {
        {"honest", wav_file(22050, 1, 4000, 4000), true},
        {"data longer than the file", wav_file(22050, 1, 0xFFFFFFF0u, 4000), false},
        {"data one byte past the end", wav_file(22050, 1, 4001, 4000), false},
        // 20 KB of sound at 1 Hz would be 44100 times longer at the mixer's rate.
        {"a rate that multiplies the size", wav_file(1, 2, 20000, 20000), false},
        {"no channels", wav_file(22050, 0, 4000, 4000), false},
        {"no data chunk", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, false},
        {"an odd-length chunk and its pad byte before the data", wav_with_odd_chunk(4000), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder + "/sound.wav";
        write_bytes(path, c.bytes);
        const int sound = LoadSoundFile(path.c_str());
        EXPECT_EQ(sound >= 0, c.loads);
        if (sound >= 0) {
            StartSound(sound, kSoundOnce);
            std::vector<std::string> started;
            std::vector<std::string> halted;
            TakeSoundLog(started, halted);
            EXPECT_EQ(started, std::vector<std::string>{path}) << "it plays";
        }
    }
}

TEST(WavLimits, TheDecodedSizeCountsTheMixersFormat) {
    // Ten seconds of 8 kHz mono: small as a file, 11 times that at 44.1 kHz stereo.
    const Bytes wav = wav_file(8000, 1, 160000, 160000);
    const wav_check::OutputFormat mixer{44100, 2, 2};
    EXPECT_TRUE(wav_check::is_within_limits(wav.data(), wav.size(), mixer, 2000000));
    EXPECT_FALSE(wav_check::is_within_limits(wav.data(), wav.size(), mixer, 1500000));
    EXPECT_TRUE(wav_check::is_within_limits(wav.data(), wav.size(),
                                            wav_check::OutputFormat{8000, 1, 2}, 1500000));
}

TEST_F(BoundedFilesTest, APipeInAPicturesOrASoundsPlaceIsAMissingFileNotAHang) {
    const std::string picture = folder + "/title.png";
    const std::string sound = folder + "/title.wav";
    ASSERT_EQ(mkfifo(picture.c_str(), 0644), 0);
    ASSERT_EQ(mkfifo(sound.c_str(), 0644), 0);
    EXPECT_EQ(LoadImageFile(picture.c_str()), -1);
    EXPECT_EQ(LoadSoundFile(sound.c_str()), -1);
    // A folder in their place fails the same way.
    const std::string nested = folder + "/folder.png";
    fs::create_directory(nested);
    EXPECT_EQ(LoadImageFile(nested.c_str()), -1);
}

TEST_F(BoundedFilesTest, AScreenshotNeverWaitsOnAPipeInItsPlace) {
    const std::string path = folder + "/screenshot.png";
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    SaveScreenPng(0, 0, 640, 480, path.c_str());
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

}  // namespace
}  // namespace platform_test
