// The stage-select picture, shared by the stage-select screen and the fade back to it.
#pragma once

#include "app/assets.h"
#include "app/input.h"
#include "records/records.h"

// Whether the "all stages cleared" line may be drawn (only when every stage is cleared).
enum class AllClearLine { Off, On };

// Background, best time of the selected stage, cleared marks, icons, labels, the cannon
// aimed at the selected icon, and the pointer on it.
void draw_select_screen(const Assets& assets, const MenuState& menu, const RecordTable& records,
                        AllClearLine all_clear_line);
