#include "harness.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/platform.h"

namespace harness {

namespace {

// The folder the platform was started in, and the handles it loaded there; empty before
// the first Game of the process.
std::string started_folder;
Assets started_assets;

// Puts the platform back as start-up leaves it, without starting it again: the draw state
// and the inputs persist across passes, so a previous Game would otherwise leak into this
// one. Then the rest of start-up, with the assets it loaded in this folder.
void restart_on_running_platform(GameState& game) {
    SetScriptedInput(nullptr, 0);
    SetBlend(0, 255);
    SetTint(255, 255, 255);
    game.assets = started_assets;
    enter_title(game);
}

// The test's additions to each pass: the held input and the sound log of the pass.
class HeldInputPass : public PassHooks {
  public:
    HeldInputPass(const HeldInput& input, std::vector<PassSounds>& sounds, long long& passes)
        : sounds_(sounds), passes_(passes) {
        for (int key : input.keys) {
            keys_[key & 255] = true;
        }
        pad_ = input.pad;
    }

    void before_pass() override { SetScriptedInput(keys_, pad_); }

    void after_pass(const GameState&, const PassEnd&) override {
        ++passes_;
        PassSounds pass_sounds;
        pass_sounds.pass = passes_;
        TakeSoundLog(pass_sounds.started, pass_sounds.halted);
        sounds_.push_back(std::move(pass_sounds));
    }

  private:
    bool keys_[256] = {};
    int pad_ = 0;
    std::vector<PassSounds>& sounds_;
    long long& passes_;
};

void put_le(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xff);
    }
}

}  // namespace

void write_silent_wav(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        std::filesystem::create_directories(path.substr(0, slash));
    }
    // 100 frames of 16-bit mono PCM at 22050 Hz, all zero.
    const std::uint32_t data_bytes = 200;
    std::string wav = "RIFF";
    put_le(wav, 36 + data_bytes, 4);
    wav += "WAVEfmt ";
    put_le(wav, 16, 4);
    put_le(wav, 1, 2);          // PCM
    put_le(wav, 1, 2);          // mono
    put_le(wav, 22050, 4);      // frames per second
    put_le(wav, 22050 * 2, 4);  // bytes per second
    put_le(wav, 2, 2);          // bytes per frame
    put_le(wav, 16, 2);         // bits per sample
    wav += "data";
    put_le(wav, data_bytes, 4);
    wav.append(data_bytes, '\0');
    std::ofstream file(path, std::ios::binary);
    file.write(wav.data(), static_cast<std::streamsize>(wav.size()));
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::string run_folder() {
    return NORUPORAN_RUN_FOLDER;
}

Game::Game(const std::string& folder) : game_(std::make_unique<GameState>()) {
    if (chdir(folder.c_str()) != 0) {
        throw std::runtime_error("cannot enter the folder " + folder);
    }
    if (started_folder == folder) {
        restart_on_running_platform(*game_);
    } else {
        if (!started_folder.empty()) {
            // Another folder has other pictures and sounds: a whole new start-up.
            PlatformStop();
            started_folder.clear();
        }
        PlatformUseHeadless();
        SetScriptedInput(nullptr, 0);
        if (start_up(*game_) != 0) {
            throw std::runtime_error("the headless platform did not start in " + folder);
        }
        started_folder = folder;
        started_assets = game_->assets;
    }
    // The title music of start-up belongs to no pass.
    std::vector<std::string> started;
    std::vector<std::string> halted;
    TakeSoundLog(started, halted);
}

void Game::run(int passes, const HeldInput& input) {
    update_until(
        passes, [](const GameState&) { return false; }, input);
}

bool Game::update_until(int max_passes, const std::function<bool(const GameState&)>& predicate,
                        const HeldInput& input) {
    HeldInputPass hooks(input, sounds_, passes_);
    for (int i = 0; i < max_passes && !end_.ended; ++i) {
        end_ = run_pass(*game_, hooks, Presenting::Skip);
        if (predicate(*game_)) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> Game::all_started() const {
    std::vector<std::string> paths;
    for (const PassSounds& pass : sounds_) {
        paths.insert(paths.end(), pass.started.begin(), pass.started.end());
    }
    return paths;
}

std::vector<std::uint8_t> Game::screen() const {
    std::vector<std::uint8_t> rgb;
    ReadBackBufferRgb(rgb);
    return rgb;
}

Rgb Game::pixel(int x, int y) const {
    if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) {
        throw std::out_of_range("pixel outside the 640 x 480 screen");
    }
    const std::vector<std::uint8_t> rgb = screen();
    const std::size_t at = (static_cast<std::size_t>(y) * kScreenWidth + x) * 3;
    return Rgb{rgb[at], rgb[at + 1], rgb[at + 2]};
}

}  // namespace harness
