// Sounds on SDL2_mixer: each WAV decoded whole, three channels of its own used in turn.
// Without an audio device (or headless) the handles stay valid and nothing is heard.
#include <SDL.h>
#include <SDL_mixer.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/platform_headless.h"
#include "platform/sdl/backend.h"
#include "platform/common/wav_check.h"
#include "platform/common/data_folder.h"

using backend::state;

namespace {

constexpr int kVoices = 3;

struct Sound {
    std::string path;  // as given to LoadSoundFile, for the headless log
    Mix_Chunk* chunk;  // null when there is no audio device
    int next_voice;    // 0..2: the voice the next start takes
    bool music;        // last started looping: its level is the music's
};

std::vector<Sound> sounds;
bool audio_open = false;
int music_level = 10;
int effects_level = 10;

int mixer_volume(int level) {
    return MIX_MAX_VOLUME * level / 10;
}

// Headless log of starts and halts by sound handle, in call order.
std::vector<int> started_log;
std::vector<int> halted_log;

Sound* sound_of(int handle) {
    if (handle < 0 || handle >= static_cast<int>(sounds.size())) {
        return nullptr;
    }
    return &sounds[static_cast<size_t>(handle)];
}

// The format loaded sounds are converted to: the mixer's, or none without a mixer.
wav_check::OutputFormat output_format() {
    wav_check::OutputFormat output;
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    if (audio_open && Mix_QuerySpec(&rate, &format, &channels) != 0) {
        output.rate = rate;
        output.channels = channels;
        output.sample_bytes = SDL_AUDIO_BITSIZE(format) / 8;
    }
    return output;
}

// The file's bytes when it is a WAV file within the bounds; the decoder only ever sees
// those bytes, never the path, so a pipe or device in a sound's place cannot hold it.
bool read_bounded_wav(const char* path, std::vector<Uint8>& bytes) {
    return wav_check::read_whole_file(path, wav_check::kMaxFileBytes, bytes) &&
           wav_check::is_within_limits(bytes.data(), bytes.size(), output_format(),
                                       wav_check::kMaxDecodedBytes);
}

// Without a mixer to decode into, the file is still decoded so that a missing or broken
// WAV gives -1 exactly as it would with sound.
bool wav_is_readable(const std::vector<Uint8>& bytes) {
    SDL_AudioSpec wav_format;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (source == nullptr || SDL_LoadWAV_RW(source, 1, &wav_format, &buffer, &length) == nullptr) {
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
    std::vector<Uint8> bytes;
    if (found == nullptr || !read_bounded_wav(found, bytes)) {
        return -1;
    }
    Mix_Chunk* chunk = nullptr;
    if (audio_open) {
        SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        chunk = source != nullptr ? Mix_LoadWAV_RW(source, 1) : nullptr;
        if (chunk == nullptr) {
            return -1;
        }
        // Three channels per sound, reserved so that nothing else plays on them.
        const int channels = kVoices * (static_cast<int>(sounds.size()) + 1);
        Mix_AllocateChannels(channels);
        Mix_ReserveChannels(channels);
    } else if (!wav_is_readable(bytes)) {
        return -1;
    }
    sounds.push_back(Sound{path, chunk, 0, false});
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
    found->music = mode == kSoundLoop;
    if (found->chunk != nullptr) {
        Mix_Volume(sound * kVoices + voice, mixer_volume(found->music ? music_level : effects_level));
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

void SetSoundVolumes(int music, int effects) {
    music_level = music < 0 ? 0 : music > 10 ? 10 : music;
    effects_level = effects < 0 ? 0 : effects > 10 ? 10 : effects;
    // What plays already changes level too: the music is heard at its new level at once.
    for (std::size_t handle = 0; handle < sounds.size(); ++handle) {
        if (sounds[handle].chunk == nullptr) {
            continue;
        }
        const int level = mixer_volume(sounds[handle].music ? music_level : effects_level);
        for (int voice = 0; voice < kVoices; ++voice) {
            Mix_Volume(static_cast<int>(handle) * kVoices + voice, level);
        }
    }
}
