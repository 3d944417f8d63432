// Pictures, lines, colours and the draw state on the page's 640 x 480 canvas. Tints are
// applied to the picture's bytes with the desktop's integer arithmetic, never by the
// canvas, so both draw the same colours.
#include <emscripten.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/common/data_folder.h"
#include "platform/common/picture_placement.h"
#include "platform/common/png_io.h"
#include "platform/common/screen_area.h"
#include "platform/platform.h"
#include "platform/web/canvas_picture.h"
#include "platform/web/web_backend.h"

using web_backend::state;

// clang-format off
EM_JS(int, js_add_picture, (const std::uint8_t* rgba, int width, int height), {
    return Module.nrp.addPicture(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
// subarray is a view into the program's memory, not a copy, and here it covers tint_scratch, which
// the next new tint overwrites.
EM_JS(void, js_replace_picture, (int id, const std::uint8_t* rgba, int width, int height), {
    Module.nrp.replacePicture(id, HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
EM_JS(void, js_draw_at, (int id, int x, int y, int alpha), {
    var context = Module.nrp.context;
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.globalAlpha = alpha / 255;
    context.drawImage(Module.nrp.pictures[id], x, y);
});
// Canvas transforms act on the picture in reverse order of the calls: it is mirrored inside its
// own box, shifted so the centre is the origin, turned by angle in radians, then moved into place.
EM_JS(void, js_draw_turned, (int id, double start_x, double start_y, double extent_x,
                             double extent_y, double centre_x, double centre_y, double angle,
                             int flip_x, int flip_y, int alpha), {
    var context = Module.nrp.context;
    var picture = Module.nrp.pictures[id];
    context.setTransform(1, 0, 0, 1, start_x + centre_x, start_y + centre_y);
    context.rotate(angle);
    context.translate(-centre_x, -centre_y);
    if (flip_x) {
        // Together these map x to extent_x - x, so the picture stays within 0 to extent_x. With
        // the two calls swapped it would land left of its box.
        context.translate(extent_x, 0);
        context.scale(-1, 1);
    }
    if (flip_y) {
        context.translate(0, extent_y);
        context.scale(1, -1);
    }
    context.globalAlpha = alpha / 255;
    context.drawImage(picture, 0, 0, picture.width, picture.height, 0, 0, extent_x, extent_y);
    context.setTransform(1, 0, 0, 1, 0, 0);
});
// Sets the colour, alpha and transform that the following js_fill_pixel calls rely on; those set
// nothing themselves.
EM_JS(void, js_fill_colour, (int red, int green, int blue, int alpha), {
    var context = Module.nrp.context;
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.globalAlpha = alpha / 255;
    context.fillStyle = 'rgb(' + red + ',' + green + ',' + blue + ')';
});
EM_JS(void, js_fill_pixel, (int x, int y), {
    Module.nrp.context.fillRect(x, y, 1, 1);
});
// Alpha goes back to 1 first, as a value left by an earlier draw would let the old frame show
// through the black.
EM_JS(void, js_clear, (int width, int height), {
    var context = Module.nrp.context;
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.globalAlpha = 1;
    context.fillStyle = '#000';
    context.fillRect(0, 0, width, height);
});
EM_JS(void, js_offer_screenshot, (int x, int y, int width, int height), {
    Module.nrp.offerScreenshot(x, y, width, height);
});
// clang-format on

namespace {

// Tinted copies kept per picture; a fade that walks through many tints reuses the oldest.
constexpr int kTintedCopies = 4;

// One recoloured canvas. Its id outlives the tint: when the slot is reused, the same canvas gets
// new bytes.
struct TintedCopy {
    int tint = -1;  // r << 16 | g << 8 | b, -1 while unused
    int id = -1;
};

struct Picture {
    std::vector<std::uint8_t> rgba;  // as loaded, for making tinted copies
    int width = 0;
    int height = 0;
    int id = -1;  // the untinted canvas
    TintedCopy tinted[kTintedCopies];
    // Slot the next new tint goes into, walking round the array. The slot filled longest ago is
    // replaced, even if it was drawn a moment ago.
    int next_copy = 0;
};

// A picture's handle is its index here, so entries must not be removed or reordered.
std::vector<Picture> pictures;
std::vector<std::uint8_t> tint_scratch;

// The canvas of the picture under the current tint, made when first needed.
int canvas_of(Picture& picture) {
    const int* tint = state().tint;
    // Full white changes nothing, so the loaded canvas serves and no slot is used up.
    if (tint[0] == 255 && tint[1] == 255 && tint[2] == 255) {
        return picture.id;
    }
    // With channels of 0 to 255 each tint has its own key, and none equals the unused -1: 255,
    // 128, 0 gives 0xFF8000.
    const int key = tint[0] << 16 | tint[1] << 8 | tint[2];
    for (const TintedCopy& copy : picture.tinted) {
        if (copy.tint == key) {
            return copy.id;
        }
    }
    tint_scratch.resize(picture.rgba.size());
    for (size_t i = 0; i < picture.rgba.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) {
            tint_scratch[i + c] =
                static_cast<std::uint8_t>(draw_state::tinted(picture.rgba[i + c], tint[c]));
        }
        // Alpha is copied as it is; a tint changes colour, not transparency.
        tint_scratch[i + 3] = picture.rgba[i + 3];
    }
    TintedCopy& copy = picture.tinted[picture.next_copy];
    picture.next_copy = (picture.next_copy + 1) % kTintedCopies;
    if (copy.id == -1) {
        copy.id = js_add_picture(tint_scratch.data(), picture.width, picture.height);
    } else {
        js_replace_picture(copy.id, tint_scratch.data(), picture.width, picture.height);
    }
    copy.tint = key;
    return copy.id;
}

// Gives null for a handle outside the list, including the -1 of a failed load. The pointer holds
// only until the next LoadImageFile, whose push_back may move the pictures.
Picture* picture_of(int handle) {
    if (handle < 0 || handle >= static_cast<int>(pictures.size())) {
        return nullptr;
    }
    return &pictures[static_cast<size_t>(handle)];
}

}  // namespace

namespace canvas_picture {

// The result is a canvas id, not a handle for DrawImageAt. The bytes are not kept here, so draw_at
// applies the current alpha but no tint.
int add(const std::uint8_t* rgba, int width, int height) {
    return js_add_picture(rgba, width, height);
}

void draw_at(int id, int x, int y) {
    js_draw_at(id, x, y, web_backend::draw_alpha());
}

}  // namespace canvas_picture

int LoadImageFile(const char* path) {
    if (!state().started || path == nullptr) {
        return -1;
    }
    char joined[kDataPathSize];
    const char* found = DataFilePath(path, joined, sizeof joined);
    Picture picture;
    if (found == nullptr || !png_io::read_rgba(found, png_io::PictureLimits{}, picture.rgba,
                                               picture.width, picture.height)) {
        return -1;
    }
    // The canvas is made before the move below, which hands the bytes over to the list.
    picture.id = js_add_picture(picture.rgba.data(), picture.width, picture.height);
    pictures.push_back(std::move(picture));
    return static_cast<int>(pictures.size()) - 1;
}

void DrawImageAt(int x, int y, int image) {
    Picture* found = picture_of(image);
    if (found == nullptr) {
        return;
    }
    js_draw_at(canvas_of(*found), x, y, web_backend::draw_alpha());
}

void DrawImagePivotXY(int x, int y, int px, int py, double scale_x, double scale_y, double angle,
                      int image) {
    Picture* found = picture_of(image);
    // A zero scale leaves nothing to draw.
    if (found == nullptr || scale_x == 0.0 || scale_y == 0.0) {
        return;
    }
    const picture_placement::Placement placed =
        picture_placement::place(x, y, px, py, found->width, found->height, scale_x, scale_y);
    const double start_x = placed.across.start;
    const double start_y = placed.down.start;
    const int id = canvas_of(*found);
    // The comparisons are exact on purpose: a start of 10.5 or the slightest turn has to take the
    // general path, because the cast to int would drop the fraction.
    if (angle == 0.0 && scale_x == 1.0 && scale_y == 1.0 && start_x == std::floor(start_x) &&
        start_y == std::floor(start_y)) {
        // Upright and unscaled on whole pixels: a plain copy, as the desktop's.
        js_draw_at(id, static_cast<int>(start_x), static_cast<int>(start_y),
                   web_backend::draw_alpha());
        return;
    }
    js_draw_turned(id, start_x, start_y, placed.across.extent, placed.down.extent,
                   placed.across.centre, placed.down.centre, angle, placed.flip_x ? 1 : 0,
                   placed.flip_y ? 1 : 0, web_backend::draw_alpha());
}

void DrawSegment(int x1, int y1, int x2, int y2, Color color) {
    if (!state().started) {
        return;
    }
    const int* tint = state().tint;
    // The colour is 0xRRGGBB and bits above those are masked off; opacity comes from the draw
    // state. Set once, it serves the whole line.
    js_fill_colour(draw_state::tinted(static_cast<int>(color >> 16 & 0xFF), tint[0]),
                   draw_state::tinted(static_cast<int>(color >> 8 & 0xFF), tint[1]),
                   draw_state::tinted(static_cast<int>(color & 0xFF), tint[2]),
                   web_backend::draw_alpha());
    // Bresenham's line with both ends drawn, pixel by pixel: a stroked canvas path would be
    // smoothed.
    const int dx = std::abs(x2 - x1);
    // dy is kept negative so that one error term serves both axes. From 0,0 to 3,1 the error
    // starts at 3 - 1 = 2 and the pixels are 0,0 then 1,0 then 2,1 and 3,1.
    const int dy = -std::abs(y2 - y1);
    const int step_x = x1 < x2 ? 1 : -1;
    const int step_y = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        js_fill_pixel(x1, y1);
        // Tested after drawing, so a segment whose ends coincide still gives one pixel.
        if (x1 == x2 && y1 == y2) {
            break;
        }
        // Taken once before either step: both tests must see the same error, and when both pass
        // the line moves diagonally.
        const int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x1 += step_x;
        }
        if (doubled <= dx) {
            error += dx;
            y1 += step_y;
        }
    }
}

void ClearTarget() {
    if (state().started) {
        js_clear(kScreenWidth, kScreenHeight);
    }
}

namespace {

// The pass in which the screenshot key last saved, so holding it offers one download.
long long presented_passes = 0;
// Starts at -2 because -1 would make a save in pass 0 look like a held key.
long long last_screenshot_pass = -2;

}  // namespace

void web_backend::count_presented_pass() {
    ++presented_passes;
}

void SaveScreenPng(int x1, int y1, int x2, int y2, const char* path) {
    if (!state().started || path == nullptr) {
        return;
    }
    // A call in the pass right after the last one counts as the same press. The pass is noted even
    // when nothing is offered, so calls in passes 10, 11 and 12 give one download, and one in pass
    // 14 gives another.
    const bool held_since_last_pass = last_screenshot_pass + 1 == presented_passes;
    last_screenshot_pass = presented_passes;
    if (held_since_last_pass) {
        return;
    }
    ScreenArea area;
    // Nothing is offered when clip_to_screen returns false. The path is only checked for null and
    // is not passed to the page.
    if (clip_to_screen(x1, y1, x2, y2, area)) {
        js_offer_screenshot(area.x, area.y, area.width, area.height);
    }
}
