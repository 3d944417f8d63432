// Stage files of any bytes: the loader must fill every one of the 6000 cells, the same way
// whatever the map held before.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "fuzz_target.h"
#include "world/tile_map.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::enter_scratch_folder();
    static const bool folder_made = mkdir("stage", 0755) == 0 || errno == EEXIST;
    fuzz::require(folder_made, "the stage folder exists");
    fuzz::write_file("stage/stage1.csv", data, size);
    // Two loads over different old contents: a cell the file does not reach would keep the
    // old value and the two maps would differ.
    static TileMap first;
    static TileMap second;
    std::memset(first.cells, 0x11, sizeof first.cells);
    std::memset(second.cells, 0x7e, sizeof second.cells);
    load_stage(first, 1);
    load_stage(second, 1);
    fuzz::require(std::memcmp(first.cells, second.cells, sizeof first.cells) == 0,
                  "every cell is written");
    return 0;
}
