// Helpers of the backend tests: a scratch folder for each test, small PNG and WAV files made on
// the spot, and pixel reads of the headless back buffer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "scratch_folder.h"

namespace platform_test {

struct Rgb {
    int r;
    int g;
    int b;
    bool operator==(const Rgb& other) const { return r == other.r && g == other.g && b == other.b; }
};
std::ostream& operator<<(std::ostream& out, const Rgb& colour);

// Writes an RGBA PNG (4 bytes per pixel, rows top to bottom).
void write_png_rgba(const std::string& path, int width, int height,
                    const std::vector<std::uint8_t>& rgba);

// Writes a PNG of one colour and alpha.
void write_solid_png(const std::string& path, int width, int height, Rgb colour, int alpha);

// Writes a 16-bit mono 22050 Hz WAV of `samples` samples of a square wave.
void write_wav(const std::string& path, int samples);

// Writes a file with this text.
void write_text_file(const std::string& path, const std::string& text);

// The back buffer as drawn so far, and one pixel of a copy of it.
std::vector<std::uint8_t> back_buffer();
Rgb pixel_at(const std::vector<std::uint8_t>& rgb, int x, int y);

// Counts the pixels of the back buffer that are not black.
int count_lit(const std::vector<std::uint8_t>& rgb);

// Starts the headless platform for one test and stops it afterwards.
class HeadlessTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    test_support::ScratchFolder scratch{"noruporan-platform-test"};
    std::string folder = scratch.path();  // the test's own, for the files it makes
};

}  // namespace platform_test
