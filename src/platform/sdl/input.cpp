// Keyboard and joypad 1: live SDL state in a window, scripted state when headless.
#include <SDL.h>

#include <cstring>

#include "platform/platform.h"
#include "platform/platform_headless.h"
#include "platform/sdl/backend.h"
#include "platform/common/input_map.h"
#include "platform/common/typed_text.h"

using backend::state;

namespace {

bool scripted_keys[256] = {};
int scripted_pad_bits = 0;

// Joypad 1: a game controller where SDL knows the pad's layout, else the raw joystick.
SDL_GameController* controller = nullptr;
SDL_Joystick* joystick = nullptr;
SDL_JoystickID joypad_instance = -1;

TypedText typed;
// An input method's text not yet committed: while there is some, its keys are its own.
bool composing = false;

void close_joypad() {
    if (controller != nullptr) {
        SDL_GameControllerClose(controller);
    } else if (joystick != nullptr) {
        SDL_JoystickClose(joystick);
    }
    controller = nullptr;
    joystick = nullptr;
    joypad_instance = -1;
}

// Takes the device at this index as joypad 1; false when it cannot be opened.
bool open_joypad(int device_index) {
    if (SDL_IsGameController(device_index)) {
        controller = SDL_GameControllerOpen(device_index);
        if (controller != nullptr) {
            joystick = SDL_GameControllerGetJoystick(controller);
        }
    }
    if (controller == nullptr) {
        joystick = SDL_JoystickOpen(device_index);
    }
    if (joystick == nullptr) {
        return false;
    }
    joypad_instance = SDL_JoystickInstanceID(joystick);
    return true;
}

void open_first_joypad() {
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count && joystick == nullptr; ++i) {
        open_joypad(i);
    }
}

int controller_bits() {
    // The XInput button order: bit 4 + i for the i-th of these.
    static constexpr SDL_GameControllerButton kButtons[] = {
        SDL_CONTROLLER_BUTTON_A,
        SDL_CONTROLLER_BUTTON_B,
        SDL_CONTROLLER_BUTTON_X,
        SDL_CONTROLLER_BUTTON_Y,
        SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
        SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
        SDL_CONTROLLER_BUTTON_BACK,
        SDL_CONTROLLER_BUTTON_START,
        SDL_CONTROLLER_BUTTON_LEFTSTICK,
        SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    };
    int bits = input_map::stick_bits(
        input_map::scale_axis(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX)),
        input_map::scale_axis(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY)));
    for (int i = 0; i < 10; ++i) {
        if (SDL_GameControllerGetButton(controller, kButtons[i]) != 0) {
            bits |= 16 << i;
        }
    }
    return bits;
}

int joystick_bits() {
    int x = 0;
    int y = 0;
    if (SDL_JoystickNumAxes(joystick) >= 2) {
        x = input_map::scale_axis(SDL_JoystickGetAxis(joystick, 0));
        y = input_map::scale_axis(SDL_JoystickGetAxis(joystick, 1));
    }
    int bits = input_map::stick_bits(x, y);
    const int buttons = SDL_JoystickNumButtons(joystick);
    for (int i = 0; i < buttons && i < 24; ++i) {
        if (SDL_JoystickGetButton(joystick, i) != 0) {
            bits |= 16 << i;
        }
    }
    return bits;
}

}  // namespace

namespace backend {

void start_input() {
    std::memset(scripted_keys, 0, sizeof scripted_keys);
    scripted_pad_bits = 0;
    typed.set_on(false);
    composing = false;
    if (state().headless) {
        return;
    }
    // SDL starts with text input on, which lets an input method take the game's keys; the
    // name screen turns it on for as long as it is shown.
    SDL_StopTextInput();
    // The game holds itself while its window is inactive, so SDL need not drop pad input
    // then; without this a window that never got the focus (no window manager) would never
    // see the pad.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK) == 0) {
        // An unusual pad mapped with the community's tools: their file in the save folder
        // (SDL itself reads SDL_GAMECONTROLLERCONFIG). Missing is the common case.
        SDL_GameControllerAddMappingsFromFile("gamecontrollerdb.txt");
        // Pads already plugged in also arrive as device-added events, which open one of
        // them if this finds none.
        open_first_joypad();
    }
}

void stop_input() {
    close_joypad();
    std::memset(scripted_keys, 0, sizeof scripted_keys);
    scripted_pad_bits = 0;
}

void handle_input_event(const SDL_Event& event) {
    if (event.type == SDL_TEXTINPUT) {
        typed.add(event.text.text);
        composing = false;
    } else if (event.type == SDL_TEXTEDITING) {
        composing = typed.on() && event.edit.text[0] != '\0';
    } else if (event.type == SDL_JOYDEVICEADDED) {
        // Carries a device index; a new pad becomes joypad 1 only when none is attached.
        if (joystick == nullptr) {
            open_joypad(event.jdevice.which);
        }
    } else if (event.type == SDL_JOYDEVICEREMOVED) {
        // Carries an instance id.
        if (joystick != nullptr && event.jdevice.which == joypad_instance) {
            close_joypad();
            open_first_joypad();
        }
    }
}

void clear_held_input() {
    SDL_ResetKeyboard();
    composing = false;
}

}  // namespace backend

void SetScriptedInput(const bool* keys_down, int pad_bits) {
    if (keys_down == nullptr) {
        std::memset(scripted_keys, 0, sizeof scripted_keys);
    } else {
        std::memcpy(scripted_keys, keys_down, sizeof scripted_keys);
    }
    scripted_pad_bits = pad_bits;
}

int IsPhysicalKeyDown(int scan_code) {
    if (scan_code < 0 || scan_code > 255) {
        return 0;
    }
    if (state().headless) {
        return scripted_keys[scan_code] ? 1 : 0;
    }
    if (!state().started) {
        return 0;
    }
    const int sdl_code = input_map::sdl_scancode_of(scan_code);
    if (sdl_code == 0 || backend::key_kept_from_game(sdl_code)) {
        return 0;
    }
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    return sdl_code < count && keys[sdl_code] != 0 ? 1 : 0;
}

int ReadPadBits(int number) {
    if (number != 1) {
        return 0;
    }
    if (state().headless) {
        return scripted_pad_bits;
    }
    if (controller != nullptr) {
        return controller_bits();
    }
    if (joystick != nullptr) {
        return joystick_bits();
    }
    return 0;
}

void SetScriptedText(const char* text) {
    if (state().headless) {
        typed.add(text);
    }
}

void SetTextInput(int on) {
    typed.set_on(on != 0);
    composing = false;
    if (state().headless || !state().started) {
        return;
    }
    if (on != 0) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

int TakeTypedText(char* buffer, int size) {
    return typed.take(buffer, size);
}

int IsComposingText() {
    return composing ? 1 : 0;
}
