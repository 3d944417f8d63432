// The race clock of a run, and the goal line with the best-time update and the save.
#pragma once

#include "app/assets.h"
#include "app/scene.h"
#include "records/record_writer.h"
#include "records/records.h"
#include "run/play_state.h"

// One frame of the clock (minutes:seconds.tenths); it stands still while the hero is dead.
void tick_race_clock(PlayState& play);

// Whether the hero's centre is past the goal line (whatever hp is).
bool past_goal_line(const PlayState& play);

// Past the goal line: clear sound, best-time update, save (through the writer when there is
// one), hand-over to StageClear. True when the run's time became the stage's new best.
bool check_goal(PlayState& play, int selected_stage, RecordTable& records, Scene& scene,
                const Assets& assets, RecordWriter* writer = nullptr);
