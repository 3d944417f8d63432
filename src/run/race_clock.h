// The race clock of a run, and the goal line with the best-time update and the save.
#pragma once

#include "records/record_writer.h"
#include "records/records.h"
#include "run/play_state.h"

// One frame of the clock (minutes:seconds.tenths); it stands still while the hero is dead.
void tick_race_clock(PlayState& play);

// Whether the hero's centre is past the goal line (whatever hp is).
bool past_goal_line(const PlayState& play);

// At the goal: the best-time update of the stage and the save (through the writer when
// there is one). True when the run's time became the stage's new best. *kept (when given)
// is false when the save in the pass failed.
bool keep_goal_time(const PlayState& play, int selected_stage, RecordTable& records,
                    RecordWriter* writer, bool* kept = nullptr);
