/*
 * Runs a recorded replay through the run's logic and turns the outcome into printed lines and an
 * exit status. The replay is decoded first, since its header chooses the stage to load. The
 * verifier then steps the passes, handing them to an observer that builds the state trail as text
 * in memory. A replay refused while decoding or by its verdict ends with a message on stderr and
 * no trail file; otherwise the trail, if asked for, is written before the result is printed.
 */
#include "replay_check.h"

#include <cinttypes>
#include <cstdio>
#include <memory>

#include "output_check.h"
#include "platform/common/portable_file.h"
#include "platform/common/quoted_text.h"
#include "run/replay_file.h"
#include "run/replay_verify.h"
#include "run/state_trail.h"

namespace {

int refuse(const std::string& path, const std::string& why) {
    std::fprintf(stderr, "noruporan-sim: the replay %s is refused: %s\n",
                 quote_bytes(path, std::string::npos).c_str(), why.c_str());
    return kReplayRefused;
}

// Keeps the state trail of every pass the check steps.
class TrailKeeper : public ReplayPassObserver {
  public:
    void after_pass(int pass, const RunWorld& world) override {
        const TrailPass current = trail_pass(pass, world.play, world.penguins, world.effects);
        // Pass 1 has no pass before it and gets a null pointer. previous_ may change only after
        // this call, which is handed its address.
        append_trail_line(trail, current, pass == 1 ? nullptr : &previous_);
        previous_ = current;
    }
    std::string trail = trail_header();

  private:
    TrailPass previous_;
};

// Everything the check needs, made once: the replay and the world are large.
struct Check {
    ReplayVerifier verifier;
    ReplayBytes bytes;
    VerifyStage stage;
    TrailKeeper trail;
};

}  // namespace

int check_replay(const std::string& path, const std::string& trail_path) {
    auto check = std::make_unique<Check>();
    const ReplayCheck read = load_replay(path.c_str(), check->verifier.replay, check->bytes);
    if (read.error != ReplayError::None) {
        char why[256];
        describe_replay_check(read, why, sizeof why);
        return refuse(path, why);
    }
    const ReplayHeader& header = check->verifier.replay.header;
    load_verify_stage(header.stage, check->stage);
    const ReplayVerification verification =
        verify_decoded_replay(check->verifier, check->stage, &check->trail);
    char why[256];
    describe_replay_verification(verification, header, why, sizeof why);
    // These four verdicts return before the trail file is opened, so a refused replay leaves an
    // earlier file at that path as it was.
    switch (verification.verdict) {
        case ReplayVerdict::Malformed:
        case ReplayVerdict::StageMissing:
        case ReplayVerdict::ForeignStage:
        case ReplayVerdict::ImpossibleStart:
            return refuse(path, why);
        default:
            break;
    }
    if (!trail_path.empty()) {
        const std::string& trail = check->trail.trail;
        std::string open_why;
        std::FILE* file = open_trace_file(trail_path, open_why);
        const bool written =
            file != nullptr && std::fwrite(trail.data(), 1, trail.size(), file) == trail.size();
        // The order matters: a null file must not reach fclose, and fclose comes before the test
        // of written so that the stream is closed after a short write too. Closing also flushes,
        // so its result counts as part of the write.
        if (file == nullptr || std::fclose(file) != 0 || !written) {
            std::fprintf(stderr, "noruporan-sim: cannot write the state hashes %s\n",
                         quote_bytes(trail_path, std::string::npos).c_str());
            return kReplayRefused;
        }
    }

    const ClearTime& time = verification.time;
    std::printf("stage %d, %d passes: clear time %d:%d.%d (the replay says %d:%d.%d)\n",
                header.stage, header.passes, time.minutes, time.seconds, time.tenths,
                header.time.minutes, header.time.seconds, header.time.tenths);
    // With these two verdicts the check ends here, without a goal hash line.
    if (verification.verdict == ReplayVerdict::NoGoal ||
        verification.verdict == ReplayVerdict::RunEnds) {
        std::printf("%s\n", why);
        std::printf("the replay does not reproduce its run\n");
        return kReplayDiffers;
    }
    if (verification.verdict == ReplayVerdict::EarlyGoal) {
        std::printf("%s\n", why);
    }
    std::printf("goal state hash %016" PRIx64 ": %s\n", verification.goal_hash,
                verification.hash_matches ? "matches" : "does not match the replay's");
    // Only this one verdict gives status 0. An early goal gets its reason and the hash line
    // printed, yet still ends as a replay that differs, whatever the hash says.
    const bool reproduces = verification.verdict == ReplayVerdict::Reproduces;
    std::printf("%s\n", reproduces ? "the replay reproduces its run"
                                   : "the replay does not reproduce its run");
    return reproduces ? kReplayReproduces : kReplayDiffers;
}
