// Sounds on WebAudio: each WAV decoded once by the browser, three voices of its own used in
// turn. The page resumes the audio at the first key press, as browsers require; a sound
// started before that is heard from then on.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/platform.h"
#include "platform/common/wav_check.h"
#include "platform/web/web_backend.h"
#include "platform/common/data_folder.h"

// clang-format off
EM_JS(int, js_add_sound, (const std::uint8_t* bytes, int size), {
    return Module.nrp.addSound(HEAPU8.slice(bytes, bytes + size));
});
EM_JS(void, js_start_sound, (int id, int loop), {
    Module.nrp.startSound(id, loop !== 0);
});
EM_JS(void, js_halt_sound, (int id), {
    Module.nrp.haltSound(id);
});
EM_JS(void, js_set_volumes, (int music, int effects), {
    Module.nrp.setVolumes(music, effects);
});
// clang-format on

namespace {

std::vector<int> sound_ids;  // page sound id by handle

// The whole file when it is a WAVE file within the desktop's bounds, so a broken or vast
// one gives -1 as it does there.
bool read_wav(const char* path, std::vector<std::uint8_t>& bytes) {
    char joined[kDataPathSize];
    const char* found = DataFilePath(path, joined, sizeof joined);
    return found != nullptr && wav_check::read_whole_file(found, wav_check::kMaxFileBytes, bytes) &&
           wav_check::is_within_limits(bytes.data(), bytes.size(), wav_check::OutputFormat{},
                                       wav_check::kMaxDecodedBytes);
}

int id_of(int handle) {
    if (handle < 0 || handle >= static_cast<int>(sound_ids.size())) {
        return -1;
    }
    return sound_ids[static_cast<size_t>(handle)];
}

}  // namespace

int LoadSoundFile(const char* path) {
    if (!web_backend::state().started || path == nullptr) {
        return -1;
    }
    std::vector<std::uint8_t> bytes;
    if (!read_wav(path, bytes)) {
        return -1;
    }
    sound_ids.push_back(js_add_sound(bytes.data(), static_cast<int>(bytes.size())));
    return static_cast<int>(sound_ids.size()) - 1;
}

void StartSound(int sound, int mode) {
    const int id = id_of(sound);
    if (id != -1) {
        js_start_sound(id, mode == kSoundLoop ? 1 : 0);
    }
}

void SetSoundVolumes(int music, int effects) {
    js_set_volumes(music < 0 ? 0 : music > 10 ? 10 : music,
                   effects < 0 ? 0 : effects > 10 ? 10 : effects);
}

void GetWindowChoice(int* scale, int* fullscreen) {
    // The window is the browser's: the page fits the picture to it by itself.
    *scale = 0;
    *fullscreen = 0;
}

void SetWindowChoice(int /*scale*/, int /*fullscreen*/) {}

void HaltSound(int sound) {
    const int id = id_of(sound);
    if (id != -1) {
        js_halt_sound(id);
    }
}
