// Drives the real game headless inside a test: the SDL backend draws into a 640 x 480
// surface, the test holds keys and pad bits pass by pass, and reads back the state, the
// sounds of each pass and the pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/frame_loop.h"
#include "game/game_state.h"
#include "platform/platform_headless.h"
#include "held_input.h"

namespace harness {

using test_support::HeldInput;

// The sounds started and halted in one pass, by load path ("sound/jump.wav").
struct PassSounds {
    long long pass = 0;
    std::vector<std::string> started;
    std::vector<std::string> halted;
};

// One pixel of the back buffer.
struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const Rgb& other) const { return r == other.r && g == other.g && b == other.b; }
    bool operator!=(const Rgb& other) const { return !(*this == other); }
};

// The built run folder: the programs with the generated picture/, sound/ and stage/.
std::string run_folder();

// Writes a short silent WAV file (making its folder), so a test folder can have a sound that
// loads without shipping one.
void write_silent_wav(const std::string& path);

// One game from its start-up at the title. The platform starts once per test process; a
// later Game in the same folder reuses it with fresh state, another folder restarts it.
class Game {
  public:
    // Starts the game in folder (made the working folder); throws when the platform fails.
    explicit Game(const std::string& folder);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The game's records, to read and, for set-ups, to change between passes.
    GameState& state() { return *game_; }
    const GameState& state() const { return *game_; }

    // Runs passes with exactly this input held; stops early once the game has ended.
    void run(int passes, const HeldInput& input = {});

    // Runs passes with this input held until the predicate holds after a pass; false when it
    // never did within max_passes or the game ended first.
    bool update_until(int max_passes, const std::function<bool(const GameState&)>& predicate,
                      const HeldInput& input = {});

    // Passes run since start-up.
    long long passes() const { return passes_; }

    // Whether Escape or the title's quit entry has ended the program, and with which status.
    bool ended() const { return end_.ended; }
    int exit_status() const { return end_.exit_status; }

    // The sounds of every pass run, one entry per pass, oldest first.
    const std::vector<PassSounds>& sounds() const { return sounds_; }

    // Every sound path started in the passes run so far, in order.
    std::vector<std::string> all_started() const;

    // The back buffer as the last pass left it: 640 * 480 RGB triples, row by row.
    std::vector<std::uint8_t> screen() const;

    // One pixel of the back buffer as the last pass left it.
    Rgb pixel(int x, int y) const;

    // Blend and tint in force now.
    DrawStateReport draw_state() const { return ReadDrawState(); }

  private:
    std::unique_ptr<GameState> game_;
    long long passes_ = 0;
    PassEnd end_{false, 0};
    std::vector<PassSounds> sounds_;
};

}  // namespace harness
