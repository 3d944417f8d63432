// The stage-select picture, shared by the stage-select screen and the fade back to it.
#pragma once

#include "game/assets.h"
#include "game/input.h"
#include "game/texts.h"
#include "online/online_messages.h"
#include "online/online_state.h"
#include "records/records.h"
#include "records/settings.h"

// Whether the "all stages cleared" line may be drawn (only when every stage is cleared).
enum class AllClearLine { Off, On };

// Whether the ghost line is drawn, and whose run it names: the player's best ("ghost on"),
// the world's best or the run just above the player's.
enum class GhostLine { Off, On, World, AboveMe };

// The ghost line that goes with the player's settings and, online, the ghost's source.
GhostLine ghost_line(const Settings& settings, GhostSource source = GhostSource::Own);

// Background, best time of the selected stage, cleared marks, icons, labels, the cannon
// aimed at the selected icon, and the pointer on it; the ghost line while it is on; under
// the best time, the selected stage's board as far as it is known, when one is given.
// Its words, and its backdrop's, are in the language given.
void draw_select_screen(const Assets& assets, const MenuState& menu, const RecordTable& records,
                        AllClearLine all_clear_line, GhostLine ghost = GhostLine::Off,
                        Language language = Language::Japanese, const BoardLine* board = nullptr);
