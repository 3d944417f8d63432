// Replay files of any bytes: the decoder never reads outside the file, what it accepts is
// the one encoding of its run (written back, it gives the same bytes), and the accepted run
// is stepped on its stage to its end, as the replay check and the ghost step it, so that
// any counter a file can push past the ends of int shows under the sanitizers.
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "run/replay.h"
#include "run/run_logic.h"
#include "run/run_state.h"
#include "world/tile_map.h"

#ifndef NORUPORAN_STAGE_SOURCES
#error "NORUPORAN_STAGE_SOURCES names the folder of the stage files"
#endif

namespace {

// Made once: a replay and a run world are large, and the stages never change.
struct Stepping {
    Replay replay;
    RunWorld world;
    TileMap stages[3];
    std::vector<unsigned char> encoded = std::vector<unsigned char>(max_replay_bytes());
};

Stepping& stepping() {
    static Stepping* const state = [] {
        // The loader reads "stage/stage<n>.csv" from the working folder.
        fuzz::enter_scratch_folder();
        ::mkdir("stage", 0700);
        auto* made = new Stepping();
        for (int stage = 1; stage <= 3; ++stage) {
            const std::string name = "stage" + std::to_string(stage) + ".csv";
            std::ifstream source(std::string(NORUPORAN_STAGE_SOURCES) + "/" + name,
                                 std::ios::binary);
            const std::vector<char> bytes{std::istreambuf_iterator<char>(source),
                                          std::istreambuf_iterator<char>()};
            fuzz::require(!bytes.empty(), "the shipped stage files are there");
            fuzz::write_file(("stage/" + name).c_str(),
                             reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            load_stage(made->stages[stage - 1], stage);
        }
        return made;
    }();
    return *state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Stepping& state = stepping();
    Replay& replay = state.replay;
    const ReplayCheck check = decode_replay(data, size, replay);
    char why[256];
    describe_replay_check(check, why, sizeof why);
    fuzz::require(why[0] != '\0', "every check has words");
    if (check.error != ReplayError::None) {
        fuzz::require(check.offset <= size, "an error lies inside the file");
        return 0;
    }

    const ReplayHeader& header = replay.header;
    const std::size_t written =
        encode_replay(header, replay.inputs.data(), state.encoded.data(), state.encoded.size());
    fuzz::require(written == size && std::memcmp(state.encoded.data(), data, size) == 0,
                  "an accepted replay is the one encoding of its run");

    const TileMap& tile_map = state.stages[header.stage - 1];
    start_run_world(state.world, header.start, tile_map);
    for (int pass = 0; pass < header.passes; ++pass) {
        const RunStepEnd end = step_recorded_pass(state.world, tile_map, replay.inputs[pass]);
        if (end.goal || end.exit == RunExit::ReturnToSelect) {
            break;
        }
    }
    static_cast<void>(hash_run_state(state.world.play, state.world.penguins, state.world.effects));
    return 0;
}
