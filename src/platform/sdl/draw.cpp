// Pictures, lines, colours and the draw state (blend and tint), on the SDL renderer.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/common/data_folder.h"
#include "platform/common/picture_placement.h"
#include "platform/common/png_io.h"
#include "platform/common/screen_area.h"
#include "platform/platform.h"
#include "platform/platform_headless.h"
#include "platform/platform_window.h"
#include "platform/sdl/asset_prefetch.h"
#include "platform/sdl/backend.h"

using backend::Backend;
using backend::state;

namespace {

struct Image {
    SDL_Texture* texture;  // RGBA, always blended
    int width;
    int height;
    // For a picture without a translucent pixel, a copy in the draw area's own pixel format
    // drawn without blending: upright at full opacity it gives the same pixels as the
    // blended one, and the software renderer copies it row by row instead of blending every
    // pixel. Null for pictures with translucent pixels.
    SDL_Texture* opaque_texture;
    // The opaque copy's pixels (ARGB8888), for tinted draws; empty without an opaque copy.
    std::vector<Uint32> opaque_pixels;
};

// Where tinted draws of opaque pictures are made: SDL's software renderer modulates colour
// one pixel at a time through its general blitter, several times slower than a plain copy,
// and a fade tints the whole screen every pass. The pixels are tinted here by table, with
// the same arithmetic, into this screen-sized texture, which is then copied plainly.
SDL_Texture* tint_scratch = nullptr;

// Handles are indexes into this table; it only grows during start-up.
std::vector<Image> images;

const Image* image_of(int handle) {
    if (handle < 0 || handle >= static_cast<int>(images.size())) {
        return nullptr;
    }
    return &images[static_cast<size_t>(handle)];
}

// Picks the texture to draw with and applies tint and blend to it. Turned copies and
// translucent draws keep the blended picture: the corners a turn leaves empty must stay
// undrawn, and the blend's rounding stays exactly what it always was.
SDL_Texture* prepare(const Image& image, bool upright) {
    const Backend& b = state();
    const Uint8 alpha = backend::draw_alpha();
    SDL_Texture* texture = upright && alpha == 255 && image.opaque_texture != nullptr
                               ? image.opaque_texture
                               : image.texture;
    SDL_SetTextureColorMod(texture, static_cast<Uint8>(b.tint[0]), static_cast<Uint8>(b.tint[1]),
                           static_cast<Uint8>(b.tint[2]));
    SDL_SetTextureAlphaMod(texture, alpha);
    return texture;
}

// Whether a drawn rectangle lies wholly off the draw area, so the renderer need not be
// called at all (most blocks of a stage and most background copies in every pass). One
// pixel of margin on each side keeps SDL's own rounding of the edges out of the question.
bool off_screen(float left, float top, float width, float height) {
    return left >= kScreenWidth + 1.0f || top >= kScreenHeight + 1.0f || left + width <= -1.0f ||
           top + height <= -1.0f;
}

// Adds the unblended copy of an opaque picture from its ARGB8888 pixels (like the back
// buffer), keeping them; nothing when there are none (a translucent picture) or the texture
// cannot be made.
void add_opaque_copy(Image& image, std::vector<Uint32>&& argb) {
    if (argb.empty()) {
        return;
    }
    SDL_Texture* texture = SDL_CreateTexture(state().renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (texture == nullptr) {
        return;
    }
    SDL_UpdateTexture(texture, nullptr, argb.data(), image.width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    image.opaque_texture = texture;
    image.opaque_pixels = std::move(argb);
    if (tint_scratch == nullptr) {
        tint_scratch = SDL_CreateTexture(state().renderer, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
        if (tint_scratch != nullptr) {
            SDL_SetTextureBlendMode(tint_scratch, SDL_BLENDMODE_NONE);
        }
    }
}

// Draws an opaque picture upright and unscaled at full opacity under a tint other than
// white, through tint_scratch; false when that cannot be done and SDL must draw it.
bool draw_tinted_opaque(const Image& image, int x, int y) {
    const Backend& b = state();
    if (image.opaque_pixels.empty() || tint_scratch == nullptr || backend::draw_alpha() != 255 ||
        (b.tint[0] == 255 && b.tint[1] == 255 && b.tint[2] == 255)) {
        return false;
    }
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = std::min(x + image.width, kScreenWidth);
    const int bottom = std::min(y + image.height, kScreenHeight);
    if (right <= left || bottom <= top) {
        return true;  // nothing of it on the screen
    }
    Uint8 scaled[3][256];
    for (int channel = 0; channel < 3; ++channel) {
        for (int value = 0; value < 256; ++value) {
            scaled[channel][value] = backend::tinted(value, b.tint[channel]);
        }
    }
    const SDL_Rect area{0, 0, right - left, bottom - top};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(tint_scratch, &area, &pixels, &pitch) != 0) {
        return false;
    }
    for (int row = 0; row < area.h; ++row) {
        const Uint32* from = image.opaque_pixels.data() +
                             static_cast<size_t>(top - y + row) * static_cast<size_t>(image.width) +
                             static_cast<size_t>(left - x);
        Uint32* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + row * pitch);
        for (int column = 0; column < area.w; ++column) {
            const Uint32 pixel = from[column];
            to[column] = 0xFF000000u | Uint32{scaled[0][pixel >> 16 & 0xFF]} << 16 |
                         Uint32{scaled[1][pixel >> 8 & 0xFF]} << 8 |
                         Uint32{scaled[2][pixel & 0xFF]};
        }
    }
    SDL_UnlockTexture(tint_scratch);
    const SDL_Rect target{left, top, area.w, area.h};
    SDL_RenderCopy(b.renderer, tint_scratch, &area, &target);
    return true;
}

// How far any point of a drawn rectangle can lie from its turning centre, whatever the
// angle: the distance to the farthest corner.
float reach(const SDL_FRect& target, const SDL_FPoint& centre) {
    const float dx = std::max(centre.x, target.w - centre.x);
    const float dy = std::max(centre.y, target.h - centre.y);
    return std::sqrt(dx * dx + dy * dy) + 1.0f;
}

}  // namespace

namespace backend {

void stop_images() {
    asset_prefetch::stop();
    for (Image& image : images) {
        SDL_DestroyTexture(image.texture);
        if (image.opaque_texture != nullptr) {
            SDL_DestroyTexture(image.opaque_texture);
        }
    }
    images.clear();
    if (tint_scratch != nullptr) {
        SDL_DestroyTexture(tint_scratch);
        tint_scratch = nullptr;
    }
}

}  // namespace backend

int LoadImageFile(const char* path) {
    Backend& b = state();
    if (b.renderer == nullptr || path == nullptr) {
        return -1;
    }
    char joined[kDataPathSize];
    const char* found = DataFilePath(path, joined, sizeof joined);
    if (found == nullptr) {
        return -1;
    }
    // A picture the renderer could not hold as one texture fails before it is decoded.
    png_io::PictureLimits limits;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(b.renderer, &info) == 0) {
        if (info.max_texture_width > 0 && info.max_texture_width < limits.max_width) {
            limits.max_width = info.max_texture_width;
        }
        if (info.max_texture_height > 0 && info.max_texture_height < limits.max_height) {
            limits.max_height = info.max_texture_height;
        }
    }
    asset_prefetch::Picture picture;
    if (asset_prefetch::take_picture(found, picture)) {
        // Read ahead under the default limits, before the renderer's were known.
        picture.decoded = picture.decoded && picture.width <= limits.max_width &&
                          picture.height <= limits.max_height;
    } else {
        picture.decoded =
            png_io::read_rgba(found, limits, picture.rgba, picture.width, picture.height);
        if (picture.decoded) {
            asset_prefetch::opaque_argb(picture.rgba, picture.opaque);
        }
    }
    if (!picture.decoded) {
        return -1;
    }
    const std::vector<std::uint8_t>& rgba = picture.rgba;
    const int width = picture.width;
    const int height = picture.height;
    SDL_Texture* texture = SDL_CreateTexture(b.renderer, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STATIC, width, height);
    if (texture == nullptr) {
        return -1;
    }
    SDL_UpdateTexture(texture, nullptr, rgba.data(), width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    images.push_back(Image{texture, width, height, nullptr, {}});
    add_opaque_copy(images.back(), std::move(picture.opaque));
    return static_cast<int>(images.size()) - 1;
}

void DrawImageAt(int x, int y, int image) {
    const Image* found = image_of(image);
    if (found == nullptr ||
        off_screen(static_cast<float>(x), static_cast<float>(y), static_cast<float>(found->width),
                   static_cast<float>(found->height))) {
        return;
    }
    if (draw_tinted_opaque(*found, x, y)) {
        return;
    }
    SDL_Texture* texture = prepare(*found, true);
    const SDL_Rect target{x, y, found->width, found->height};
    SDL_RenderCopy(state().renderer, texture, nullptr, &target);
}

void DrawImagePivotXY(int x, int y, int px, int py, double scale_x, double scale_y, double angle,
                      int image) {
    const Image* found = image_of(image);
    if (found == nullptr || scale_x == 0.0 || scale_y == 0.0) {
        return;
    }
    const picture_placement::Placement placed =
        picture_placement::place(x, y, px, py, found->width, found->height, scale_x, scale_y);
    const SDL_FRect target{placed.across.start, placed.down.start, placed.across.extent,
                           placed.down.extent};
    const SDL_FPoint centre{placed.across.centre, placed.down.centre};
    if (angle == 0.0 ? off_screen(target.x, target.y, target.w, target.h)
                     : off_screen(x - reach(target, centre), y - reach(target, centre),
                                  2 * reach(target, centre), 2 * reach(target, centre))) {
        return;
    }
    SDL_Texture* texture = prepare(*found, angle == 0.0);
    int flip = SDL_FLIP_NONE;
    if (placed.flip_x) {
        flip |= SDL_FLIP_HORIZONTAL;
    }
    if (placed.flip_y) {
        flip |= SDL_FLIP_VERTICAL;
    }
    // SDL turns clockwise on the screen for a positive angle, in degrees.
    const double degrees = angle * (180.0 / M_PI);
    SDL_RenderCopyExF(state().renderer, texture, nullptr, &target, degrees, &centre,
                      static_cast<SDL_RendererFlip>(flip));
}

void DrawSegment(int x1, int y1, int x2, int y2, Color color) {
    Backend& b = state();
    if (b.renderer == nullptr) {
        return;
    }
    const int red = static_cast<int>(color >> 16 & 0xFF);
    const int green = static_cast<int>(color >> 8 & 0xFF);
    const int blue = static_cast<int>(color & 0xFF);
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
    ScreenArea area;
    if (!clip_to_screen(x1, y1, x2, y2, area)) {
        return;
    }
    // Made once: the screenshot may be written in every pass while its key is held.
    static std::vector<std::uint8_t> pixels(static_cast<size_t>(kScreenWidth) * kScreenHeight * 3);
    if (backend::read_rgb(area, pixels.data())) {
        png_io::write_rgb(path, pixels.data(), area.width, area.height);
    }
}
