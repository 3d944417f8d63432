/*
 * Decodes a replay, moves where its afterimage starts, plays the recorded passes again from there
 * and encodes the result with its new goal hash; input that does not decode gives an empty vector.
 */
#include "replay_variants.h"

#include <memory>

#include "run/run_logic.h"

std::vector<unsigned char> replay_variant(const std::vector<unsigned char>& shipped,
                                          const VerifyStage& stage, int variant) {
    auto replay = std::make_unique<Replay>();
    if (decode_replay(shipped.data(), shipped.size(), *replay).error != ReplayError::None) {
        return {};
    }
    ReplayHeader& header = replay->header;
    // 1/64 pixel apart: a million places on the screen's width.
    header.start.afterimage.x = 16.0 + (variant % 38000) / 64.0;
    // Variant 37999 ends a row at x 609.734375; 38000 goes back to x 16 with y 100.015625.
    header.start.afterimage.y = 100.0 + (variant / 38000) / 64.0;
    auto world = std::make_unique<RunWorld>();
    start_run_world(*world, header.start, stage.map);
    for (int pass = 0; pass < header.passes; ++pass) {
        step_recorded_pass(*world, stage.map, replay->inputs[pass]);
    }
    // Taken after the last pass and before encoding, because the header carries it.
    header.goal_hash = hash_run_state(world->play, world->penguins, world->effects);
    std::vector<unsigned char> bytes(max_replay_bytes());
    bytes.resize(encode_replay(header, replay->inputs.data(), bytes.data(), bytes.size()));
    return bytes;
}
