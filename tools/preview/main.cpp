// noruporan-preview: a whole stage, all 400 columns, drawn with the game's own pictures, the
// penguins at their start cells and the hero where it starts, as one PNG: 3200 x 120 (a
// quarter of the size each way), or 12800 x 480 with --full. The goal line is marked.
//
//   noruporan-preview [--dir DIR] [--full] N=FILE.png...
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "frame/frame_loop.h"
#include "game/game_state.h"
#include "launch/option_table.h"
#include "platform/common/png_io.h"
#include "platform/platform.h"
#include "platform/platform_headless.h"
#include "run/stage_start.h"
#include "screens/world_draw.h"
#include "start_folder.h"
#include "world/geometry.h"

namespace {

constexpr int kStageWidth = STAGE_WIDTH;
constexpr int kShrink = 4;

// One stage picture asked for.
struct PreviewRequest {
    // From 1 to STAGE_COUNT once parse_request has accepted the text.
    int stage = 0;
    std::string path;
};

// One screen of the stage at this scroll: the background band without its parallax (so the
// screens join), the penguins, the goal flag, the blocks, the hero, then the goal mark.
void draw_screen(const GameState& game, double scroll_x) {
    const Assets& assets = game.assets;
    ClearTarget();
    // Copies are laid in stage coordinates and then shifted by the scroll, so one cut by a
    // screen's right edge goes on at the next screen's left edge. The last copy may run past the
    // stage's end.
    for (int copy = 0; copy * kBackgroundSpacing < kStageWidth; ++copy) {
        DrawImageAt(static_cast<int>(copy * kBackgroundSpacing - scroll_x), 0,
                    assets.img_background);
    }
    for (int slot = 0; slot < PENGUIN_SLOTS; ++slot) {
        if (game.penguins.alive[slot] == 1) {
            DrawImagePivot(static_cast<int>(game.penguins.x[slot] - scroll_x),
                           static_cast<int>(game.penguins.y[slot]), 16, 16, 1.0, 0.0,
                           assets.img_penguin);
        }
    }
    draw_goal_flag(assets, scroll_x);
    draw_blocks(assets, game.tile_map, scroll_x);
    DrawImagePivot(static_cast<int>(game.play.hero_x - scroll_x),
                   static_cast<int>(game.play.hero_y), 16, 16, 1.0, 0.0, assets.img_hero);
    // Worked out for every screen, not just the one holding the goal: elsewhere the mark lands
    // outside the screen's columns, and near a join each screen shows its own part of it.
    const int goal_x = static_cast<int>(GOAL_LINE - scroll_x);
    const Color mark = MakeColor(255, 40, 40);
    // Five neighbouring columns, goal_x - 2 to goal_x + 2. They are drawn last so that no block or
    // hero covers them.
    for (int width = -2; width <= 2; ++width) {
        DrawSegment(goal_x + width, 0, goal_x + width, SCREEN_HEIGHT, mark);
    }
}

// The whole stage at full size, screen by screen.
std::vector<std::uint8_t> draw_stage(GameState& game, int stage) {
    // The same GameState serves each request, so what the stage before left is reset first. The
    // reset also takes the penguins, so it has to come before begin_stage puts them at their
    // cells.
    reset_run(game.play, game.penguins, game.effects);
    begin_stage(stage, game.tile_map, game.penguins);
    // Three bytes a pixel, rows from the top without padding: 12800 x 480 x 3 is 18432000 bytes.
    std::vector<std::uint8_t> whole(static_cast<std::size_t>(kStageWidth) * SCREEN_HEIGHT * 3);
    std::vector<std::uint8_t> screen;
    // The stage's width must be a whole number of screens. Each turn copies full screen rows, so a
    // partial last screen would write past the end of its row.
    for (int left = 0; left < kStageWidth; left += SCREEN_WIDTH) {
        draw_screen(game, left);
        // Has to be read before the next draw_screen, which clears the target.
        ReadBackBufferRgb(screen);
        for (int y = 0; y < SCREEN_HEIGHT; ++y) {
            const std::uint8_t* from = &screen[static_cast<std::size_t>(y) * SCREEN_WIDTH * 3];
            // Rows of the whole picture are kStageWidth pixels long, not SCREEN_WIDTH, so the two
            // offsets differ: row 1 of the first screen goes to byte 12800 x 3 = 38400.
            std::uint8_t* to = &whole[(static_cast<std::size_t>(y) * kStageWidth + left) * 3];
            std::copy(from, from + SCREEN_WIDTH * 3, to);
        }
    }
    return whole;
}

// Each kShrink x kShrink square of pixels becomes their average.
std::vector<std::uint8_t> shrink(const std::vector<std::uint8_t>& whole) {
    // Integer division: both sizes should be multiples of kShrink, or the columns and rows left
    // over are dropped. 12800 x 480 gives 3200 x 120.
    const int width = kStageWidth / kShrink;
    const int height = SCREEN_HEIGHT / kShrink;
    std::vector<std::uint8_t> small(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int channel = 0; channel < 3; ++channel) {
                // Each colour channel is summed by itself. Sixteen bytes add up to at most 4080,
                // too much for a byte but not for an int.
                int sum = 0;
                for (int dy = 0; dy < kShrink; ++dy) {
                    for (int dx = 0; dx < kShrink; ++dx) {
                        // For x 1, y 0, dx 2, dy 1 and channel 0 this is (12800 + 4 + 2) x 3 =
                        // 38418, the first byte of the seventh pixel in the second row.
                        const std::size_t at =
                            (static_cast<std::size_t>(y * kShrink + dy) * kStageWidth +
                             x * kShrink + dx) *
                                3 +
                            channel;
                        sum += whole[at];
                    }
                }
                // Adding half the divisor rounds to the nearest value: a sum of 23 gives 31 / 16 =
                // 1, and 24 gives 32 / 16 = 2. The largest sum gives 4088 / 16 = 255, so the cast
                // loses nothing.
                small[(static_cast<std::size_t>(y) * width + x) * 3 + channel] =
                    static_cast<std::uint8_t>((sum + kShrink * kShrink / 2) / (kShrink * kShrink));
            }
        }
    }
    return small;
}

// "N=FILE.png" with N a stage's number.
bool parse_request(const std::string& text, PreviewRequest& request) {
    const std::size_t equals = text.find('=');
    // The equals sign must be the second character, so N is a single digit and STAGE_COUNT must
    // not go above 9. A text without the sign fails the same test, as npos is not 1, and the size
    // test refuses "1=" with no file name.
    if (equals != 1 || text.size() < 3 || text[0] < '1' || text[0] > '0' + STAGE_COUNT) {
        return false;
    }
    request.stage = text[0] - '0';
    // Runs while the arguments are read, before main changes to the --dir folder, so the path is
    // settled against the folder the program was started in.
    request.path = from_start_folder(text.substr(2));
    return true;
}

// What the command line asks for.
struct PreviewOptions {
    std::string dir;
    bool full = false;
    bool show_help = false;
    // Kept in the order given; a stage asked for twice is drawn twice.
    std::vector<PreviewRequest> requests;
};

// A row without a value name takes no value. Its function returns an empty string when all is
// well, or else the text of the error.
const OptionRow<PreviewOptions> kOptions[] = {
    {"--help", nullptr, "show this help and quit",
     [](PreviewOptions& options, const std::string&) {
         options.show_help = true;
         return std::string();
     }},
    {"--dir", "DIR", "run in DIR, a run folder with the pictures and stages",
     [](PreviewOptions& options, const std::string& value) {
         options.dir = value;
         return std::string();
     }},
    {"--full", nullptr, "draw the whole stage at full size rather than shrunk",
     [](PreviewOptions& options, const std::string&) {
         options.full = true;
         return std::string();
     }},
};

// Takes the arguments that are not options. A request joins the list only when it parsed whole, so
// draw_stage never gets a stage out of range.
std::string take_request(PreviewOptions& options, const std::string& argument) {
    PreviewRequest request;
    if (!parse_request(argument, request)) {
        return "bad argument " + option_text::quoted(argument);
    }
    options.requests.push_back(request);
    return std::string();
}

const OptionTable<PreviewOptions> kTable{"noruporan-preview", kOptions, std::size(kOptions),
                                         "N=FILE.png...", take_request};

}  // namespace

// Returns 2 when no stage is asked for or the folder cannot be entered, and 1 when the platform
// does not start or a picture cannot be written.
int main(int argc, char** argv) {
    PreviewOptions options;
    const std::string error =
        read_options(kTable, std::vector<std::string>(argv + 1, argv + argc), options);
    const int answered =
        answer_command_line(kTable, error, options.show_help,
                            "Draws whole stages into pictures, N being a stage's number.");
    // A negative answer means there is nothing to report and the work goes on; any other is the
    // exit status.
    if (answered >= 0) {
        return answered;
    }
    const std::string& dir = options.dir;
    const bool full = options.full;
    const std::vector<PreviewRequest>& requests = options.requests;
    // Tested after the command line is answered, so --help works without a request.
    if (requests.empty()) {
        std::fprintf(stderr, "noruporan-preview: no stage asked for (N=FILE.png)\n");
        return 2;
    }
    // Must come before start_up, so that the pictures and stages are looked for in this folder.
    if (!dir.empty() && chdir(dir.c_str()) != 0) {
        std::fprintf(stderr, "noruporan-preview: cannot run in the folder \"%s\"\n", dir.c_str());
        return 2;
    }
    auto game = std::make_unique<GameState>();
    // The headless platform has to be chosen before start_up brings a platform up.
    PlatformUseHeadless();
    if (start_up(*game) == -1) {
        std::fprintf(stderr, "noruporan-preview: the platform did not start\n");
        return 1;
    }
    // A picture that cannot be written sets this to 1, and the remaining requests are still drawn.
    int status = 0;
    for (const PreviewRequest& request : requests) {
        const std::vector<std::uint8_t> whole = draw_stage(*game, request.stage);
        // The vector that shrink returns is a temporary, but it lives until the whole expression
        // ends, so its data stays valid throughout the write.
        const bool written =
            full ? png_io::write_rgb(request.path.c_str(), whole.data(), kStageWidth, SCREEN_HEIGHT)
                 : png_io::write_rgb(request.path.c_str(), shrink(whole).data(),
                                     kStageWidth / kShrink, SCREEN_HEIGHT / kShrink);
        if (!written) {
            std::fprintf(stderr, "noruporan-preview: cannot write %s\n", request.path.c_str());
            status = 1;
        }
    }
    PlatformStop();
    return status;
}
