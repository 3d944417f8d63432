// The game entered into stage 1 of a fixture folder, made the working folder for the length
// of a test.
#pragma once

#include <filesystem>

#include "bot_fixture.h"
#include "stage_run.h"

class FixtureRun {
  public:
    explicit FixtureRun(const FixtureStage& stage) : folder_(make_fixture_folder(stage)) {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
        entered_ = run.enter(1);
    }
    ~FixtureRun() {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }
    FixtureRun(const FixtureRun&) = delete;
    FixtureRun& operator=(const FixtureRun&) = delete;
    bool entered() const { return entered_; }
    StageRun run;

  private:
    std::filesystem::path folder_;
    std::filesystem::path previous_;
    bool entered_ = false;
};
