// The state a run steps besides the map: the play state, the penguins and the effects,
// with one fixed list of the play state's fields for hashing and for the replay files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "run/play_state.h"
#include "world/effects.h"
#include "world/penguins.h"

// A run of its own, as the ghost and the headless replay step it; the game's own run keeps
// the same three records in GameState.
struct RunWorld {
    PlayState play;
    PenguinTable penguins;
    EffectTable effects{};
};

// Calls visit(name, value) for every value of the play state, in the order of
// visit_play_fields, with the afterimage taken apart into its fields except its picture (a
// handle, not state). Works on a const or a mutable play state; the value is a double, int
// or bool reference.
template <class Play, class Visitor>
constexpr void visit_play_values(Play& play, Visitor&& visit) {
    visit_play_fields([&play, &visit](const char* name, auto member) {
        auto& field = play.*member;
        using Field = std::remove_cv_t<std::remove_reference_t<decltype(field)>>;
        if constexpr (std::is_same_v<Field, Effect>) {
            visit("afterimage.x", field.x);
            visit("afterimage.y", field.y);
            visit("afterimage.vx", field.vx);
            visit("afterimage.vy", field.vy);
            visit("afterimage.active", field.active);
            visit("afterimage.age", field.age);
            visit("afterimage.lifetime", field.lifetime);
            visit("afterimage.angle", field.angle);
        } else {
            visit(name, field);
        }
    });
}

// How many values visit_play_values visits.
constexpr int kPlayFieldCount = 35;

// FNV-1a, 64 bits: the same bytes give the same hash on every machine and every build.
class StateHash {
  public:
    // Adds raw bytes.
    void add_bytes(const unsigned char* bytes, std::size_t size);
    // Adds a value in its fixed little-endian form: doubles by their bits, ints as 32 bits,
    // bools as one byte.
    void add(double value);
    void add(int value);
    void add(bool value);
    // The hash of everything added so far.
    std::uint64_t value() const { return hash_; }

  private:
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

// The hash of a run's whole state: every play field, every penguin slot, every effect
// (a free effect counts only as free, since nothing reads the rest of it).
std::uint64_t hash_run_state(const PlayState& play, const PenguinTable& penguins,
                             const EffectTable& effects);

// The parts of the state that a difference is reported by: each play field, each penguin
// slot, each effect slot.
constexpr int kRunStatePartCount = kPlayFieldCount + PENGUIN_SLOTS + EFFECT_SLOTS;

// The hash of each part, in the order above (32 bits each, enough to tell a change).
void hash_run_state_parts(const PlayState& play, const PenguinTable& penguins,
                          const EffectTable& effects, std::uint32_t (&parts)[kRunStatePartCount]);

// The name of part `index` ("hero_x", "penguins[3]", "effects[12]") into out (always ended).
void run_state_part_name(int index, char* out, std::size_t size);
