#include "records/records.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

constexpr const char* kRecordFile = "savedata.dat";
// Written beside the record file so that the final rename stays within one file system.
constexpr const char* kTemporaryFile = "savedata.dat.tmp";
constexpr int kValueCount = 4 * STAGE_COUNT;
constexpr int kFileSize = 4 * kValueCount;

// The defaults (99:59.9, not cleared) live in the record's own initialisers.
void set_defaults(RecordTable& records) {
    records = RecordTable{};
}

// The twelve values in file order: all tenths, all seconds, all minutes, all cleared marks.
std::int32_t* value_slot(RecordTable& records, int index) {
    std::int32_t* arrays[] = {records.best_tenths, records.best_seconds, records.best_minutes,
                              records.cleared};
    return &arrays[index / STAGE_COUNT][index % STAGE_COUNT];
}

std::int32_t value_at(const RecordTable& records, int index) {
    const std::int32_t* arrays[] = {records.best_tenths, records.best_seconds, records.best_minutes,
                                    records.cleared};
    return arrays[index / STAGE_COUNT][index % STAGE_COUNT];
}

void encode(const RecordTable& records, unsigned char (&bytes)[kFileSize]) {
    for (int index = 0; index < kValueCount; ++index) {
        const auto value = static_cast<std::uint32_t>(value_at(records, index));
        for (int byte = 0; byte < 4; ++byte) {
            bytes[4 * index + byte] = static_cast<unsigned char>(value >> (8 * byte));
        }
    }
}

bool write_all(int descriptor, const unsigned char* bytes, int size) {
    int written = 0;
    while (written < size) {
        const ssize_t result = ::write(descriptor, bytes + written, size - written);
        if (result < 0 && errno == EINTR) {
            continue;
        }
        if (result <= 0) {
            return false;
        }
        written += static_cast<int>(result);
    }
    return true;
}

// Makes the rename itself durable; a failure here leaves a complete file either way.
void sync_folder() {
    const int folder = ::open(".", O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

}  // namespace

void load_records(RecordTable& records) {
    set_defaults(records);
    std::FILE* file = std::fopen(kRecordFile, "rb");
    if (file == nullptr) {
        return;
    }
    unsigned char bytes[kFileSize];
    const std::size_t size = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);

    // Only whole values are taken; a trailing fragment leaves its value at the default.
    const int whole_values = static_cast<int>(size / 4);
    for (int index = 0; index < whole_values; ++index) {
        std::uint32_t value = 0;
        for (int byte = 0; byte < 4; ++byte) {
            value |= static_cast<std::uint32_t>(bytes[4 * index + byte]) << (8 * byte);
        }
        *value_slot(records, index) = static_cast<std::int32_t>(value);
    }
}

bool save_records(const RecordTable& records) {
    unsigned char bytes[kFileSize];
    encode(records, bytes);

    // The old file is replaced only by a complete, flushed new one: a crash or a full disk
    // part-way through can never leave a cut or empty record file behind.
    const int descriptor = ::open(kTemporaryFile, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (descriptor < 0) {
        return false;
    }
    bool complete = write_all(descriptor, bytes, kFileSize);
    complete = complete && ::fsync(descriptor) == 0;
    complete = (::close(descriptor) == 0) && complete;
    complete = complete && std::rename(kTemporaryFile, kRecordFile) == 0;
    if (!complete) {
        ::unlink(kTemporaryFile);
        return false;
    }
    sync_folder();
    return true;
}

void erase_records(RecordTable& records) {
    set_defaults(records);
    save_records(records);
}
