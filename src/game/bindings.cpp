/*
 * Translates the keys and pad buttons the player chose into the ones the game asks for. The bind
 * functions edit Options, swapping so that a new choice does not leave two actions on one key or
 * button. build_key_map copies the keys into a table, which has to be built again after an edit,
 * while map_pad_bits reads the buttons from Options on every call.
 */
#include "game/bindings.h"

#include "game/key_names.h"
#include "run/controls.h"

namespace {

constexpr int kEscape = 1;
constexpr int kF11 = 87;
// The game's bits of the pad actions, in PadAction order.
constexpr int kPadActionBits[kPadActions] = {PadBit::Button1, PadBit::Button2, PadBit::Button10,
                                             kPadGhostBit};

// build_key_map uses kDefaultKeys as the keys the game asks about, so an entry out of KeyAction
// order would redirect the wrong action.
static_assert(kDefaultKeys[static_cast<int>(KeyAction::Left)] == Key::Left &&
                  kDefaultKeys[static_cast<int>(KeyAction::Right)] == Key::Right &&
                  kDefaultKeys[static_cast<int>(KeyAction::Up)] == Key::Up &&
                  kDefaultKeys[static_cast<int>(KeyAction::Down)] == Key::Down &&
                  kDefaultKeys[static_cast<int>(KeyAction::Jump)] == Key::Z &&
                  kDefaultKeys[static_cast<int>(KeyAction::Charge)] == Key::X &&
                  kDefaultKeys[static_cast<int>(KeyAction::Pause)] == Key::Space &&
                  kDefaultKeys[static_cast<int>(KeyAction::Ghost)] == Key::G &&
                  kDefaultKeys[static_cast<int>(KeyAction::Screenshot)] == Key::One,
              "the default keys are the game's own");

}  // namespace

void build_key_map(const Options& options, unsigned char (&map)[256]) {
    for (int code = 0; code < 256; ++code) {
        map[code] = static_cast<unsigned char>(code);
    }
    // Overrides the identity map: with jump moved from Z to C, the entry for Z holds C, and C
    // still stands for itself.
    for (int i = 0; i < kKeyActions; ++i) {
        map[kDefaultKeys[i]] = static_cast<unsigned char>(options.keys[i]);
    }
}

int map_pad_bits(int pad_bits, const Options& options) {
    // Cleared first, or a button whose action was moved elsewhere would still trigger it.
    int mapped = pad_bits & ~(PadBit::Button1 | PadBit::Button2 | PadBit::Button10);
    for (int i = 0; i < kPadActions; ++i) {
        const int button = options.pad_buttons[i];
        // Button n is bit 3 + n, so 24 is bit 27, just below the ghost's. The range test keeps the
        // shift valid, and testing pad_bits rather than mapped stops one translation from feeding
        // the next.
        if (button >= 1 && button <= kPadButtons && (pad_bits & (1 << (3 + button))) != 0) {
            mapped |= kPadActionBits[i];
        }
    }
    return mapped;
}

bool key_can_be_bound(int scan_code) {
    return scan_code != kEscape && scan_code != kOptionsKey && scan_code != kF11 &&
           key_name(scan_code) != nullptr;
}

bool bind_key(Options& options, KeyAction action, int scan_code) {
    if (!key_can_be_bound(scan_code)) {
        return false;
    }
    const int index = static_cast<int>(action);
    // Runs before the new key is stored, while the old one can still be handed over: with jump on
    // Z and charge on X, choosing X for jump gives charge Z.
    for (int i = 0; i < kKeyActions; ++i) {
        if (i != index && options.keys[i] == scan_code) {
            options.keys[i] = options.keys[index];
        }
    }
    options.keys[index] = scan_code;
    return true;
}

bool bind_pad_button(Options& options, PadAction action, int button) {
    if (button < 1 || button > kPadButtons || button == kPadBackButton) {
        return false;
    }
    const int index = static_cast<int>(action);
    for (int i = 0; i < kPadActions; ++i) {
        if (i != index && options.pad_buttons[i] == button) {
            options.pad_buttons[i] = options.pad_buttons[index];
        }
    }
    options.pad_buttons[index] = button;
    return true;
}

void restore_default_controls(Options& options) {
    for (int i = 0; i < kKeyActions; ++i) {
        options.keys[i] = kDefaultKeys[i];
    }
    for (int i = 0; i < kPadActions; ++i) {
        options.pad_buttons[i] = kDefaultPadButtons[i];
    }
}
