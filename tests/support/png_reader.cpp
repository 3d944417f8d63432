/*
 * Decodes a PNG through libpng into a PngFile, taking the header fields from any readable file but
 * the pixels only from 8-bit RGB ones.
 */
#include "png_reader.h"

#include <png.h>

#include <cstdio>

bool read_png(const std::string& path, PngFile& png, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = "cannot open " + path;
        return false;
    }
    png_structp reader = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(reader);
    // libpng reports an error by jumping back here, so a failure in the calls below ends in this
    // branch. The header fields may already be filled in by then.
    if (setjmp(png_jmpbuf(reader))) {
        png_destroy_read_struct(&reader, &info, nullptr);
        std::fclose(file);
        error = "not a readable PNG: " + path;
        return false;
    }
    png_init_io(reader, file);
    png_read_info(reader, info);
    png.width = static_cast<int>(png_get_image_width(reader, info));
    png.height = static_cast<int>(png_get_image_height(reader, info));
    png.bit_depth = png_get_bit_depth(reader, info);
    png.color_type = png_get_color_type(reader, info);
    png.interlace = png_get_interlace_type(reader, info);
    png.rgb.clear();
    // Other formats still return true, with rgb left empty, so a caller checks color_type and
    // bit_depth before reading pixels.
    if (png.color_type == PNG_COLOR_TYPE_RGB && png.bit_depth == 8) {
        png_set_interlace_handling(reader);
        png_read_update_info(reader, info);
        png.rgb.resize(static_cast<std::size_t>(png.width) * png.height * 3);
        std::vector<png_bytep> rows(static_cast<std::size_t>(png.height));
        for (int y = 0; y < png.height; ++y) {
            // Each row pointer aims into the one packed buffer: at width 640, row 2 starts at byte
            // 3840.
            rows[static_cast<std::size_t>(y)] =
                png.rgb.data() + static_cast<std::size_t>(y) * png.width * 3;
        }
        png_read_image(reader, rows.data());
        png_read_end(reader, nullptr);
    }
    png_destroy_read_struct(&reader, &info, nullptr);
    std::fclose(file);
    return true;
}
