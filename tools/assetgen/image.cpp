/*
 * Holds the pixel store that drawing works on, the palette that turns text into colours, and the
 * file reading and PNG writing around them. Stamping goes pixel by pixel through plot, so
 * wrapping, clipping and blending are decided in one place. Palette::load fills two maps from one
 * file; colour looks up the name map, while the key map serves the reading of sprite grids.
 * Failures to open a file or understand a colour are thrown as exceptions.
 */
#include "image.h"

#include <png.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace assetgen {

// Widening w first makes the product a size_t, so a big canvas does not overflow int.
Image::Image(int w, int h, Rgba fill)
    : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}

void Image::plot(int x, int y, Rgba colour) {
    if (wrap_x) {
        // The remainder keeps the sign of x: at width 10, -3 stays -3 and needs the width added to
        // become 7.
        x %= width;
        if (x < 0) {
            x += width;
        }
    }
    if (x < 0 || y < 0 || x >= width || y >= height || colour.a == 0) {
        return;
    }
    // Tested after wrapping, so the clip rectangle is compared with the column really painted.
    if (clip_w > 0 && (x < clip_x || y < clip_y || x >= clip_x + clip_w || y >= clip_y + clip_h)) {
        return;
    }
    Rgba& dst = at(x, y);
    // A fully transparent destination has no colour worth mixing, so it takes the new colour with
    // its alpha as it is.
    if (colour.a == 255 || dst.a == 0) {
        dst = colour;
        return;
    }
    // Source-over in integers so that the result never depends on float rounding.
    int sa = colour.a;
    // Half-strength paint (sa 128) over an opaque pixel gives da 127 and out_a 255; a channel of
    // 200 over 100 becomes 38300 / 255 = 150. out_a cannot be 0 here, because sa is at least 1.
    int da = dst.a * (255 - sa) / 255;
    int out_a = sa + da;
    auto mix = [&](int s, int d) { return static_cast<uint8_t>((s * sa + d * da) / out_a); };
    dst = {mix(colour.r, dst.r), mix(colour.g, dst.g), mix(colour.b, dst.b),
           static_cast<uint8_t>(out_a)};
}

// x and y place the sprite's top left corner. Partly transparent pixels are blended by plot, and a
// scale below 1 draws nothing.
void Image::stamp(const Image& sprite, int x, int y, int scale) {
    for (int sy = 0; sy < sprite.height; ++sy) {
        for (int sx = 0; sx < sprite.width; ++sx) {
            Rgba c = sprite.at(sx, sy);
            if (c.a == 0) {
                continue;
            }
            for (int dy = 0; dy < scale; ++dy) {
                for (int dx = 0; dx < scale; ++dx) {
                    plot(x + sx * scale + dx, y + sy * scale + dy, c);
                }
            }
        }
    }
}

namespace {

int hex_value(const std::string& text, size_t pos) {
    return std::stoi(text.substr(pos, 2), nullptr, 16);
}

Rgba parse_hex(const std::string& hex) {
    if (hex.size() != 6 && hex.size() != 8) {
        throw std::runtime_error("bad colour '" + hex + "'");
    }
    Rgba c;
    c.r = static_cast<uint8_t>(hex_value(hex, 0));
    c.g = static_cast<uint8_t>(hex_value(hex, 2));
    c.b = static_cast<uint8_t>(hex_value(hex, 4));
    c.a = hex.size() == 8 ? static_cast<uint8_t>(hex_value(hex, 6)) : 255;
    return c;
}

}  // namespace

void Palette::load(const std::string& path) {
    std::istringstream lines(read_file(path));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        std::string key, hex, name;
        if (!(fields >> key >> hex >> name) || key.size() != 1) {
            throw std::runtime_error(path + ": bad palette line '" + line + "'");
        }
        // "none" has alpha 0, which plot and stamp skip, so such sprite cells let the background
        // show.
        Rgba c = hex == "none" ? Rgba{} : parse_hex(hex);
        // A later line with the same key or name replaces the earlier entry.
        by_key[key[0]] = c;
        by_name[name] = c;
    }
}

Rgba Palette::colour(const std::string& text) const {
    if (!text.empty() && text[0] == '#') {
        return parse_hex(text.substr(1));
    }
    auto found = by_name.find(text);
    if (found == by_name.end()) {
        throw std::runtime_error("unknown colour '" + text + "'");
    }
    return found->second;
}

void write_png(const Image& image, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, so this must be set before the calls below;
    // the branch releases the structs and the file before throwing.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        throw std::runtime_error("libpng failed on " + path);
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        // Rgba is four bytes in r, g, b, a order, which is the row layout announced in the header,
        // so no conversion buffer is needed.
        png_write_row(png, reinterpret_cast<png_const_bytep>(
                               &image.pixels[static_cast<size_t>(y) * image.width]));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

std::string read_file(const std::string& path) {
    // Binary mode keeps a CR before LF; read_grid strips it and split_words treats it as a blank.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace assetgen
