// Chiptune-style synthesis: enveloped oscillator notes mixed into one mono track.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

constexpr int kSampleRate = 44100;

// Oscillator shapes.
enum class Wave { Square, Triangle, Saw, Sine, Noise };

// How one note sounds, apart from when and at what pitch.
struct Timbre {
    Wave wave = Wave::Square;
    double volume = 0.5;
    double duty = 0.5;           // square: fraction of the period spent high
    double attack = 0.003;       // seconds from silence to full level
    double decay = 0.0;          // seconds for the level to fall toward sustain (0: no fall)
    double sustain = 1.0;        // level the decay settles at
    double release = 0.01;       // seconds of fade at the end of the note
    double vibrato_depth = 0.0;  // semitones
    double vibrato_rate = 5.0;   // Hz
    double vibrato_delay = 0.1;  // seconds before the vibrato starts
};

// One sounding note: pitch glides exponentially from `from_hz` to `to_hz` over its length.
struct Note {
    double start = 0.0;   // seconds
    double length = 0.0;  // seconds, release included
    double from_hz = 440.0;
    double to_hz = 440.0;
    Timbre timbre;
};

// Mixes notes into `samples` frames; with `loop`, sound past the end wraps to the start.
std::vector<double> mix_notes(const std::vector<Note>& notes, int samples, bool loop);

// Scales the mix so that its largest sample reaches `peak` (0..1) and rounds to 16 bits.
std::vector<int16_t> normalise(const std::vector<double>& mix, double peak);

// Short linear fades at both ends so a one-shot starts and stops without a click.
void fade_ends(std::vector<double>& mix, double fade_in_seconds, double fade_out_seconds);

// Writes a mono 16-bit PCM WAV at 44.1 kHz.
void write_wav(const std::vector<int16_t>& samples, const std::string& path);

}  // namespace assetgen
