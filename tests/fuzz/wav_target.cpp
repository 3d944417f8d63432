// Sound files of any bytes through the bounds check and SDL's WAV decoder, as the game
// loads them: whatever passes the check decodes to no more than the check allowed.
#include <SDL.h>

#include "platform/common/wav_check.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A small cap makes the fuzzer meet it often; the arithmetic is the same at any size.
    constexpr std::size_t kCap = std::size_t{4} << 20;
    const wav_check::OutputFormat mixer{44100, 2, 2};
    if (!wav_check::is_within_limits(data, size, mixer, kCap)) {
        return 0;
    }
    SDL_RWops* source = SDL_RWFromConstMem(data, static_cast<int>(size));
    SDL_AudioSpec format;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (source != nullptr && SDL_LoadWAV_RW(source, 1, &format, &samples, &length) != nullptr) {
        fuzz::require(length <= kCap, "the decoded sound stays within the checked size");
        SDL_FreeWAV(samples);
    }
    return 0;
}
