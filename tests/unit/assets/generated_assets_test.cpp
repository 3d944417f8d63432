// What the build's asset generator leaves in the run folder: every picture the game loads,
// with the size its drawing place needs and an alpha channel, and every sound as a clean,
// unclipped 16-bit 44.1 kHz WAV.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kRunFolder = RUN_FOLDER;

std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

uint32_t big_endian_32(const std::string& bytes, size_t at) {
    return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
           (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
}

uint32_t little_endian(const std::string& bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = (value << 8) | uint8_t(bytes[at + i]);
    }
    return value;
}

// A picture and the size it must have; 0 means any size on that axis.
struct PictureSize {
    const char* name;
    uint32_t width;
    uint32_t height;
};

TEST(GeneratedPictures, EveryPictureIsAnRgbaPngOfItsDrawingSize) {
    const PictureSize pictures[] = {
        {"title", 400, 200},   {"titleback", 640, 480},  {"selectback", 640, 480},
        {"stage", 100, 80},    {"taihou", 0, 0},         {"point", 64, 64},
        {"hou", 0, 32},        {"korvani", 32, 32},      {"block+", 32, 32},
        {"penguin", 32, 32},   {"back++", 1280, 480},    {"goal", 0, 384},
        {"angelring", 32, 12}, {"earth", 32, 32},        {"earth+", 32, 32},
        {"hp", 24, 24},        {"howtoplay1", 640, 480}, {"howtoplay2", 640, 480},
    };
    for (const PictureSize& picture : pictures) {
        std::string png = read_bytes(kRunFolder + "/picture/" + picture.name + ".png");
        ASSERT_GT(png.size(), 33u) << picture.name << ".png is missing";
        EXPECT_EQ(png.substr(1, 3), "PNG") << picture.name;
        EXPECT_EQ(png.substr(12, 4), "IHDR") << picture.name;
        uint32_t width = big_endian_32(png, 16), height = big_endian_32(png, 20);
        if (picture.width != 0) {
            EXPECT_EQ(width, picture.width) << picture.name;
        }
        if (picture.height != 0) {
            EXPECT_EQ(height, picture.height) << picture.name;
        }
        EXPECT_EQ(uint8_t(png[24]), 8) << picture.name << ": 8 bits per channel";
        EXPECT_EQ(uint8_t(png[25]), 6) << picture.name << ": RGBA";
    }
}

TEST(GeneratedPictures, TheGoalPoleAndTheBarrelFitTheirPivots) {
    // The goal is drawn with pivot column 8, the barrel turns about (0, 16) and reaches out
    // along x: both need room on the far side of the pivot.
    std::string goal = read_bytes(kRunFolder + "/picture/goal.png");
    std::string barrel = read_bytes(kRunFolder + "/picture/hou.png");
    ASSERT_GT(goal.size(), 24u);
    ASSERT_GT(barrel.size(), 24u);
    EXPECT_GT(big_endian_32(goal, 16), 16u);
    EXPECT_GE(big_endian_32(barrel, 16), 64u);
}

// A sound, whether it must loop for at least 20 seconds, and its longest allowed length.
struct SoundRule {
    const char* name;
    bool music;
    double longest_seconds;
};

TEST(GeneratedSounds, EverySoundIsCleanSixteenBitPcm) {
    const SoundRule sounds[] = {
        {"title", true, 120.0}, {"stage", true, 120.0}, {"dead", false, 4.0},
        {"clear", false, 5.0},  {"jump", false, 0.5},   {"atack", false, 0.6},
        {"beat", false, 0.6},   {"move", false, 0.3},   {"321", false, 0.6},
        {"go", false, 1.0},     {"damage", false, 0.6},
    };
    for (const SoundRule& rule : sounds) {
        std::string wav = read_bytes(kRunFolder + "/sound/" + rule.name + ".wav");
        ASSERT_GT(wav.size(), 44u) << rule.name << ".wav is missing";
        EXPECT_EQ(wav.substr(0, 4), "RIFF") << rule.name;
        EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ") << rule.name;
        EXPECT_EQ(little_endian(wav, 20, 2), 1u) << rule.name << ": PCM";
        uint32_t channels = little_endian(wav, 22, 2);
        EXPECT_EQ(little_endian(wav, 24, 4), 44100u) << rule.name;
        EXPECT_EQ(little_endian(wav, 34, 2), 16u) << rule.name;
        ASSERT_EQ(wav.substr(36, 4), "data") << rule.name;
        uint32_t bytes = little_endian(wav, 40, 4);
        ASSERT_EQ(wav.size(), 44u + bytes) << rule.name;
        size_t frames = bytes / 2 / channels;
        double seconds = double(frames) / 44100.0;
        if (rule.music) {
            EXPECT_GE(seconds, 20.0) << rule.name;
        }
        EXPECT_LE(seconds, rule.longest_seconds) << rule.name;
        std::vector<int> samples(bytes / 2);
        int peak = 0;
        for (size_t i = 0; i < samples.size(); ++i) {
            samples[i] = int16_t(little_endian(wav, 44 + 2 * i, 2));
            peak = std::max(peak, std::abs(samples[i]));
        }
        EXPECT_LT(peak, 32767) << rule.name << " clips";
        EXPECT_GT(peak, 8000) << rule.name << " is nearly silent";
        // No click: the sound starts from silence and ends in it (a loop's end meets its
        // start, which is silent too).
        EXPECT_LT(std::abs(samples.front()), 200) << rule.name;
        EXPECT_LT(std::abs(samples.back()), 200) << rule.name;
    }
}

}  // namespace
