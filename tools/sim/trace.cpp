/*
 * Turns the state at the end of one pass into a single line of JSON. append_trace_line opens the
 * outer object and hands each part of the state to a helper, and they all append to the one string
 * the caller passed in. The two writer classes open their bracket in the constructor and close it
 * in the destructor, so C++ scopes decide the JSON nesting. An inner writer starts from the outer
 * writer's key() or next() and must be destroyed before the outer one is used again.
 */
#include "trace.h"

#include <charconv>
#include <cmath>
#include <type_traits>

#include "game/game_state.h"

namespace {

// Writes the separators and keys of one JSON object, so that every field is one line below.
class ObjectWriter {
  public:
    explicit ObjectWriter(std::string& out) : out_(out) { out_ += '{'; }
    ~ObjectWriter() { out_ += '}'; }

    // Starts the value of the next field; the caller appends the value.
    std::string& key(const char* name) {
        // The comma goes before every field but the first, so an empty object stays "{}" and no
        // comma trails. The name is not escaped and must need no escaping.
        if (!first_) {
            out_ += ',';
        }
        first_ = false;
        out_ += '"';
        out_ += name;
        out_ += "\":";
        return out_;
    }
    void integer(const char* name, long long value) { append_integer(key(name), value); }
    // Booleans come out as the numbers 1 and 0, not as JSON true and false.
    void flag(const char* name, bool value) { key(name) += value ? '1' : '0'; }
    void real(const char* name, double value) { append_double(key(name), value); }

    static void append_integer(std::string& out, long long value) { out += std::to_string(value); }

  private:
    std::string& out_;
    bool first_ = true;
};

void append_string(std::string& out, const std::string& text) {
    out += '"';
    // The unsigned type matters: where char is signed, bytes from 0x80 up would be negative and
    // pass the c < 0x20 test.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            static const char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

// A null list is written as [], the same as an empty one.
void append_string_list(std::string& out, const std::vector<std::string>* list) {
    out += '[';
    if (list != nullptr) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            if (i > 0) {
                out += ',';
            }
            append_string(out, (*list)[i]);
        }
    }
    out += ']';
}

void append_menu(std::string& out, const MenuState& menu) {
    ObjectWriter object(out);
    visit_menu_fields([&](const char* name, auto member) { object.integer(name, menu.*member); });
}

void append_play(std::string& out, const PlayState& play) {
    ObjectWriter object(out);
    // The lambda is compiled once for each field type, and if constexpr keeps only the matching
    // branch. An Effect field writes nothing, not even its key, so the commas stay right.
    visit_play_fields([&](const char* name, auto member) {
        using Field = std::decay_t<decltype(play.*member)>;
        if constexpr (std::is_same_v<Field, double>) {
            object.real(name, play.*member);
        } else if constexpr (std::is_same_v<Field, int>) {
            object.integer(name, play.*member);
        } else if constexpr (std::is_same_v<Field, bool>) {
            object.flag(name, play.*member);
        } else {
            // The trace's play object leaves the charge trail out: its keys are fixed, and
            // any other new field must get a form here first.
            static_assert(std::is_same_v<Field, Effect>, "a play field the trace cannot write");
        }
    });
}

// Appends the items of one array, separated by commas.
class ArrayWriter {
  public:
    explicit ArrayWriter(std::string& out) : out_(out) { out_ += '['; }
    ~ArrayWriter() { out_ += ']'; }
    std::string& next() {
        if (!first_) {
            out_ += ',';
        }
        first_ = false;
        return out_;
    }
    void integer(long long value) { ObjectWriter::append_integer(next(), value); }
    void real(double value) { append_double(next(), value); }

  private:
    std::string& out_;
    bool first_ = true;
};

// Each slot is written, alive or not, so the position in the array is the slot number.
void append_penguins(std::string& out, const PenguinTable& penguins) {
    ArrayWriter slots(out);
    for (int i = 0; i < PENGUIN_SLOTS; ++i) {
        ArrayWriter slot(slots.next());
        slot.real(penguins.x[i]);
        slot.real(penguins.y[i]);
        slot.real(penguins.vx[i]);
        slot.real(penguins.vy[i]);
        slot.integer(penguins.grounded[i]);
        slot.integer(penguins.alive[i]);
    }
}

// A free slot becomes [0,0,0,0], as wide as an active one, so slot numbers hold and leftovers
// cannot make two traces differ.
void append_effects(std::string& out, const EffectTable& effects) {
    ArrayWriter slots(out);
    for (const Effect& effect : effects) {
        ArrayWriter slot(slots.next());
        if (effect.active == 0) {
            // The other fields of a free record are left over from its last use.
            for (int field = 0; field < 4; ++field) {
                slot.integer(0);
            }
            continue;
        }
        slot.integer(effect.active);
        slot.real(effect.x);
        slot.real(effect.y);
        slot.integer(effect.age);
    }
}

// One flat array, column after column: the value of stage s in column c, both from 0, is at index
// c * STAGE_COUNT + s.
void append_records(std::string& out, const RecordTable& records) {
    ArrayWriter values(out);
    for (const auto* column :
         {records.best_tenths, records.best_seconds, records.best_minutes, records.cleared}) {
        for (int stage = 0; stage < STAGE_COUNT; ++stage) {
            values.integer(column[stage]);
        }
    }
}

// Only with --name-entry, so that every other trace keeps its bytes.
void append_name_entry(std::string& out, const NameEntry& entry) {
    ObjectWriter object(out);
    // The length, not a terminator, ends the name, so it must not be negative or exceed the
    // buffer.
    append_string(object.key("name"), std::string(entry.name, static_cast<std::size_t>(entry.length)));
    object.flag("submitted", entry.submitted);
    object.integer("refusal", static_cast<int>(entry.refusal));
    object.integer("problem", static_cast<int>(entry.problem));
    object.integer("page", entry.page);
    object.integer("row", entry.row);
    object.integer("column", entry.column);
}

}  // namespace

void append_double(std::string& out, double value) {
    if (!std::isfinite(value)) {
        // JSON has no infinity or NaN; null keeps the line readable and marks the fault.
        out += "null";
        return;
    }
    char text[32];
    // to_chars ignores the locale and writes no terminating zero, so result.ptr marks the end. A
    // whole value such as 3.0 comes out as 3.
    const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

void append_trace_line(std::string& out, const PassReport& report, const GameState& game) {
    {
        ObjectWriter line(out);
        line.integer("pass", report.pass);
        line.integer("scene", static_cast<int>(game.scene));
        append_string_list(line.key("started"), report.started);
        append_string_list(line.key("halted"), report.halted);
        {
            // The block ends the tint array before the next key is written; otherwise its ] would
            // come after later fields.
            ArrayWriter tint(line.key("tint"));
            for (int channel : report.draw.tint) {
                tint.integer(channel);
            }
        }
        {
            ArrayWriter blend(line.key("blend"));
            blend.integer(report.draw.blend_mode);
            // Mode 0 gives a fixed 255 whatever blend_value holds.
            blend.integer(report.draw.blend_mode == 0 ? 255 : report.draw.blend_value);
        }
        append_menu(line.key("menu"), game.menu);
        append_play(line.key("play"), game.play);
        append_penguins(line.key("penguins"), game.penguins);
        append_effects(line.key("effects"), game.effects);
        append_records(line.key("records"), game.records);
        if (report.name_entry) {
            append_name_entry(line.key("name_entry"), game.name_entry);
        }
    }
    // The line end comes after the block, once the outer object's destructor has added its closing
    // brace.
    out += '\n';
}
