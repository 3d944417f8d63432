// Bodies of any bytes sent to the board's run call, as a player with a valid token sends
// them: every answer is a status a run can get with a JSON body, and a run is kept only
// when the shared check says it reproduces, with the time the re-run reached.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "fuzz_target.h"
#include "platform/common/data_folder.h"
#include "server/board_api.h"
#include "server/sqlite_store.h"

namespace {

// The board under test, made at the first input and kept for the run: an in-memory SQLite
// store, the generated stages and one player.
struct UploadBoard {
    std::unique_ptr<Store> store = open_sqlite_store(":memory:");
    BoardStages stages;
    std::int64_t now_ms = 1765000000000LL;
    std::unique_ptr<BoardApi> api;
    std::string authorization;
    std::unique_ptr<ReplayVerifier> verifier = std::make_unique<ReplayVerifier>();

    UploadBoard() {
        std::string missing;
        SetDataFolder(NORUPORAN_RUN_FOLDER);
        fuzz::require(load_board_stages(stages, missing), "the generated stages load");
        BoardLimits limits;
        limits.runs_per_minute = 1e9;
        api = std::make_unique<BoardApi>(*store, stages, limits, [this] { return now_ms; });
        ApiRequest request;
        request.method = "POST";
        request.path = "/api/v1/players";
        const std::string body = R"({"name": "fuzz"})";
        request.body.assign(body.begin(), body.end());
        const ApiAnswer made = api->handle(request);
        fuzz::require(made.status == 201, "a player is made");
        authorization = "Bearer " + nlohmann::json::parse(made.body)["token"].get<std::string>();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static UploadBoard board;
    board.now_ms += 1000;
    ApiRequest request;
    request.method = "POST";
    request.path = "/api/v1/runs";
    request.authorization = board.authorization;
    request.address = "192.0.2.1";
    request.body.assign(data, data + size);
    const ApiAnswer answer = board.api->handle(request);

    const nlohmann::json body = nlohmann::json::parse(answer.body, nullptr, false);
    fuzz::require(body.is_object(), "every answer is a JSON object");
    fuzz::require(answer.status == 201 || answer.status == 409 || answer.status == 422,
                  "a run is kept, a duplicate or foreign stage, or refused");
    if (answer.status != 201) {
        fuzz::require(body.contains("error") && body["error"].is_string(), "errors say why");
        return 0;
    }
    const ReplayVerification check =
        verify_replay_bytes(*board.verifier, data, size, board.stages.stages, 3);
    fuzz::require(check.verdict == ReplayVerdict::Reproduces, "only reproducing runs are kept");
    const ClearTime& time = check.time;
    fuzz::require(body["time_tenths"] == time.minutes * 600 + time.seconds * 10 + time.tenths,
                  "the kept time is the re-run's");
    return 0;
}
