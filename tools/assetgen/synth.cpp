/*
 * Renders notes to samples, then shapes and stores the result. mix_notes adds each note into a
 * shared buffer of doubles through render_note, which takes its level from envelope and softens
 * square and saw edges with blep. The sums may go beyond 1, so normalise has to run before
 * write_wav, which takes finished 16-bit samples; fade_ends works in place on the doubles and so
 * belongs before normalise.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Band-limited step correction (polyBLEP) that keeps square edges from aliasing harshly.
double blep(double phase, double step) {
    // Just after an edge the correction climbs from -1 to 0 over one step, and just before it from
    // 0 to 1, so a jump from -1 to 1 meets at 0 from both sides. Half a step after the edge it is
    // -0.25, giving 0.75.
    if (phase < step) {
        double t = phase / step;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - step) {
        double t = (phase - 1.0) / step;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Decay is a time constant: with sustain 0.5, the level is about 0.68 after decay seconds. Without
// decay, sustain is ignored and the level is 1. Attack and release multiply that level, so on a
// 0.01 s note with the default ramps they overlap and it peaks near 0.7.
double envelope(const Timbre& timbre, double t, double length) {
    double level = timbre.sustain;
    if (timbre.decay > 0.0) {
        level += (1.0 - timbre.sustain) * std::exp(-t / timbre.decay);
    } else {
        level = 1.0;
    }
    if (t < timbre.attack) {
        level *= t / timbre.attack;
    }
    double left = length - t;
    if (left < timbre.release) {
        level *= std::max(0.0, left / timbre.release);
    }
    return level;
}

void render_note(const Note& note, std::vector<double>& mix, bool loop) {
    const Timbre& timbre = note.timbre;
    int first = static_cast<int>(std::lround(note.start * kSampleRate));
    int count = static_cast<int>(std::lround(note.length * kSampleRate));
    double phase = 0.0;
    // Must not start at zero, or the register would stay there. Each note starts from the same
    // value, so its noise is the same on every run.
    uint32_t lfsr = 0x7FFF;
    double noise_value = 1.0;
    double ratio = note.to_hz / note.from_hz;
    int total = static_cast<int>(mix.size());
    for (int i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // Glides by equal ratios: from 220 to 880 Hz, the halfway point is 440, not 550.
        double hz = note.from_hz * std::pow(ratio, t / note.length);
        if (timbre.vibrato_depth > 0.0 && t > timbre.vibrato_delay) {
            double wobble = std::sin(2.0 * kPi * timbre.vibrato_rate * (t - timbre.vibrato_delay));
            hz *= std::pow(2.0, timbre.vibrato_depth * wobble / 12.0);
        }
        double step = hz / kSampleRate;
        double value = 0.0;
        switch (timbre.wave) {
            case Wave::Square: {
                value = phase < timbre.duty ? 1.0 : -1.0;
                value += blep(phase, step);
                double falling = phase - timbre.duty;
                if (falling < 0.0) {
                    falling += 1.0;
                }
                value -= blep(falling, step);
                // At duty 0.25 the mean is -0.5, so the levels become 1.5 and -0.5.
                value -= 2.0 * timbre.duty - 1.0;  // remove the duty cycle's DC offset
                break;
            }
            // The floor gives whole numbers from -8 to 7, and the added 1/15 centres them: at
            // phase 0, -7.5 floors to -8, and -16/15 + 1/15 = -1.
            case Wave::Triangle:
                // Stepped in 16 levels like the old sound chips.
                value =
                    std::floor((phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase) * 7.5) / 7.5 +
                    1.0 / 15.0;
                break;
            case Wave::Saw:
                value = 2.0 * phase - 1.0 - blep(phase, step);
                break;
            case Wave::Sine:
                value = std::sin(2.0 * kPi * phase);
                break;
            case Wave::Noise:
                value = noise_value;
                break;
        }
        // Adding up steps instead of computing hz * t keeps the wave continuous while glide and
        // vibrato change the pitch.
        phase += step;
        if (phase >= 1.0) {
            phase -= std::floor(phase);
            if (timbre.wave == Wave::Noise) {
                // Noise moves on only when the phase wraps, so the note's pitch sets how fast it
                // changes.
                uint32_t bit = (lfsr ^ (lfsr >> 1)) & 1u;
                lfsr = (lfsr >> 1) | (bit << 14);
                noise_value = (lfsr & 1u) ? 1.0 : -1.0;
            }
        }
        int index = first + i;
        if (loop) {
            index %= total;
        } else if (index >= total) {
            break;
        }
        mix[index] += value * timbre.volume * envelope(timbre, t, note.length);
    }
}

}  // namespace

std::vector<double> mix_notes(const std::vector<Note>& notes, int samples, bool loop) {
    std::vector<double> mix(static_cast<size_t>(samples), 0.0);
    for (const Note& note : notes) {
        render_note(note, mix, loop);
    }
    return mix;
}

std::vector<int16_t> normalise(const std::vector<double>& mix, double peak) {
    double largest = 0.0;
    for (double v : mix) {
        largest = std::max(largest, std::fabs(v));
    }
    // A silent mix gets gain 0 rather than a division by zero. Quiet mixes are raised just as loud
    // ones are lowered.
    double gain = largest > 0.0 ? peak * 32767.0 / largest : 0.0;
    std::vector<int16_t> out;
    out.reserve(mix.size());
    for (double v : mix) {
        long s = std::lround(v * gain);
        out.push_back(static_cast<int16_t>(std::clamp(s, -32767L, 32767L)));
    }
    return out;
}

void fade_ends(std::vector<double>& mix, double fade_in_seconds, double fade_out_seconds) {
    int n = static_cast<int>(mix.size());
    int in = std::min(n, static_cast<int>(fade_in_seconds * kSampleRate));
    int out = std::min(n, static_cast<int>(fade_out_seconds * kSampleRate));
    for (int i = 0; i < in; ++i) {
        mix[i] *= static_cast<double>(i) / in;
    }
    for (int i = 0; i < out; ++i) {
        mix[n - 1 - i] *= static_cast<double>(i) / out;
    }
}

void write_wav(const std::vector<int16_t>& samples, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
    auto u32 = [&](uint32_t v) {
        unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16),
                              static_cast<unsigned char>(v >> 24)};
        std::fwrite(b, 1, 4, file);
    };
    auto u16 = [&](uint16_t v) {
        unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
        std::fwrite(b, 1, 2, file);
    };
    uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, file);
    // The size counts what follows this field: 4 bytes of WAVE, 24 of format chunk and 8 of data
    // header, plus the samples.
    u32(36 + data_bytes);
    std::fwrite("WAVEfmt ", 1, 8, file);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kSampleRate);
    u32(kSampleRate * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, file);
    u32(data_bytes);
    for (int16_t s : samples) {
        u16(static_cast<uint16_t>(s));
    }
    std::fclose(file);
}

}  // namespace assetgen
