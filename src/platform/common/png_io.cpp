// PNG files through libpng's simplified interface: it handles every colour type and bit
// depth on reading and writes plain 8-bit, non-interlaced files.
#include "platform/common/png_io.h"

#include <png.h>

#include <cstdio>
#include <cstring>

#include "platform/common/portable_file.h"
#include "platform/common/regular_file.h"

namespace png_io {

namespace {

// The size check in 64 bits, before any buffer exists: 32-bit products wrap.
bool fits(const png_image& image, const PictureLimits& limits) {
    const std::uint64_t width = image.width;
    const std::uint64_t height = image.height;
    if (width == 0 || height == 0) {
        return false;
    }
    if (width > static_cast<std::uint64_t>(limits.max_width) ||
        height > static_cast<std::uint64_t>(limits.max_height)) {
        return false;
    }
    return width * height * 4 <= limits.max_bytes;
}

// Every chunk must lie inside the file. libpng trusts a chunk's declared length far enough
// to reserve it or to read its way through it, so 57 bytes claiming a 2 GB text chunk cost
// a minute and gigabytes; a file whose chunks overrun its end is broken anyway. Leaves the
// file at its start.
bool chunks_lie_inside(std::FILE* file) {
    struct stat info;
    if (portable::descriptor_status(::fileno(file), &info) != 0) {
        return false;
    }
    const long long size = info.st_size;
    unsigned char signature[8];
    bool inside = std::fread(signature, 1, sizeof signature, file) == sizeof signature;
    long long at = sizeof signature;
    while (inside) {
        unsigned char head[8];
        const std::size_t got = std::fread(head, 1, sizeof head, file);
        if (got == 0) {
            break;  // the end, at a chunk boundary: whether IEND is missing is libpng's call
        }
        const std::uint32_t length = static_cast<std::uint32_t>(head[0]) << 24 |
                                     static_cast<std::uint32_t>(head[1]) << 16 |
                                     static_cast<std::uint32_t>(head[2]) << 8 | head[3];
        at += 12 + static_cast<long long>(length);
        inside = got == sizeof head && length <= 0x7FFFFFFFu && at <= size;
        if (inside && std::memcmp(head + 4, "IEND", 4) == 0) {
            break;
        }
        inside = inside && std::fseek(file, static_cast<long>(length) + 4, SEEK_CUR) == 0;
    }
    std::rewind(file);
    return inside;
}

// Opens path for writing without waiting on a pipe, and only to replace a regular file.
std::FILE* open_for_replacing(const char* path) {
    const int descriptor =
        portable::open_file(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY, 0666);
    if (descriptor < 0) {
        return nullptr;
    }
    struct stat info;
    if (portable::descriptor_status(descriptor, &info) != 0 || !S_ISREG(info.st_mode) ||
        portable::set_length(descriptor, 0) != 0) {
        ::close(descriptor);
        return nullptr;
    }
    portable::make_blocking(descriptor);
    std::FILE* file = portable::stream_of(descriptor, "wb");
    if (file == nullptr) {
        ::close(descriptor);
    }
    return file;
}

}  // namespace

bool read_rgba(const char* path, const PictureLimits& limits, std::vector<std::uint8_t>& rgba,
               int& width, int& height) {
    std::FILE* file = fopen_regular_file(path, nullptr);
    if (file == nullptr) {
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    bool ok = chunks_lie_inside(file) && png_image_begin_read_from_stdio(&image, file) != 0;
    if (ok && !fits(image, limits)) {
        png_image_free(&image);
        ok = false;
    }
    if (ok) {
        image.format = PNG_FORMAT_RGBA;
        rgba.resize(PNG_IMAGE_SIZE(image));
        ok = png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
        if (!ok) {
            png_image_free(&image);
        }
    }
    std::fclose(file);
    if (!ok) {
        rgba.clear();
        rgba.shrink_to_fit();
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

bool write_rgb(const char* path, const std::uint8_t* rgb, int width, int height) {
    std::FILE* file = open_for_replacing(path);
    if (file == nullptr) {
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    const bool written = png_image_write_to_stdio(&image, file, 0, rgb, 0, nullptr) != 0;
    return (std::fclose(file) == 0) && written;
}

}  // namespace png_io
