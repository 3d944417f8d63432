/*
 * Writes the hashes of a run's passes as text, reads them back and names the parts in which two
 * passes differ. After a two-line header, each line holds a pass number, the whole-state hash and
 * only the parts that changed since the previous pass. Reading therefore has to go through the
 * lines in order, carrying the part values along.
 */
#include "run/state_trail.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

constexpr const char* kMark = "# noruporan state trail 1";

std::string part_name(int index) {
    char name[64];
    run_state_part_name(index, name, sizeof name);
    return name;
}

}  // namespace

TrailPass trail_pass(int pass, const PlayState& play, const PenguinTable& penguins,
                     const EffectTable& effects) {
    TrailPass trail;
    trail.pass = pass;
    trail.whole = hash_run_state(play, penguins, effects);
    hash_run_state_parts(play, penguins, effects, trail.parts);
    return trail;
}

// Listing the part names ties a trail to the current field list: adding, renaming or reordering a
// field changes the header, and parse_trail then refuses older text.
std::string trail_header() {
    std::string header = std::string(kMark) + "\n# parts:";
    for (int i = 0; i < kRunStatePartCount; ++i) {
        header += " " + part_name(i);
    }
    return header + "\n";
}

void append_trail_line(std::string& out, const TrailPass& current, const TrailPass* previous) {
    char text[64];
    std::snprintf(text, sizeof text, "%d %016" PRIx64, current.pass, current.whole);
    out += text;
    for (int i = 0; i < kRunStatePartCount; ++i) {
        // Without a previous pass all parts are written, which gives the reader a full starting
        // point for the later differences.
        if (previous == nullptr || previous->parts[i] != current.parts[i]) {
            std::snprintf(text, sizeof text, " %d=%08" PRIx32, i, current.parts[i]);
            out += text;
        }
    }
    out += "\n";
}

// On a bad line it returns false, and the passes read before that line stay in the vector.
bool parse_trail(const std::string& text, std::vector<TrailPass>& passes, std::string& error) {
    passes.clear();
    const std::string header = trail_header();
    if (text.compare(0, header.size(), header) != 0) {
        error = text.compare(0, std::string(kMark).size(), kMark) == 0
                    ? "the list of parts differs from this game's state: the state's fields "
                      "changed, so the trail has to be made again"
                    : "not a state trail";
        return false;
    }
    std::istringstream lines(text.substr(header.size()));
    std::string line;
    // Declared outside the loop on purpose: parts a line leaves out keep their value from the line
    // before.
    TrailPass current;
    int line_number = 2;
    while (std::getline(lines, line)) {
        ++line_number;
        std::istringstream fields(line);
        std::string whole;
        if (!(fields >> current.pass >> whole) || whole.size() != 16) {
            error = "line " + std::to_string(line_number) + " is not PASS HASH ...";
            return false;
        }
        current.whole = std::stoull(whole, nullptr, 16);
        std::string part;
        while (fields >> part) {
            const std::size_t equals = part.find('=');
            const int index = equals == std::string::npos ? -1 : std::atoi(part.c_str());
            // The size test wants exactly eight digits after the sign: in "7=0012abcd" the sign is
            // at 1 and the size is 1 + 9 = 10. A part without a sign already fails on index -1.
            if (index < 0 || index >= kRunStatePartCount || part.size() != equals + 9) {
                error = "line " + std::to_string(line_number) + " has a bad part \"" + part + "\"";
                return false;
            }
            current.parts[index] =
                static_cast<std::uint32_t>(std::stoul(part.substr(equals + 1), nullptr, 16));
        }
        passes.push_back(current);
    }
    return true;
}

std::string describe_trail_difference(const TrailPass& expected, const TrailPass& actual) {
    if (expected.pass == actual.pass && expected.whole == actual.whole) {
        return "";
    }
    std::string text = "pass " + std::to_string(actual.pass) + " differs:";
    // Parts of two different passes are not compared, since they would differ anyway as the run
    // moves on.
    if (expected.pass != actual.pass) {
        return text + " it is pass " + std::to_string(expected.pass) + " in the trail";
    }
    bool named = false;
    for (int i = 0; i < kRunStatePartCount; ++i) {
        if (expected.parts[i] != actual.parts[i]) {
            text += " " + part_name(i);
            named = true;
        }
    }
    // The folded part hashes can all match while the 64-bit hashes differ, and then no part can be
    // named.
    return named ? text : text + " the whole-state hash only";
}
