// The options screen: the player's keys and pad buttons, the music and effects levels, the
// window and the ghost. Reached from the title and the stage select by F2 or the pad's Back
// button; it goes back to where it came from. Every change is kept at once.
#include <cstdio>

#include "game/bindings.h"
#include "game/game_state.h"
#include "game/input.h"
#include "game/key_names.h"
#include "platform/platform.h"
#include "screens/menu_page.h"
#include "screens/screens.h"

namespace {

enum Row {
    FirstKeyRow = 0,                          // one row per KeyAction
    FirstPadRow = FirstKeyRow + kKeyActions,  // one row per PadAction
    DefaultsRow = FirstPadRow + kPadActions,
    MusicRow,
    EffectsRow,
    ScaleRow,
    FullscreenRow,
    GhostRow,
    LanguageRow,
    BackRow,
    RowCount,
};
static_assert(RowCount == kOptionRows, "one label for every row");

constexpr PressCounterMenu kRowMenu{kUp, kDown, BothKeysRule::None, 0, RowCount - 1};
// Left and right step a value: the cursor is only a scratch whose move is taken.
constexpr PressCounterMenu kValueMenu{kLeft, kRight, BothKeysRule::None, 0, 2};

constexpr int kRowTop = 46;
constexpr int kRowHeight = 20;
constexpr int kLabelX = 60;
constexpr int kValueX = 380;
constexpr int kRefusedPasses = 90;
constexpr int kLargestScale = 8;

// The pad's buttons as SDL's game controllers name them, by button number.
constexpr const char* kButtonNames[] = {"A",  "B",    "X",     "Y",  "LB",
                                        "RB", "BACK", "START", "LS", "RS"};

bool is_key_row(int row) {
    return row >= FirstKeyRow && row < FirstPadRow;
}

bool is_pad_row(int row) {
    return row >= FirstPadRow && row < DefaultsRow;
}

bool has_value_to_step(int row) {
    return row == MusicRow || row == EffectsRow || row == ScaleRow || row == FullscreenRow ||
           row == GhostRow || row == LanguageRow;
}

// The first key held that has a name, or 0.
int first_key_held() {
    for (int code = 1; code < 256; ++code) {
        if (key_name(code) != nullptr && IsPhysicalKeyDown(code) != 0) {
            return code;
        }
    }
    return 0;
}

// The first pad button held (1..24), or 0.
int first_button_held(int physical_pad) {
    for (int button = 1; button <= kPadButtons; ++button) {
        if ((physical_pad & (1 << (3 + button))) != 0) {
            return button;
        }
    }
    return 0;
}

void keep_options(GameState& game) {
    build_key_map(game.options, game.key_map);
    SetKeyMap(game.key_map);
    save_options_with(game.settings_keeper, game.options);
}

void leave(GameState& game) {
    OptionsMenu& screen = game.options_menu;
    game.scene = screen.return_to;
    screen.waiting = WaitNothing;
    screen.back_latch = 0;
    // A decide still held does nothing on the screen it goes back to until let go.
    game.menu.decide_latch = 1;
}

// Left or right on a row with a value.
void step_value(GameState& game, int row, int move) {
    Options& options = game.options;
    int scale = 0;
    int fullscreen = 0;
    GetWindowChoice(&scale, &fullscreen);
    switch (row) {
        case MusicRow:
        case EffectsRow: {
            int& level = row == MusicRow ? options.music : options.effects;
            const int next = level + move < 0          ? 0
                             : level + move > kLoudest ? kLoudest
                                                       : level + move;
            if (next != level) {
                level = next;
                SetSoundVolumes(options.music, options.effects);
                save_options_with(game.settings_keeper, options);
            }
            break;
        }
        case ScaleRow:
            if (scale >= 1) {
                const int next = scale + move < 1               ? 1
                                 : scale + move > kLargestScale ? kLargestScale
                                                                : scale + move;
                SetWindowChoice(next, fullscreen);
            }
            break;
        case FullscreenRow:
            SetWindowChoice(0, fullscreen != 0 ? 0 : 1);
            break;
        case GhostRow:
            game.settings.ghost = !game.settings.ghost;
            save_settings_with(game.record_writer, game.settings);
            break;
        case LanguageRow:
            game.language =
                game.language == Language::English ? Language::Japanese : Language::English;
            options.language = static_cast<int>(game.language);
            save_options_with(game.settings_keeper, options);
            break;
        default:
            break;
    }
}

void decide_row(GameState& game) {
    OptionsMenu& screen = game.options_menu;
    const int row = screen.row;
    if (is_key_row(row) || is_pad_row(row)) {
        // The press that chose the row must be let go before the next one is taken.
        screen.waiting = WaitRelease;
        screen.refused = 0;
        screen.waiting_row = row;
    } else if (row == DefaultsRow) {
        restore_default_controls(game.options);
        keep_options(game);
    } else if (row == FullscreenRow || row == GhostRow || row == LanguageRow) {
        step_value(game, row, 1);
    } else if (row == BackRow) {
        leave(game);
    }
}

// While a row waits for its key or button: the first one pressed is chosen.
void take_binding(GameState& game) {
    OptionsMenu& screen = game.options_menu;
    const int row = screen.waiting_row;
    if (screen.waiting == WaitRelease) {
        if (first_key_held() == 0 && first_button_held(game.physical_pad) == 0) {
            screen.waiting = is_key_row(row)   ? WaitKey
                             : is_pad_row(row) ? WaitPadButton
                                               : WaitNothing;
        }
        return;
    }
    bool bound = false;
    if (screen.waiting == WaitKey) {
        const int key = first_key_held();
        if (key == 0) {
            return;
        }
        bound = bind_key(game.options, static_cast<KeyAction>(row - FirstKeyRow), key);
    } else if (screen.waiting == WaitPadButton) {
        const int button = first_button_held(game.physical_pad);
        if (button == 0) {
            // The keyboard's cancel gives up waiting for a button.
            if (IsKeyDown(kCancel.key) != 0) {
                screen.waiting = WaitSettle;
            }
            return;
        }
        bound = bind_pad_button(game.options, static_cast<PadAction>(row - FirstPadRow), button);
    }
    // Whatever was pressed must be let go before anything more is read: the menu after a
    // choice, the next key or button after a refusal.
    if (bound) {
        keep_options(game);
        StartSound(game.assets.snd_move, kSoundOnce);
        screen.refused = 0;
        screen.waiting = WaitSettle;
    } else {
        screen.refused = kRefusedPasses;
        screen.waiting = screen.waiting == WaitKey ? WaitRefusedKey : WaitRefusedButton;
    }
}

void value_text(const GameState& game, int row, char* text, std::size_t size) {
    const Texts& texts = texts_of(game.language);
    const Options& options = game.options;
    const OptionsMenu& screen = game.options_menu;
    text[0] = '\0';
    const bool waiting_here =
        screen.waiting != WaitNothing && screen.waiting != WaitSettle && screen.waiting_row == row;
    if (waiting_here) {
        std::snprintf(text, size, "%s", is_key_row(row) ? texts.press_a_key : texts.press_a_button);
        return;
    }
    int scale = 0;
    int fullscreen = 0;
    if (is_key_row(row)) {
        std::snprintf(text, size, "%s", key_label(options.keys[row - FirstKeyRow]));
    } else if (is_pad_row(row)) {
        const int button = options.pad_buttons[row - FirstPadRow];
        if (button == 0) {
            std::snprintf(text, size, "-");
        } else if (button <= static_cast<int>(sizeof kButtonNames / sizeof kButtonNames[0])) {
            std::snprintf(text, size, "%s", kButtonNames[button - 1]);
        } else {
            std::snprintf(text, size, "%d", button);
        }
    } else if (row == MusicRow || row == EffectsRow) {
        const int level = row == MusicRow ? options.music : options.effects;
        std::snprintf(text, size, "< %d >", level);
    } else if (row == ScaleRow) {
        GetWindowChoice(&scale, &fullscreen);
        if (scale >= 1) {
            std::snprintf(text, size, "< x%d >", scale);
        } else {
            std::snprintf(text, size, "-");
        }
    } else if (row == FullscreenRow) {
        GetWindowChoice(&scale, &fullscreen);
        std::snprintf(text, size, "%s",
                      scale >= 1 ? (fullscreen != 0 ? texts.on : texts.off) : "-");
    } else if (row == GhostRow) {
        std::snprintf(text, size, "%s", game.settings.ghost ? texts.on : texts.off);
    } else if (row == LanguageRow) {
        std::snprintf(text, size, "< %s >", texts.language_name);
    }
}

void draw_options(const GameState& game) {
    const Assets& assets = game.assets;
    const OptionsMenu& screen = game.options_menu;
    const Texts& texts = texts_of(game.language);
    draw_menu_page(assets, texts.options_title);
    if (screen.refused > 0) {
        PrintText(250, 18, assets.white, "%s", texts.key_refused);
    }
    PrintTextWithFont(30, kRowTop + kRowHeight * screen.row, assets.white, assets.font_menu, "→");
    char value[48];
    for (int row = 0; row < RowCount; ++row) {
        const int y = kRowTop + kRowHeight * row;
        PrintTextWithFont(kLabelX, y, assets.white, assets.font_menu, "%s", texts.option_rows[row]);
        value_text(game, row, value, sizeof value);
        if (value[0] != '\0') {
            PrintTextWithFont(kValueX, y, assets.white, assets.font_menu, "%s", value);
        }
    }
}

}  // namespace

bool open_options_on_press(GameState& game) {
    OptionsMenu& screen = game.options_menu;
    const bool held = IsKeyDown(kOptionsKey) != 0 || (game.pad & kPadBackBit) != 0;
    if (!held) {
        screen.open_latch = 0;
        return false;
    }
    if (screen.open_latch != 0) {
        return false;
    }
    screen.open_latch = 1;
    screen.return_to = game.scene;
    screen.row = 0;
    screen.row_step = 0;
    screen.value_step = 0;
    screen.back_latch = 0;
    screen.refused = 0;
    // The keys that opened the screen are let go before it reads any.
    screen.waiting = WaitSettle;
    game.scene = Scene::Options;
    StartSound(game.assets.snd_move, kSoundOnce);
    return true;
}

void step_options(GameState& game) {
    OptionsMenu& screen = game.options_menu;
    MenuState& menu = game.menu;
    if (screen.refused > 0) {
        --screen.refused;
    }

    if (screen.waiting == WaitSettle || screen.waiting == WaitRefusedKey ||
        screen.waiting == WaitRefusedButton) {
        if (first_key_held() == 0 && first_button_held(game.physical_pad) == 0 &&
            (game.pad & 0xf) == 0) {
            screen.waiting = screen.waiting == WaitRefusedKey      ? WaitKey
                             : screen.waiting == WaitRefusedButton ? WaitPadButton
                                                                   : WaitNothing;
            // Counters start afresh; decide is taken again only after it was let go.
            screen.row_step = 0;
            screen.value_step = 0;
            menu.decide_latch = screen.waiting == WaitNothing ? 1 : menu.decide_latch;
        }
        draw_options(game);
        return;
    }
    if (screen.waiting != WaitNothing) {
        take_binding(game);
        draw_options(game);
        return;
    }

    release_latch(menu.decide_latch, kDecide, game.pad);

    if (step_press_counter(screen.row_step, screen.row, kRowMenu, game.pad) != 0) {
        StartSound(game.assets.snd_move, kSoundOnce);
    }
    int scratch = 1;
    const int move = step_press_counter(screen.value_step, scratch, kValueMenu, game.pad);
    if (move != 0 && has_value_to_step(screen.row)) {
        step_value(game, screen.row, move);
        // Played after the change, so the effects row is heard at its new level.
        StartSound(game.assets.snd_move, kSoundOnce);
    }

    if (fresh_press(menu.decide_latch, kDecide, game.pad)) {
        menu.decide_latch = 1;
        StartSound(game.assets.snd_move, kSoundOnce);
        decide_row(game);
    }

    // Cancel, F2 and the pad's Back leave once they are let go, so that the screen gone
    // back to does not take the same press as its own cancel.
    const bool cancel_held = control_held(kCancel, game.pad) || IsKeyDown(kOptionsKey) != 0 ||
                             (game.pad & kPadBackBit) != 0;
    if (game.scene == Scene::Options) {
        if (cancel_held) {
            screen.back_latch = 1;
        } else if (screen.back_latch != 0) {
            StartSound(game.assets.snd_move, kSoundOnce);
            leave(game);
        }
    }

    draw_options(game);
}
