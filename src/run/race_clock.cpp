#include "run/race_clock.h"

#include "world/geometry.h"
#include "world/int_range.h"

namespace {

constexpr int kFramesPerTenth = 6;
constexpr int kTenthsPerSecond = 10;
constexpr int kSecondsPerMinute = 60;

// Minutes first, then seconds, then tenths; an equal time is not better.
bool beats_record(const PlayState& play, const RecordTable& records, int k) {
    if (play.time_minutes != records.best_minutes[k]) {
        return play.time_minutes < records.best_minutes[k];
    }
    if (play.time_seconds != records.best_seconds[k]) {
        return play.time_seconds < records.best_seconds[k];
    }
    return play.time_tenths < records.best_tenths[k];
}

}  // namespace

void tick_race_clock(PlayState& play) {
    if (play.hp >= 1) {
        count_up(play.time_frames);
    }
    if (play.time_frames == kFramesPerTenth) {
        count_up(play.time_tenths);
        play.time_frames = 0;
    }
    if (play.time_tenths == kTenthsPerSecond) {
        count_up(play.time_seconds);
        play.time_tenths = 0;
    }
    if (play.time_seconds == kSecondsPerMinute) {
        count_up(play.time_minutes);
        play.time_seconds = 0;
    }
}

bool past_goal_line(const PlayState& play) {
    // The line is tested whatever hp is: a dead hero swaying across it clears the stage.
    return play.hero_x > GOAL_LINE;
}

bool keep_goal_time(const PlayState& play, int selected_stage, RecordTable& records,
                    RecordWriter* writer, bool* kept) {
    const int k = selected_stage - 1;
    const bool new_best = beats_record(play, records, k);
    if (new_best) {
        records.best_tenths[k] = play.time_tenths;
        records.best_seconds[k] = play.time_seconds;
        records.best_minutes[k] = play.time_minutes;
        records.cleared[k] = 1;
    }
    // Saved on every goal; a failed save leaves the new record in memory and play goes on.
    // The table in memory is already updated; the disk is left to the writer's thread.
    const bool saved = save_records_with(writer, records);
    if (kept != nullptr) {
        *kept = saved;
    }
    return new_best;
}
