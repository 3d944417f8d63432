// Sounds on SDL2_mixer: each WAV decoded whole, three channels of its own used in turn.
// Without an audio device (or headless) the handles stay valid and nothing is heard.
#include <SDL.h>
#include <SDL_mixer.h>

#include <string>
#include <vector>

#include "app/platform.h"
#include "app/platform_headless.h"
#include "app/platform_sdl/backend.h"
#include "launch/data_folder.h"

using backend::state;

namespace {

constexpr int kVoices = 3;

struct Sound {
    std::string path;  // as given to LoadSoundFile, for the headless log
    Mix_Chunk* chunk;  // null when there is no audio device
    int next_voice;    // 0..2: the voice the next start takes
};

std::vector<Sound> sounds;
bool audio_open = false;

// Headless log of starts and halts by sound handle, in call order.
std::vector<int> started_log;
std::vector<int> halted_log;

Sound* sound_of(int handle) {
    if (handle < 0 || handle >= static_cast<int>(sounds.size())) {
        return nullptr;
    }
    return &sounds[static_cast<size_t>(handle)];
}

// Without a mixer to decode into, the file is still checked so that a missing or broken
// WAV gives -1 exactly as it would with sound.
bool wav_is_readable(const char* path) {
    SDL_AudioSpec wav_format;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(path, &wav_format, &buffer, &length) == nullptr) {
        return false;
    }
    SDL_FreeWAV(buffer);
    return true;
}

}  // namespace

namespace backend {

void start_sound() {
    sounds.clear();
    started_log.clear();
    halted_log.clear();
    started_log.reserve(64);
    halted_log.reserve(64);
    audio_open = false;
    if (state().headless) {
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return;
    }
    // 1024 frames at 44.1 kHz: short enough for effects, long enough not to crackle.
    audio_open = Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
}

void stop_sound() {
    if (audio_open) {
        Mix_HaltChannel(-1);
    }
    for (Sound& sound : sounds) {
        if (sound.chunk != nullptr) {
            Mix_FreeChunk(sound.chunk);
        }
    }
    sounds.clear();
    if (audio_open) {
        Mix_CloseAudio();
        audio_open = false;
    }
}

}  // namespace backend

int LoadSoundFile(const char* path) {
    if (!state().started || path == nullptr) {
        return -1;
    }
    // The log keeps the name as the game gave it; the file itself is in the data folder.
    char joined[kDataPathSize];
    const char* found = DataFilePath(path, joined, sizeof joined);
    if (found == nullptr) {
        return -1;
    }
    Mix_Chunk* chunk = nullptr;
    if (audio_open) {
        chunk = Mix_LoadWAV(found);
        if (chunk == nullptr) {
            return -1;
        }
        // Three channels per sound, reserved so that nothing else plays on them.
        const int channels = kVoices * (static_cast<int>(sounds.size()) + 1);
        Mix_AllocateChannels(channels);
        Mix_ReserveChannels(channels);
    } else if (!wav_is_readable(found)) {
        return -1;
    }
    sounds.push_back(Sound{path, chunk, 0});
    return static_cast<int>(sounds.size()) - 1;
}

void StartSound(int sound, int mode) {
    Sound* found = sound_of(sound);
    if (found == nullptr) {
        return;
    }
    const int voice = found->next_voice;
    found->next_voice = (voice + 1) % kVoices;
    if (state().headless) {
        started_log.push_back(sound);
    }
    if (found->chunk != nullptr) {
        // Playing on a channel stops whatever it still played.
        Mix_PlayChannel(sound * kVoices + voice, found->chunk, mode == kSoundLoop ? -1 : 0);
    }
}

void HaltSound(int sound) {
    Sound* found = sound_of(sound);
    if (found == nullptr) {
        return;
    }
    if (state().headless) {
        halted_log.push_back(sound);
    }
    if (found->chunk != nullptr) {
        for (int voice = 0; voice < kVoices; ++voice) {
            Mix_HaltChannel(sound * kVoices + voice);
        }
    }
}

void TakeSoundLog(std::vector<std::string>& started, std::vector<std::string>& halted) {
    started.clear();
    halted.clear();
    for (int handle : started_log) {
        started.push_back(sounds[static_cast<size_t>(handle)].path);
    }
    for (int handle : halted_log) {
        halted.push_back(sounds[static_cast<size_t>(handle)].path);
    }
    started_log.clear();
    halted_log.clear();
}
