/*
 * Replays each valid run of the store in turn and compares both the verdict and the time with what
 * is stored. A run that passes is counted; one that fails is withdrawn with a reason and logged.
 * The withdrawal happens inside the store's own iteration, so a Store must allow that.
 */
#include "server/reverify.h"

#include <cinttypes>
#include <memory>
#include <string>

ReverifyCounts reverify_runs(Store& store, const BoardStages& stages, std::FILE* log) {
    ReverifyCounts counts;
    auto verifier = std::make_unique<ReplayVerifier>();
    store.for_each_valid_run([&](const StoredRun& run) {
        ++counts.checked;
        const ReplayVerification verification = verify_replay_bytes(
            *verifier, run.replay.data(), run.replay.size(), stages.stages, 3);
        const ClearTime& time = verification.time;
        // Minutes, seconds and tenths as one number: 1:23.4 is 600 + 230 + 4 = 834.
        const int tenths = time.minutes * 600 + time.seconds * 10 + time.tenths;
        if (verification.verdict == ReplayVerdict::Reproduces && tenths == run.time_tenths) {
            ++counts.reproduce;
            return;
        }
        char why[256];
        describe_replay_verification(verification, verifier->replay.header, why, sizeof why);
        // The verdict's description would not explain a replay that reproduces with another time.
        const std::string reason = verification.verdict == ReplayVerdict::Reproduces
                                       ? std::string("the re-run's time is not the stored one")
                                       : std::string(why);
        store.withdraw_run(run.id, reason);
        ++counts.withdrawn;
        std::fprintf(log, "noruporan-server: run %" PRId64 " (stage %d) taken off the board: %s\n",
                     run.id, run.stage, reason.c_str());
    });
    return counts;
}
