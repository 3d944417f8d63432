// Pictures of any bytes through the game's PNG reader: a picture loads with a buffer of
// exactly its size within the limits, or fails with nothing kept.
#include <vector>

#include "platform/common/png_io.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::enter_scratch_folder();
    fuzz::write_file("picture.png", data, size);
    // Small limits keep each run fast; the size checks are the same at any limit.
    png_io::PictureLimits limits;
    limits.max_width = 1024;
    limits.max_height = 1024;
    limits.max_bytes = std::size_t{1} << 22;
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
    if (png_io::read_rgba("picture.png", limits, rgba, width, height)) {
        fuzz::require(width >= 1 && width <= limits.max_width, "width within the limit");
        fuzz::require(height >= 1 && height <= limits.max_height, "height within the limit");
        fuzz::require(rgba.size() == static_cast<std::size_t>(width) * height * 4,
                      "one RGBA pixel per pixel");
        fuzz::require(rgba.size() <= limits.max_bytes, "bytes within the cap");
    } else {
        fuzz::require(rgba.empty(), "a failed picture keeps nothing");
    }
    return 0;
}
