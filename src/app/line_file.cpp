// Line-by-line text file reading for stage files, on the C library alone so that the core
// and its tests can read files without the multimedia backend. Relative names are found in
// the data folder.
#include <cstdio>

#include "app/platform.h"
#include "app/regular_file.h"
#include "launch/data_folder.h"

namespace {

// Handles are 1-based slots of this table; 0 is the failure value.
constexpr int kMaxOpenFiles = 8;
std::FILE* open_files[kMaxOpenFiles] = {};

std::FILE* file_of(int handle) {
    if (handle < 1 || handle > kMaxOpenFiles) {
        return nullptr;
    }
    return open_files[handle - 1];
}

}  // namespace

int OpenReadFile(const char* path, int /*mode*/) {
    char joined[kDataPathSize];
    const char* found = DataFilePath(path, joined, sizeof joined);
    if (found == nullptr) {
        return 0;
    }
    for (int slot = 0; slot < kMaxOpenFiles; ++slot) {
        if (open_files[slot] == nullptr) {
            std::FILE* file = fopen_regular_file(found, nullptr);
            if (file == nullptr) {
                return 0;
            }
            open_files[slot] = file;
            return slot + 1;
        }
    }
    return 0;
}

int ReadLine(char* buffer, int size, int handle) {
    std::FILE* file = file_of(handle);
    if (file == nullptr || size < 1) {
        return -1;
    }
    int first = std::fgetc(file);
    if (first == EOF) {
        return -1;
    }
    std::ungetc(first, file);
    int length = 0;
    while (length < size - 1) {
        int c = std::fgetc(file);
        if (c == EOF) {
            break;
        }
        if (c == '\n') {
            // A bare LF ends a line too, so stage files edited on Linux load.
            break;
        }
        if (c == '\r') {
            int next = std::fgetc(file);
            if (next == '\n' || next == EOF) {
                break;
            }
            std::ungetc(next, file);
        }
        buffer[length++] = static_cast<char>(c);
    }
    if (size > 1 && length == size - 1) {
        // A line of exactly size - 1 bytes is still one whole line: its line end belongs to
        // it and must not come back as an empty line on the next read.
        const long line_end = std::ftell(file);
        int c = std::fgetc(file);
        if (c == '\r') {
            c = std::fgetc(file);
        }
        if (c != '\n' && c != EOF) {
            std::fseek(file, line_end, SEEK_SET);
        }
    }
    buffer[length] = '\0';
    return 0;
}

void CloseReadFile(int handle) {
    std::FILE* file = file_of(handle);
    if (file != nullptr) {
        std::fclose(file);
        open_files[handle - 1] = nullptr;
    }
}
