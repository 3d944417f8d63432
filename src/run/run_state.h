// The state a run steps besides the map: the play state, the penguins and the effects,
// with one fixed list of the play state's fields for hashing and for the replay files.
#pragma once

#include <cstddef>
#include <cstdint>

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

// Calls visit(name, field) for every field of the play state, in the trace's order, then
// for the afterimage's fields except its picture (a handle, not state). Works on a const
// or a mutable play state; the field is a double, int, bool or std::int32_t reference.
template <class Play, class Visitor>
constexpr void visit_play_fields(Play& play, Visitor&& visit) {
    visit("scroll_x", play.scroll_x);
    visit("scroll_speed", play.scroll_speed);
    visit("hero_x", play.hero_x);
    visit("hero_y", play.hero_y);
    visit("hero_vx", play.hero_vx);
    visit("hero_vy", play.hero_vy);
    visit("on_ground", play.on_ground);
    visit("jump_latch", play.jump_latch);
    visit("hp", play.hp);
    visit("attacking", play.attacking);
    visit("attack_timer", play.attack_timer);
    visit("attack_ready", play.attack_ready);
    visit("attack_latch", play.attack_latch);
    visit("hurt", play.hurt);
    visit("hurt_timer", play.hurt_timer);
    visit("knockback", play.knockback);
    visit("knockback_timer", play.knockback_timer);
    visit("squeeze_guard", play.squeeze_guard);
    visit("squeeze_timer", play.squeeze_timer);
    visit("at_left_edge", play.at_left_edge);
    visit("blocked_right", play.blocked_right);
    visit("time_frames", play.time_frames);
    visit("time_tenths", play.time_tenths);
    visit("time_seconds", play.time_seconds);
    visit("time_minutes", play.time_minutes);
    visit("death_timer", play.death_timer);
    visit("clear_timer", play.clear_timer);
    visit("afterimage.x", play.afterimage.x);
    visit("afterimage.y", play.afterimage.y);
    visit("afterimage.vx", play.afterimage.vx);
    visit("afterimage.vy", play.afterimage.vy);
    visit("afterimage.active", play.afterimage.active);
    visit("afterimage.age", play.afterimage.age);
    visit("afterimage.lifetime", play.afterimage.lifetime);
    visit("afterimage.angle", play.afterimage.angle);
}

// How many fields visit_play_fields visits.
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
