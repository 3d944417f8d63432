/*
 * Turns a text script into one WAV file. Each line is split into words and run at once against a
 * single Sound, which gathers settings, voices, track positions and a flat list of notes timed in
 * seconds. A voice must be defined before a tone or track line names it, and tempo belongs before
 * the tracks, because note times are worked out as each line runs. After the last line the total
 * length is settled, and the notes are mixed, faded unless looping, scaled and written.
 */
#include "sound_script.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "image.h"
#include "synth.h"

namespace assetgen {

// Works out a MIDI key number and converts it in equal temperament from a4, key 69, at 440 Hz. For
// bb2 the letter gives 11, the flat lowers it to 10, octave 2 makes 12 * 3 + 10 = 46, and the
// result is about 116.5 Hz.
double note_hz(const std::string& name) {
    static const std::map<char, int> semitone = {{'c', 0}, {'d', 2}, {'e', 4}, {'f', 5},
                                                 {'g', 7}, {'a', 9}, {'b', 11}};
    if (name.size() < 2 || semitone.count(name[0]) == 0) {
        throw std::runtime_error("bad note '" + name + "'");
    }
    int key = semitone.at(name[0]);
    size_t i = 1;
    if (name[i] == '#') {
        ++key;
        ++i;
    } else if (name[i] == 'b' && i + 1 < name.size()) {
        // The letter b is both a note and the flat sign, so a b in second place counts as a flat
        // only with something after it; a bare bb fails the digit test below.
        --key;
        ++i;
    }
    if (i >= name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) {
        throw std::runtime_error("bad note '" + name + "'");
    }
    int octave = std::stoi(name.substr(i));
    int midi = 12 * (octave + 1) + key;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

namespace {

// A pitch word: a note name or a number of hertz.
double pitch(const std::string& word) {
    if (!word.empty() && std::isdigit(static_cast<unsigned char>(word[0]))) {
        return std::stod(word);
    }
    return note_hz(word);
}

Wave wave_named(const std::string& name) {
    static const std::map<std::string, Wave> waves = {{"square", Wave::Square},
                                                      {"triangle", Wave::Triangle},
                                                      {"saw", Wave::Saw},
                                                      {"sine", Wave::Sine},
                                                      {"noise", Wave::Noise}};
    auto found = waves.find(name);
    if (found == waves.end()) {
        throw std::runtime_error("unknown wave '" + name + "'");
    }
    return found->second;
}

// A timbre with how much of each step a track note sounds.
struct Voice {
    Timbre timbre;
    // Multiplies the length of track notes only, so 0.9 leaves a tenth of the note's steps silent;
    // tone lines ignore it.
    double gate = 0.9;
};

// A track's position in sixteenth steps and the voice it plays with.
struct Track {
    std::string voice;
    int steps = 0;
};

struct Sound {
    std::map<std::string, Voice> voices;
    std::map<std::string, Track> tracks;
    std::vector<Note> notes;
    double tempo = 120.0;
    double peak = 0.89;
    double fade_in = 0.003;
    double fade_out = 0.02;
    double tail = 0.03;
    bool loop = false;

    // A beat lasts 60 / tempo seconds and holds four steps, so at tempo 120 a step is 0.125 s and
    // a bar of 16 is 2 s.
    double step_seconds() const { return 15.0 / tempo; }
};

// Starts from the default timbre, so naming a voice again replaces it whole instead of adjusting
// it; notes already made keep their own copy of the old timbre.
Voice parse_voice(const std::vector<std::string>& words) {
    Voice voice;
    voice.timbre.wave = wave_named(words.at(2));
    for (size_t i = 3; i < words.size(); ++i) {
        size_t eq = words[i].find('=');
        if (eq == std::string::npos) {
            throw std::runtime_error("bad voice setting '" + words[i] + "'");
        }
        std::string key = words[i].substr(0, eq);
        double value = std::stod(words[i].substr(eq + 1));
        Timbre& t = voice.timbre;
        std::map<std::string, double*> fields = {
            {"volume", &t.volume},          {"duty", &t.duty},
            {"attack", &t.attack},          {"decay", &t.decay},
            {"sustain", &t.sustain},        {"release", &t.release},
            {"vib", &t.vibrato_depth},      {"vibrate", &t.vibrato_rate},
            {"vibdelay", &t.vibrato_delay}, {"gate", &voice.gate}};
        auto found = fields.find(key);
        if (found == fields.end()) {
            throw std::runtime_error("unknown voice setting '" + key + "'");
        }
        *found->second = value;
    }
    return voice;
}

const Voice& find_voice(const Sound& sound, const std::string& name) {
    auto found = sound.voices.find(name);
    if (found == sound.voices.end()) {
        throw std::runtime_error("unknown voice '" + name + "'");
    }
    return found->second;
}

// Track words: NOTE:STEPS, NOTE>NOTE:STEPS (a glide), r:STEPS (a rest), | (a bar line that
// must fall on a whole bar of 16 steps).
void add_track_words(Sound& sound, Track& track, const std::vector<std::string>& words) {
    const Voice& voice = find_voice(sound, track.voice);
    for (size_t i = 3; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "|") {
            // steps carries over from earlier lines of the same track, so a bar may span lines,
            // and a miscounted length is caught at the next bar line.
            if (track.steps % 16 != 0) {
                throw std::runtime_error("bar line at step " + std::to_string(track.steps) +
                                         ", not on a bar");
            }
            continue;
        }
        size_t colon = word.find(':');
        if (colon == std::string::npos) {
            throw std::runtime_error("note '" + word + "' has no length");
        }
        std::string name = word.substr(0, colon);
        int steps = std::stoi(word.substr(colon + 1));
        if (name != "r") {
            size_t arrow = name.find('>');
            Note note;
            // At tempo 120 with gate 0.9, a 4-step note at step 16 starts at 2 s and sounds for
            // 0.45 s of its 0.5 s.
            note.start = track.steps * sound.step_seconds();
            note.length = steps * sound.step_seconds() * voice.gate;
            // With no arrow, substr(0, npos) takes the whole name, so plain notes and glides share
            // this line.
            note.from_hz = pitch(name.substr(0, arrow));
            note.to_hz = arrow == std::string::npos ? note.from_hz : pitch(name.substr(arrow + 1));
            note.timbre = voice.timbre;
            sound.notes.push_back(note);
        }
        // Advances by the full step count, not the gated length, and for rests too, so that tracks
        // stay aligned.
        track.steps += steps;
    }
}

void run_line(Sound& sound, const std::vector<std::string>& words) {
    const std::string& op = words[0];
    auto need = [&](size_t count) {
        if (words.size() < count) {
            throw std::runtime_error("'" + op + "' needs more arguments");
        }
    };
    if (op == "tempo") {
        need(2);
        sound.tempo = std::stod(words[1]);
    } else if (op == "peak") {
        need(2);
        sound.peak = std::stod(words[1]);
    } else if (op == "fade") {
        need(3);
        sound.fade_in = std::stod(words[1]);
        sound.fade_out = std::stod(words[2]);
    } else if (op == "tail") {
        need(2);
        sound.tail = std::stod(words[1]);
    } else if (op == "loop") {
        sound.loop = true;
    } else if (op == "voice") {
        need(3);
        sound.voices[words[1]] = parse_voice(words);
    } else if (op == "tone") {
        // tone START LENGTH VOICE FROM [TO], in seconds and note names or hertz.
        need(5);
        Note note;
        note.start = std::stod(words[1]);
        note.length = std::stod(words[2]);
        note.timbre = find_voice(sound, words[3]).timbre;
        note.from_hz = pitch(words[4]);
        note.to_hz = words.size() > 5 ? pitch(words[5]) : note.from_hz;
        sound.notes.push_back(note);
    } else if (op == "track") {
        need(3);
        Track& track = sound.tracks[words[1]];
        if (track.voice.empty()) {
            track.voice = words[2];
        } else if (track.voice != words[2]) {
            throw std::runtime_error("track '" + words[1] + "' changed its voice");
        }
        add_track_words(sound, track, words);
    } else {
        throw std::runtime_error("unknown command '" + op + "'");
    }
}

}  // namespace

void render_sound_script(const std::string& script_path, const std::string& wav_path) {
    Sound sound;
    std::istringstream lines(read_file(script_path));
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string w; fields >> w;) {
            words.push_back(w);
        }
        // A # opens a comment only at the start of a line's first word, which leaves sharps such
        // as f#3 alone.
        if (words.empty() || words[0][0] == '#') {
            continue;
        }
        try {
            run_line(sound, words);
        } catch (const std::exception& error) {
            throw std::runtime_error(script_path + ":" + std::to_string(number) + ": " +
                                     error.what());
        }
    }
    double seconds = 0.0;
    if (sound.loop) {
        // -1 marks that no track has been compared yet. The length comes from track steps rather
        // than note ends, because the gate and closing rests leave silence that belongs to the
        // loop: 64 steps at tempo 120 make 8 s.
        int steps = -1;
        for (const auto& [name, track] : sound.tracks) {
            if (steps >= 0 && track.steps != steps) {
                throw std::runtime_error(script_path + ": track '" + name + "' is " +
                                         std::to_string(track.steps) + " steps, others " +
                                         std::to_string(steps));
            }
            steps = track.steps;
        }
        seconds = steps * sound.step_seconds();
    } else {
        for (const Note& note : sound.notes) {
            seconds = std::max(seconds, note.start + note.length);
        }
        // With the default settings the 0.02 s fade-out falls inside this 0.03 s of silence, so it
        // leaves the last note's release untouched.
        seconds += sound.tail;
    }
    int samples = static_cast<int>(std::lround(seconds * kSampleRate));
    std::vector<double> mix = mix_notes(sound.notes, samples, sound.loop);
    // A fade would put a dip at the seam of a loop. For a one-shot it runs before normalise, so
    // the peak is measured on the faded sound that is written.
    if (!sound.loop) {
        fade_ends(mix, sound.fade_in, sound.fade_out);
    }
    write_wav(normalise(mix, sound.peak), wav_path);
}

}  // namespace assetgen
