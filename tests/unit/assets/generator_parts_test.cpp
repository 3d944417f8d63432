// The generator's own rules: note pitches, the checks that keep music loops whole, loop
// lengths, wrapping shapes for bands that tile, and unsmoothed text.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>

#include "image.h"
#include "picture_script.h"
#include "scratch_folder.h"
#include "sound_script.h"

namespace {

// Each test runs in a process of its own, alongside others: a folder per process keeps
// their same-named scratch files apart.
const std::string& scratch_folder() {
    // The static is set on the first call, so each later call in the process gets the same folder.
    // A file written through one helper can therefore be found again by another.
    static const std::string folder =
        test_support::make_scratch_folder("noruporan-assetgen-test") + "/";
    return folder;
}

std::string write_temp(const std::string& name, const std::string& text) {
    std::string path = scratch_folder() + name;
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its path is handed out. A file of the same name is overwritten.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The error a script raises, or "" when it renders.
std::string sound_error(const std::string& script) {
    try {
        // The fixed names mean that each call replaces the last script and sound. The loop test
        // below relies on this path when it opens probe.wav after a render without error.
        assetgen::render_sound_script(write_temp("probe.snd", script),
                                      scratch_folder() + "probe.wav");
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

TEST(NotePitch, NamesGiveEqualTemperedFrequencies) {
    struct Case {
        const char* name;
        double hz;
    };
    // Each semitone multiplies the pitch by the twelfth root of two, so a5 is twice a4, and c4,
    // nine semitones below a4, is 440 * 2^(-9/12) = 261.6256. The octave number changes at c: b3
    // lies just under c4. A sharp and the flat of the note above share one pitch, as a#4 and bb4
    // show.
    const Case cases[] = {{"a4", 440.0},     {"a5", 880.0},    {"c4", 261.6256}, {"a#4", 466.1638},
                          {"bb4", 466.1638}, {"b3", 246.9417}, {"e1", 41.2034}};
    for (const Case& c : cases) {
        EXPECT_NEAR(assetgen::note_hz(c.name), c.hz, 0.001) << c.name;
    }
    // One name has an unknown letter, the other has no octave number.
    EXPECT_THROW(assetgen::note_hz("h4"), std::runtime_error);
    EXPECT_THROW(assetgen::note_hz("c"), std::runtime_error);
}

TEST(SoundScript, RefusesScriptsThatWouldBreakALoopOrAMelody) {
    const std::string voice = "voice v square\n";
    struct Case {
        const char* what;
        std::string script;
        // This is a fragment to look for in the message, so the rest of the wording may change
        // freely.
        const char* error;
    };
    const Case cases[] = {
        {"tracks of different lengths", "loop\n" + voice + "track a v c4:16\ntrack b v c4:8\n",
         "steps"},
        {"a bar line inside a bar", voice + "track a v c4:4 | c4:4\n", "bar line"},
        {"a note without a length", voice + "track a v c4\n", "no length"},
        {"an unknown voice", "track a nobody c4:4\n", "unknown voice"},
        {"an unknown wave", "voice v organ\n", "unknown wave"},
        {"a track that changes its voice", voice + "voice w sine\ntrack a v c4:4\ntrack a w c4:4\n",
         "changed its voice"},
    };
    for (const Case& c : cases) {
        // A script that renders gives an empty error, in which no fragment is found, so wrongly
        // accepting one fails the check as well.
        std::string error = sound_error(c.script);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": '" << error << "'";
    }
}

TEST(SoundScript, ALoopLastsExactlyItsStepsAndStartsFromSilence) {
    // 16 sixteenth steps at 120 beats per minute are two seconds.
    ASSERT_EQ(sound_error("loop\ntempo 120\npeak 0.5\nvoice v square\n"
                          "track a v | c5:8 g4:8 |\ntrack b v | r:4 e4:12 |\n"),
              "");
    std::ifstream wav(scratch_folder() + "probe.wav", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(wav)), std::istreambuf_iterator<char>());
    // Two seconds at 44100 samples are 88200, of two bytes each in one channel, after a 44-byte
    // header. An exact match means that no note's tail lengthens the loop.
    ASSERT_EQ(bytes.size(), 44u + 2u * 88200u);
    int peak = 0;
    for (size_t i = 44; i < bytes.size(); i += 2) {
        // The low byte comes first. Both bytes go through uint8_t so that a negative char does not
        // spread its sign over the other half; the outer cast then restores the sample's own sign.
        int16_t sample = int16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8));
        peak = std::max(peak, std::abs(int(sample)));
    }
    // The script's peak is a share of full scale, met exactly: 0.5 * 32767 = 16383.5, which lround
    // takes to 16384.
    EXPECT_EQ(peak, int(std::lround(0.5 * 32767)));
    EXPECT_EQ(bytes[44], 0);
    EXPECT_EQ(bytes[45], 0);
}

assetgen::Palette test_palette() {
    assetgen::Palette palette;
    // Each line gives a key, a colour or none, and a name. The scripts below use the names.
    palette.load(write_temp("palette.txt", ". none clear\nK 000000 ink\nW ffffff white\n"));
    return palette;
}

TEST(PictureScript, WrappedShapesComeBackOnTheOtherSide) {
    assetgen::Palette palette = test_palette();
    assetgen::SpriteBook sprites;
    // These scripts draw no other picture, so a lookup is an error. The return type is spelled out
    // because a body that only throws would otherwise give void.
    auto none = [](const std::string&) -> const assetgen::Image& {
        throw std::runtime_error("no pictures here");
    };
    for (bool wrap : {false, true}) {
        std::string script =
            "canvas 16 8\n" + std::string(wrap ? "wrap on\n" : "") + "disc 0 4 3 ink\n";
        assetgen::Image image =
            assetgen::run_picture_script(write_temp("wrap.pic", script), palette, sprites, none);
        // The disc is centred on column 0 with radius 3, so its left half falls off the canvas.
        // Column -1 returns as 15 only when wrapping, while column 8 is too far from either side
        // to be touched.
        EXPECT_EQ(image.at(0, 4).a, 255);
        EXPECT_EQ(image.at(15, 4).a, wrap ? 255 : 0) << (wrap ? "wrap on" : "wrap off");
        EXPECT_EQ(image.at(8, 4).a, 0);
    }
}

TEST(PictureScript, TextIsCrispAndErrorsNameTheLine) {
    assetgen::Palette palette = test_palette();
    assetgen::SpriteBook sprites;
    auto none = [](const std::string&) -> const assetgen::Image& {
        throw std::runtime_error("no pictures here");
    };
    assetgen::Image image = assetgen::run_picture_script(
        write_temp("text.pic", "canvas 120 40\ntext 2 2 20 white outline=ink \"ノルポラン\"\n"),
        palette, sprites, none);
    int white = 0, black = 0;
    for (const assetgen::Rgba& pixel : image.pixels) {
        ASSERT_TRUE(pixel.a == 0 || pixel.a == 255) << "a smoothed pixel";
        // The red channel alone separates the two colours, since white has 255 and ink has 0.
        white += pixel.a == 255 && pixel.r == 255;
        black += pixel.a == 255 && pixel.r == 0;
    }
    // A blank canvas would pass the alpha check above, so both the letters and their outline must
    // cover a fair number of pixels.
    EXPECT_GT(white, 100);
    EXPECT_GT(black, 100);
    try {
        assetgen::run_picture_script(write_temp("bad.pic", "canvas 8 8\n\nrect 0 0 4 4 purple\n"),
                                     palette, sprites, none);
        FAIL() << "an unknown colour was accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("bad.pic:3"), std::string::npos) << error.what();
    }
}

}  // namespace
