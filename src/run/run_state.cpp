/*
 * Reduces a run's state to hashes, either one 64-bit value for the whole or one 32-bit value per
 * part. Both forms go through the same field visitor and the same penguin and effect helpers, so
 * they cover the same values. Part indexes run through the play fields, then the penguin slots,
 * then the effect slots, and the name function undoes that numbering.
 */
#include "run/run_state.h"

#include <cstdio>
#include <cstring>

#include "platform/common/little_endian.h"

namespace {

constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;

// The casts select the 32-bit int overload whatever integer type the table stores, which fixes the
// number of bytes hashed.
void add_penguin(StateHash& hash, const PenguinTable& penguins, int slot) {
    hash.add(penguins.x[slot]);
    hash.add(penguins.y[slot]);
    hash.add(penguins.vx[slot]);
    hash.add(penguins.vy[slot]);
    hash.add(static_cast<int>(penguins.grounded[slot]));
    hash.add(static_cast<int>(penguins.alive[slot]));
}

void add_effect(StateHash& hash, const Effect& effect) {
    hash.add(static_cast<int>(effect.active));
    if (effect.active == 0) {
        return;
    }
    hash.add(effect.x);
    hash.add(effect.y);
    hash.add(effect.vx);
    hash.add(effect.vy);
    hash.add(static_cast<int>(effect.age));
    hash.add(static_cast<int>(effect.lifetime));
    hash.add(effect.angle);
}

// Mixes the high half into the low half instead of dropping it: 0x0000000100000003 gives 3 ^ 1 =
// 2.
std::uint32_t fold(std::uint64_t value) {
    return static_cast<std::uint32_t>(value ^ (value >> 32));
}

}  // namespace

void StateHash::add_bytes(const unsigned char* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        hash_ ^= bytes[i];
        hash_ *= kFnvPrime;
    }
}

// Hashes the exact bit pattern, so 0.0 and -0.0 count as different although they compare equal.
void StateHash::add(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    unsigned char bytes[8];
    little_endian::put(bits, 8, bytes);
    add_bytes(bytes, sizeof bytes);
}

void StateHash::add(int value) {
    const auto bits = static_cast<std::uint32_t>(value);
    unsigned char bytes[4];
    little_endian::put(bits, 4, bytes);
    add_bytes(bytes, sizeof bytes);
}

void StateHash::add(bool value) {
    const unsigned char byte = value ? 1 : 0;
    add_bytes(&byte, 1);
}

std::uint64_t hash_run_state(const PlayState& play, const PenguinTable& penguins,
                             const EffectTable& effects) {
    StateHash hash;
    visit_play_values(play, [&hash](const char*, const auto& field) { hash.add(field); });
    for (int slot = 0; slot < PENGUIN_SLOTS; ++slot) {
        add_penguin(hash, penguins, slot);
    }
    for (const Effect& effect : effects) {
        add_effect(hash, effect);
    }
    return hash.value();
}

void hash_run_state_parts(const PlayState& play, const PenguinTable& penguins,
                          const EffectTable& effects, std::uint32_t (&parts)[kRunStatePartCount]) {
    int index = 0;
    visit_play_values(play, [&parts, &index](const char*, const auto& field) {
        // A fresh hash for each part keeps a change in one field from showing up in the parts
        // after it.
        StateHash hash;
        hash.add(field);
        parts[index++] = fold(hash.value());
    });
    for (int slot = 0; slot < PENGUIN_SLOTS; ++slot) {
        StateHash hash;
        add_penguin(hash, penguins, slot);
        // Penguin slot 3 lands at 35 + 3 = 38, which run_state_part_name turns back into
        // "penguins[3]".
        parts[kPlayFieldCount + slot] = fold(hash.value());
    }
    for (int slot = 0; slot < EFFECT_SLOTS; ++slot) {
        StateHash hash;
        add_effect(hash, effects[slot]);
        parts[kPlayFieldCount + PENGUIN_SLOTS + slot] = fold(hash.value());
    }
}

void run_state_part_name(int index, char* out, std::size_t size) {
    if (size == 0) {
        return;
    }
    // Ended before the range check, so an index out of range yields an empty name.
    out[0] = '\0';
    if (index < 0 || index >= kRunStatePartCount) {
        return;
    }
    if (index < kPlayFieldCount) {
        int at = 0;
        PlayState play;
        visit_play_values(play, [&](const char* name, const auto&) {
            // The visitor cannot stop early, so the counter moves on at every value and only the
            // matching one writes.
            if (at++ == index) {
                std::snprintf(out, size, "%s", name);
            }
        });
        return;
    }
    if (index < kPlayFieldCount + PENGUIN_SLOTS) {
        std::snprintf(out, size, "penguins[%d]", index - kPlayFieldCount);
        return;
    }
    std::snprintf(out, size, "effects[%d]", index - kPlayFieldCount - PENGUIN_SLOTS);
}

namespace {

constexpr int count_play_fields() {
    PlayState play{};
    int count = 0;
    visit_play_values(play, [&count](const char*, auto&) { ++count; });
    return count;
}
// Checked at compile time because the count also sets where the penguin parts begin: a 36th value
// would be written to index 35, which penguin slot 0 then overwrites.
static_assert(count_play_fields() == kPlayFieldCount, "kPlayFieldCount must match the list");

}  // namespace
