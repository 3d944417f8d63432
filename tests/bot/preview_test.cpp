// noruporan-preview as a program: the whole stage at a quarter size or full size, drawn from
// the stage file with its penguins, and the goal line marked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bot_fixture.h"
#include "png_reader.h"

namespace {

int run_preview(const std::string& arguments) {
    const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                                std::string(NORUPORAN_PREVIEW_PATH) + " " + arguments;
    return std::system(command.c_str());
}

// The red of the goal mark, with some room for the shrinking average.
bool reddish(const PngFile& png, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * png.width + x) * 3;
    return png.rgb[at] > 200 && png.rgb[at + 1] < 90 && png.rgb[at + 2] < 90;
}

TEST(StagePreview, DrawsTheWholeStageWithTheGoalMarkedAtBothSizes) {
    FixtureStage stage;
    stage.pit_columns = {100, 101};
    const std::filesystem::path folder = make_fixture_folder(stage);
    // The run folder's pictures, with the fixture's own stage file.
    for (const char* part : {"picture", "sound"}) {
        std::filesystem::create_directory_symlink(std::string(NORUPORAN_RUN_FOLDER) + "/" + part,
                                                  folder / part);
    }
    const std::string small = (folder / "small.png").string();
    const std::string full = (folder / "full.png").string();
    ASSERT_EQ(run_preview("--dir " + folder.string() + " 1=" + small), 0);
    ASSERT_EQ(run_preview("--dir " + folder.string() + " --full 1=" + full), 0);

    PngFile png;
    std::string error;
    ASSERT_TRUE(read_png(full, png, error)) << error;
    ASSERT_EQ(png.width, 12800);
    ASSERT_EQ(png.height, 480);
    EXPECT_TRUE(reddish(png, 12480, 240));
    // The ground of row 12 is drawn except over the pit, where the background shows.
    const auto pixel = [&](int x, int y) {
        const std::size_t at = (static_cast<std::size_t>(y) * png.width + x) * 3;
        return std::to_string(png.rgb[at]) + "," + std::to_string(png.rgb[at + 1]) + "," +
               std::to_string(png.rgb[at + 2]);
    };
    EXPECT_EQ(pixel(32 * 90 + 16, 420), pixel(32 * 110 + 16, 420));
    EXPECT_NE(pixel(32 * 100 + 16, 420), pixel(32 * 90 + 16, 420));

    ASSERT_TRUE(read_png(small, png, error)) << error;
    EXPECT_EQ(png.width, 3200);
    EXPECT_EQ(png.height, 120);
    EXPECT_TRUE(reddish(png, 12480 / 4, 60));
    std::filesystem::remove_all(folder);
}

TEST(StagePreview, RefusesAStageOutsideOneToThree) {
    EXPECT_NE(run_preview("4=/tmp/never.png"), 0);
    EXPECT_NE(run_preview(""), 0);
}

}  // namespace
