// Pictures, lines, colours and the draw state (blend and tint), on the SDL renderer.
#include <SDL.h>

#include <cmath>
#include <vector>

#include "app/platform.h"
#include "app/platform_headless.h"
#include "app/platform_sdl/backend.h"
#include "app/platform_sdl/png_io.h"
#include "launch/data_folder.h"

using backend::Backend;
using backend::state;

namespace {

// The table owns each texture: LoadImageFile adds it and stop_images destroys it. Width and height
// are the picture's size in pixels, used for placement when drawing.
struct Image {
    SDL_Texture* texture;
    int width;
    int height;
};

// Handles are indexes into this table; it only grows during start-up.
std::vector<Image> images;

int clamp_channel(int value) {
    return value < 0 ? 0 : (value > 255 ? 255 : value);
}

// A handle outside the table, such as the -1 of a failed load, gives null, which the draw calls
// take as nothing to draw. The pointer holds only until images grows or is cleared, so look it up
// again for each call.
const Image* image_of(int handle) {
    if (handle < 0 || handle >= static_cast<int>(images.size())) {
        return nullptr;
    }
    return &images[static_cast<size_t>(handle)];
}

// Applies tint and blend to the texture before it is drawn.
void prepare(SDL_Texture* texture) {
    const Backend& b = state();
    // These settings stay on the texture, so they are set before each draw; without that, a
    // picture would keep the tint of its last draw. SetTint clamps to 0..255, so the casts cut
    // nothing off what it stores.
    SDL_SetTextureColorMod(texture, static_cast<Uint8>(b.tint[0]), static_cast<Uint8>(b.tint[1]),
                           static_cast<Uint8>(b.tint[2]));
    SDL_SetTextureAlphaMod(texture, backend::draw_alpha());
}

// Where the image's top-left corner lies before turning, and the turning centre within the
// drawn rectangle, along one axis: pixel p of the image lands at anchor + scale * (p - pivot).
// A negative scale mirrors the image, which SDL does with a flip inside the rectangle.
void axis_placement(int anchor, int pivot, int size, double scale, float& start, float& extent,
                    float& centre) {
    const double magnitude = std::fabs(scale);
    // When mirrored, the pivot is measured from the far edge. With anchor 100, pivot 3, size 10
    // and scale -2, the offset is 2 * 7 = 14, so the rectangle runs from 86 to 106; pixel 0 lands
    // on 106, which is 100 - 2 * (0 - 3).
    const double centre_offset = scale >= 0.0 ? magnitude * pivot : magnitude * (size - pivot);
    extent = static_cast<float>(magnitude * size);
    centre = static_cast<float>(centre_offset);
    start = static_cast<float>(anchor - centre_offset);
}

}  // namespace

namespace backend {

// Call this while the renderer still exists, since SDL frees a renderer's textures along with it.
// Handles given out earlier mean nothing afterwards, as numbering starts again at 0.
void stop_images() {
    for (Image& image : images) {
        SDL_DestroyTexture(image.texture);
    }
    images.clear();
}

}  // namespace backend

Color MakeColor(int r, int g, int b) {
    // Packs the channels as 0xRRGGBB, the layout DrawSegment takes apart again: 255, 128, 0 gives
    // 0xFF8000, and 300 counts as 255.
    return static_cast<Color>(clamp_channel(r)) << 16 | static_cast<Color>(clamp_channel(g)) << 8 |
           static_cast<Color>(clamp_channel(b));
}

void SetBlend(int mode, int value) {
    Backend& b = state();
    if (mode == 1) {
        b.blend_mode = 1;
        b.blend_value = clamp_channel(value);
    } else {
        // Any mode but 1 turns blending off and ignores value, storing 255 in its place.
        b.blend_mode = 0;
        b.blend_value = 255;
    }
}

void SetTint(int r, int g, int b) {
    Backend& state_now = state();
    state_now.tint[0] = clamp_channel(r);
    state_now.tint[1] = clamp_channel(g);
    state_now.tint[2] = clamp_channel(b);
}

int LoadImageFile(const char* path) {
    Backend& b = state();
    if (b.renderer == nullptr || path == nullptr) {
        return -1;
    }
    char joined[kDataPathSize];
    const char* found = DataFilePath(path, joined, sizeof joined);
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
    // The null test comes first, so the reader never gets a null path. Failures up to here and
    // below return before the table grows, so they use up no handle.
    if (found == nullptr || !png_io::read_rgba(found, rgba, width, height)) {
        return -1;
    }
    // RGBA32 means the bytes R, G, B, A in memory order on any processor, which is how the PNG
    // reader delivers them.
    SDL_Texture* texture = SDL_CreateTexture(b.renderer, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STATIC, width, height);
    if (texture == nullptr) {
        return -1;
    }
    SDL_UpdateTexture(texture, nullptr, rgba.data(), width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    images.push_back(Image{texture, width, height});
    return static_cast<int>(images.size()) - 1;
}

void DrawImageAt(int x, int y, int image) {
    const Image* found = image_of(image);
    if (found == nullptr) {
        return;
    }
    prepare(found->texture);
    const SDL_Rect target{x, y, found->width, found->height};
    SDL_RenderCopy(state().renderer, found->texture, nullptr, &target);
}

void DrawImagePivotXY(int x, int y, int px, int py, double scale_x, double scale_y, double angle,
                      int image) {
    const Image* found = image_of(image);
    // A zero scale leaves a rectangle without width or height, so there is nothing to draw.
    if (found == nullptr || scale_x == 0.0 || scale_y == 0.0) {
        return;
    }
    prepare(found->texture);
    SDL_FRect target;
    SDL_FPoint centre;
    axis_placement(x, px, found->width, scale_x, target.x, target.w, centre.x);
    axis_placement(y, py, found->height, scale_y, target.y, target.h, centre.y);
    int flip = SDL_FLIP_NONE;
    if (scale_x < 0.0) {
        flip |= SDL_FLIP_HORIZONTAL;
    }
    if (scale_y < 0.0) {
        flip |= SDL_FLIP_VERTICAL;
    }
    // SDL turns clockwise on the screen for a positive angle, in degrees.
    const double degrees = angle * (180.0 / M_PI);
    // SDL turns about centre, counted from the target's top-left corner. axis_placement puts that
    // point on (x, y), so the pivot pixel stays there at every angle and scale.
    SDL_RenderCopyExF(state().renderer, found->texture, nullptr, &target, degrees, &centre,
                      static_cast<SDL_RendererFlip>(flip));
}

void DrawImagePivot(int x, int y, int px, int py, double scale, double angle, int image) {
    DrawImagePivotXY(x, y, px, py, scale, scale, angle, image);
}

void DrawSegment(int x1, int y1, int x2, int y2, Color color) {
    Backend& b = state();
    if (b.renderer == nullptr) {
        return;
    }
    const int red = static_cast<int>(color >> 16 & 0xFF);
    const int green = static_cast<int>(color >> 8 & 0xFF);
    const int blue = static_cast<int>(color & 0xFF);
    // A line has no texture for prepare to act on, so blend, tint and alpha go into the renderer's
    // draw state, set anew for each line.
    SDL_SetRenderDrawBlendMode(b.renderer,
                               b.blend_mode == 1 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(b.renderer, backend::tinted(red, b.tint[0]),
                           backend::tinted(green, b.tint[1]), backend::tinted(blue, b.tint[2]),
                           backend::draw_alpha());
    SDL_RenderDrawLine(b.renderer, x1, y1, x2, y2);
}

void SaveScreenPng(int x1, int y1, int x2, int y2, const char* path) {
    Backend& b = state();
    if (b.renderer == nullptr || path == nullptr) {
        return;
    }
    if (x1 < 0) {
        x1 = 0;
    }
    if (y1 < 0) {
        y1 = 0;
    }
    if (x2 > kScreenWidth) {
        x2 = kScreenWidth;
    }
    if (y2 > kScreenHeight) {
        y2 = kScreenHeight;
    }
    // The right and bottom edges are exclusive: x from -10 to 50 is cut to 0..50, 50 pixels wide.
    // An area that is empty, reversed or wholly off the screen writes no file.
    if (x2 <= x1 || y2 <= y1) {
        return;
    }
    // Made once: the screenshot may be written in every pass while its key is held.
    static std::vector<std::uint8_t> pixels(static_cast<size_t>(kScreenWidth) * kScreenHeight * 3);
    // SDL may hold draw calls back in a batch; this hands them over before the pixels are read.
    SDL_RenderFlush(b.renderer);
    const SDL_Rect area{x1, y1, x2 - x1, y2 - y1};
    // Rows are packed at area.w * 3 bytes without padding, as write_rgb expects. The clipping
    // above keeps the area within the full-screen buffer, and a smaller area fills just its front.
    if (SDL_RenderReadPixels(b.renderer, &area, SDL_PIXELFORMAT_RGB24, pixels.data(), area.w * 3) !=
        0) {
        return;
    }
    png_io::write_rgb(path, pixels.data(), area.w, area.h);
}
