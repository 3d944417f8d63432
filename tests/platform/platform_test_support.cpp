// Fixture files made on the spot, and back-buffer reads.
#include "platform_test_support.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "platform/platform.h"
#include "platform/platform_headless.h"

namespace platform_test {

namespace {

// SDL's dummy drivers, however the program is started, unless the caller chose others.
const bool dummy_drivers = [] {
    // The last argument 0 leaves a variable that is already set alone, which is how a caller's own
    // choice survives. The lambda runs as a global is initialised, so both variables are in the
    // environment before a fixture calls PlatformStart.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();

}  // namespace

std::ostream& operator<<(std::ostream& out, const Rgb& colour) {
    return out << "(" << colour.r << ", " << colour.g << ", " << colour.b << ")";
}

void write_png_rgba(const std::string& path, int width, int height,
                    const std::vector<std::uint8_t>& rgba) {
    png_image image;
    // libpng's simplified interface requires its opaque pointer to be null before the first call,
    // and zeroing also clears the flags and colour map size.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 tells libpng that the rows are packed, so rgba must hold width * height *
    // 4 bytes. On failure the assertion leaves only this function; the caller runs on with the
    // failure recorded.
    ASSERT_NE(png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr), 0) << path;
}

void write_solid_png(const std::string& path, int width, int height, Rgb colour, int alpha) {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < width * height; ++i) {
        rgba.push_back(static_cast<std::uint8_t>(colour.r));
        rgba.push_back(static_cast<std::uint8_t>(colour.g));
        rgba.push_back(static_cast<std::uint8_t>(colour.b));
        rgba.push_back(static_cast<std::uint8_t>(alpha));
    }
    write_png_rgba(path, width, height, rgba);
}

namespace {

void put_u32(std::ofstream& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        // RIFF numbers are little-endian, so the lowest byte goes first: 22050 is 0x5622 and is
        // written as 22 56 00 00.
        out.put(static_cast<char>(value >> (8 * i) & 0xFF));
    }
}

void put_u16(std::ofstream& out, std::uint16_t value) {
    out.put(static_cast<char>(value & 0xFF));
    out.put(static_cast<char>(value >> 8));
}

}  // namespace

void write_wav(const std::string& path, int samples) {
    std::ofstream out(path, std::ios::binary);
    const std::uint32_t data_bytes = static_cast<std::uint32_t>(samples) * 2;
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header. 36 is the rest before the samples: 4 for
    // WAVE, 24 for the fmt chunk and 8 for the data header. With 2000 samples this gives 4036.
    put_u32(out, 36 + data_bytes);
    out.write("WAVEfmt ", 8);
    put_u32(out, 16);
    put_u16(out, 1);      // PCM
    put_u16(out, 1);      // mono
    put_u32(out, 22050);  // sample rate
    put_u32(out, 22050 * 2);
    put_u16(out, 2);
    put_u16(out, 16);
    out.write("data", 4);
    put_u32(out, data_bytes);
    for (int i = 0; i < samples; ++i) {
        // The sign flips every 50 samples, so one period is 100 samples, or 220.5 Hz. The cast
        // turns -3000 into 62536, which has the same 16 bits as the signed sample.
        put_u16(out, static_cast<std::uint16_t>((i / 50) % 2 == 0 ? 3000 : -3000));
    }
}

void write_text_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::vector<std::uint8_t> back_buffer() {
    std::vector<std::uint8_t> rgb;
    ReadBackBufferRgb(rgb);
    return rgb;
}

Rgb pixel_at(const std::vector<std::uint8_t>& rgb, int x, int y) {
    // Rows are packed from the top at three bytes per pixel. On a 640-pixel row, (5, 2) starts at
    // byte (2 * 640 + 5) * 3 = 3855. The index is not checked, so x and y must lie on the screen.
    const size_t at = (static_cast<size_t>(y) * kScreenWidth + x) * 3;
    return Rgb{rgb[at], rgb[at + 1], rgb[at + 2]};
}

int count_lit(const std::vector<std::uint8_t>& rgb) {
    int lit = 0;
    for (size_t at = 0; at < rgb.size(); at += 3) {
        if (rgb[at] != 0 || rgb[at + 1] != 0 || rgb[at + 2] != 0) {
            ++lit;
        }
    }
    return lit;
}

void HeadlessTest::SetUp() {
    // Headless mode has to be chosen before the start. The target is selected before it is
    // cleared, so that the back buffer is what gets cleared.
    PlatformUseHeadless();
    ASSERT_EQ(PlatformStart(), 0);
    SetDrawTargetBack();
    ClearTarget();
}

void HeadlessTest::TearDown() {
    PlatformStop();
}

}  // namespace platform_test
