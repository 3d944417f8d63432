// Record files of any bytes: whole little-endian values land in file order over the
// defaults, and what is loaded saves and loads back unchanged.
#include <cstring>

#include "fuzz_target.h"
#include "records/records.h"

namespace {

std::int32_t* value_slot(RecordTable& table, int index) {
    std::int32_t* arrays[] = {table.best_tenths, table.best_seconds, table.best_minutes,
                              table.cleared};
    return &arrays[index / STAGE_COUNT][index % STAGE_COUNT];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::enter_scratch_folder();
    fuzz::write_file("savedata.dat", data, size);
    RecordTable loaded;
    *value_slot(loaded, 0) = 12345;  // the load must put the defaults back first
    load_records(loaded);

    RecordTable expected;
    for (int index = 0; index < 4 * STAGE_COUNT && 4 * static_cast<std::size_t>(index) + 4 <= size;
         ++index) {
        std::uint32_t value = 0;
        for (int byte = 0; byte < 4; ++byte) {
            value |= static_cast<std::uint32_t>(data[4 * index + byte]) << (8 * byte);
        }
        *value_slot(expected, index) = static_cast<std::int32_t>(value);
    }
    fuzz::require(std::memcmp(&loaded, &expected, sizeof loaded) == 0, "values in file order");

    fuzz::require(save_records(loaded), "the save succeeds in a writable folder");
    RecordTable reloaded;
    load_records(reloaded);
    fuzz::require(std::memcmp(&loaded, &reloaded, sizeof loaded) == 0, "save and load agree");
    return 0;
}
