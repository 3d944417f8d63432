/*
 * Writes random input scripts for the soak and judges the trace that comes back. make_script
 * spends a budget of passes on weighted random choices, and hold appends each random line and
 * charges its passes to that budget. The draws all come from the caller's one Random, so adding,
 * dropping or moving a draw changes the rest of the script a seed gives. check_pass takes one
 * parsed trace line and goes from the general to the particular: finite numbers, then the table of
 * ranges, then the rules for single groups. It keeps nothing between lines.
 */
#include "monkey.h"

#include <cmath>

namespace monkey {

// The state moves by a fixed odd step and wraps at 64 bits, so it visits all 2^64 values before it
// repeats. The shifts and multiplications scramble only the returned copy, not the state.
std::uint64_t Random::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Shifts a remainder up by low: between(1, 100) has a span of 100, remainders 0 to 99 and results
// 1 to 100. low must not exceed high, since high = low - 1 would make the span 0 and divide by it.
int Random::between(int low, int high) {
    const auto span = static_cast<std::uint64_t>(high - low + 1);
    return low + static_cast<int>(next() % span);
}

namespace {

const char* const kKeys[] = {"Z", "X", "UP", "DOWN", "LEFT", "RIGHT", "SPACE", "S", "D"};

// One line of the script: `count` passes of these tokens.
void hold(std::string& script, int count, const std::string& tokens, int& remaining) {
    // A count of 24 with "RIGHT Z" appends "24 RIGHT Z" and takes 24 off remaining. With empty
    // tokens the line is the bare count, which leaves the keys released.
    script += std::to_string(count);
    if (!tokens.empty()) {
        script += " " + tokens;
    }
    script += "\n";
    remaining -= count;
}

// Each key is drawn on its own, so several can be held at once, opposite directions included;
// about 17 times in 100 (0.82 to the ninth power) none of the nine is. The result may be empty,
// which hold accepts.
std::string random_keys(Random& random) {
    std::string tokens;
    for (const char* key : kKeys) {
        if (random.percent(18)) {
            tokens += tokens.empty() ? key : std::string(" ") + key;
        }
    }
    if (random.percent(8)) {
        // Joypad bits, now and then including ones no control uses.
        const int bits = random.percent(50) ? random.between(0, 63) | (random.percent(30) << 13)
                                            : random.between(0, 0x7FFF);
        // percent gives a bool, so the shift above yields 0 or 8192: low bits of 5 with the high
        // one set become PAD=8197.
        tokens += (tokens.empty() ? "" : " ") + std::string("PAD=") + std::to_string(bits);
    }
    if (random.percent(1)) {
        tokens += tokens.empty() ? "1" : " 1";  // the screenshot key
    }
    return tokens;
}

}  // namespace

std::string make_script(Random& random, int passes, const std::vector<std::string>& clear_scripts) {
    std::string script = "# monkey soak\n";
    int remaining = passes;
    // With no clear scripts the percent draw is skipped too, so the same seed gives a different
    // script with and without them.
    if (!clear_scripts.empty() && random.percent(35)) {
        // A stage cleared first: the goal, the save and the stage clear, then the monkey.
        const std::string& clear = clear_scripts[static_cast<std::size_t>(
            random.between(0, static_cast<int>(clear_scripts.size()) - 1))];
        script += clear;
        // Without this newline the first random count would run on into the clear script's last
        // line. The empty test comes first because back() needs at least one character.
        if (!clear.empty() && clear.back() != '\n') {
            script += "\n";
        }
        remaining -= 4000;
    }
    // The budget is tested only between choices, so the last one may overrun it: with 1 pass left,
    // an idle line of 400 ends at -399. Each count is at least 1, so the loop ends.
    while (remaining > 0) {
        // The limits below are cumulative: 30 in 100 run right, 10 decide or cancel, 6 pause, 3
        // press the erase keys, 11 idle and the other 40 hold random keys.
        const int choice = random.between(1, 100);
        if (choice <= 30) {
            // Run right through the stage, jumping and charging now and then.
            const int stretch = random.between(20, 240);
            // The second percent is drawn only when the first fails, so Z comes 30 times in 100, X
            // 14 times (20 of the remaining 70 in 100) and plain RIGHT 56 times.
            hold(script, stretch,
                 random.percent(30)   ? "RIGHT Z"
                 : random.percent(20) ? "RIGHT X"
                                      : "RIGHT",
                 remaining);
            hold(script, random.between(1, 6), "", remaining);
        } else if (choice <= 40) {
            // A menu decision or a cancel, released again so that the next one counts.
            hold(script, random.between(1, 3), random.percent(70) ? "Z" : "X", remaining);
            hold(script, random.between(1, 4), "", remaining);
        } else if (choice <= 46) {
            // The pause key, then a walk through the pause menu.
            hold(script, 1, "SPACE", remaining);
            hold(script, random.between(1, 30), random.percent(50) ? "DOWN" : "", remaining);
        } else if (choice <= 49) {
            // The hidden erase dialog's keys on the title.
            hold(script, random.between(1, 5), "D S", remaining);
        } else if (choice <= 60) {
            hold(script, random.between(1, 400), "", remaining);
        } else {
            hold(script, random.between(1, 40), random_keys(random), remaining);
        }
    }
    return script;
}

namespace {

// Both ends are included. A fraction fails because floor changes it: 2.5 becomes 2.
bool is_int_in(const JsonValue& value, double low, double high) {
    return value.kind == JsonValue::Number && std::isfinite(value.number) &&
           value.number == std::floor(value.number) && value.number >= low && value.number <= high;
}

// Every number in value is finite (a non-finite one is written as null); strings only in
// the sound lists.
std::string finite_everywhere(const JsonValue& value, const std::string& where) {
    // Walks the value depth first and stops at the first problem, building the path on the way
    // down, so a null deep in a list reads like "pass.penguins[3][2] is not a finite number".
    switch (value.kind) {
        case JsonValue::Null:
            return where + " is not a finite number";
        case JsonValue::Number:
            return std::isfinite(value.number) ? "" : where + " is not finite";
        case JsonValue::Array:
            for (std::size_t i = 0; i < value.items.size(); ++i) {
                const std::string problem =
                    finite_everywhere(value.items[i], where + "[" + std::to_string(i) + "]");
                if (!problem.empty()) {
                    return problem;
                }
            }
            return "";
        case JsonValue::Object:
            for (const auto& field : value.fields) {
                // These two lists hold strings, which the default case would reject; check_pass
                // looks at them itself.
                if (field.first == "started" || field.first == "halted") {
                    continue;
                }
                const std::string problem =
                    finite_everywhere(field.second, where + "." + field.first);
                if (!problem.empty()) {
                    return problem;
                }
            }
            return "";
        default:
            return where + " is not a number";
    }
}

// Both ends are allowed values. A null group means the field sits at the top level of the pass.
struct Bound {
    const char* group;
    const char* name;
    double low;
    double high;
};

// Fields that index something (a scene, a menu row, a stage's records, a page, a count of
// icons or digits) or are flags.
const Bound kBounds[] = {
    {nullptr, "scene", 1, 10},
    {"menu", "menu_cursor", 1, 3},
    {"menu", "decide_latch", 0, 1},
    {"menu", "back_latch", 0, 1},
    {"menu", "help_page", 0,
     2},  // 0 for the pass that hands back to the title      {"menu", "erase_phase", 0, 1},
    {"menu", "selected_stage", 1, 3},
    {"play", "on_ground", 0, 1},
    {"play", "jump_latch", 0, 1},
    {"play", "hp", -3, 3},
    {"play", "attacking", 0, 1},
    {"play", "attack_ready", 0, 1},
    {"play", "attack_latch", 0, 1},
    {"play", "hurt", 0, 1},
    {"play", "knockback", 0, 1},
    {"play", "squeeze_guard", 0, 1},
    {"play", "at_left_edge", 0, 1},
    {"play", "blocked_right", 0, 1},
    // The countdown counts its frames in time_frames too; the run's own range is below.
    {"play", "time_frames", 0, 1e9},
    {"play", "time_tenths", 0, 9},
    {"play", "time_seconds", 0, 59},
    {"play", "time_minutes", 0, 1e9},
};

std::string check_slots(const JsonValue& slots, const char* name, std::size_t width,
                        std::size_t flag_a, std::size_t flag_b) {
    if (slots.kind != JsonValue::Array || slots.items.size() != 30) {
        return std::string(name) + " does not hold 30 slots";
    }
    for (std::size_t i = 0; i < slots.items.size(); ++i) {
        const JsonValue& slot = slots.items[i];
        const std::string where = std::string(name) + "[" + std::to_string(i) + "]";
        // The width is settled before the flags are read, so flag_a and flag_b only have to be
        // below width to stay inside the slot.
        if (slot.items.size() != width) {
            return where + " has the wrong number of fields";
        }
        if (!is_int_in(slot.items[flag_a], 0, 1) || !is_int_in(slot.items[flag_b], 0, 1)) {
            return where + " has a flag that is not 0 or 1";
        }
    }
    return "";
}

}  // namespace

std::string check_pass(const JsonValue& pass) {
    std::string problem = finite_everywhere(pass, "pass");
    if (!problem.empty()) {
        return problem;
    }
    for (const Bound& bound : kBounds) {
        const JsonValue& value =
            bound.group == nullptr ? pass[bound.name] : pass[bound.group][bound.name];
        if (!is_int_in(value, bound.low, bound.high)) {
            return std::string(bound.group == nullptr ? "" : bound.group) + "." + bound.name +
                   " = " + value.text + " is out of its range";
        }
    }
    for (const char* group : {"tint", "blend"}) {
        for (const JsonValue& channel : pass[group].items) {
            if (!is_int_in(channel, 0, 255)) {
                return std::string(group) + " holds " + channel.text + ", outside 0..255";
            }
        }
    }
    // The table allows time_frames up to 1e9 for the countdown's sake; in scene 3 a value of 6
    // passes there and fails here.
    if (pass["scene"].number == 3 && !is_int_in(pass["play"]["time_frames"], 0, 5)) {
        return "play.time_frames = " + pass["play"]["time_frames"].text + " in a run";
    }
    if (!is_int_in(pass["blend"][0], 0, 1)) {
        return "blend mode is neither 0 nor 1";
    }
    problem = check_slots(pass["penguins"], "penguins", 6, 4, 5);
    if (problem.empty()) {
        problem = check_slots(pass["effects"], "effects", 4, 0, 0);
    }
    if (problem.empty() && pass["records"].items.size() != 12) {
        problem = "records do not hold 12 values";
    }
    for (const char* list : {"started", "halted"}) {
        for (const JsonValue& sound : pass[list].items) {
            // compare takes at most six characters, so a name shorter than the prefix simply
            // differs from it.
            if (sound.kind != JsonValue::String || sound.text.compare(0, 6, "sound/") != 0) {
                problem = std::string(list) + " names something other than a sound file";
            }
        }
    }
    return problem;
}

}  // namespace monkey
