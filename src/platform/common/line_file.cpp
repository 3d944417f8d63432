// Line-by-line text file reading for stage files, on the C library alone so that the core
// and its tests can read files without the multimedia backend. Relative names are found in
// the data folder.
#include <cstdio>

#include "platform/common/data_folder.h"
#include "platform/common/portable_file.h"
#include "platform/common/regular_file.h"
#include "platform/platform.h"

namespace {

// An open file read through a window of its bytes of our own: a C stream would allocate
// its structure and its buffer, and a stage is loaded inside a pass.
struct OpenFile {
    int descriptor = -1;
    unsigned char window[4096];
    long window_start = 0;  // file offset of window[0]
    long window_length = 0;
    long position = 0;  // file offset of the next byte
};

// Handles are 1-based slots of this table; 0 is the failure value.
constexpr int kMaxOpenFiles = 8;
OpenFile open_files[kMaxOpenFiles];

OpenFile* file_of(int handle) {
    if (handle < 1 || handle > kMaxOpenFiles || open_files[handle - 1].descriptor < 0) {
        return nullptr;
    }
    return &open_files[handle - 1];
}

// The byte at the file's position, moving past it; EOF at the end or on a read error.
int next_byte(OpenFile& file) {
    if (file.position < file.window_start ||
        file.position >= file.window_start + file.window_length) {
        const long got =
            portable::read_at(file.descriptor, file.window, sizeof file.window, file.position);
        file.window_start = file.position;
        file.window_length = got > 0 ? got : 0;
        if (got <= 0) {
            return EOF;
        }
    }
    return file.window[file.position++ - file.window_start];
}

}  // namespace

int OpenReadFile(const char* path, int /*mode*/) {
    char joined[kDataPathSize];
    const char* found = DataFilePath(path, joined, sizeof joined);
    if (found == nullptr) {
        return 0;
    }
    for (int slot = 0; slot < kMaxOpenFiles; ++slot) {
        OpenFile& file = open_files[slot];
        if (file.descriptor < 0) {
            const int descriptor = open_regular_file(found, nullptr);
            if (descriptor < 0) {
                return 0;
            }
            file.descriptor = descriptor;
            file.window_start = 0;
            file.window_length = 0;
            file.position = 0;
            return slot + 1;
        }
    }
    return 0;
}

int ReadLine(char* buffer, int size, int handle) {
    OpenFile* file = file_of(handle);
    if (file == nullptr || size < 1) {
        return -1;
    }
    int first = next_byte(*file);
    if (first == EOF) {
        return -1;
    }
    --file->position;
    int length = 0;
    while (length < size - 1) {
        int c = next_byte(*file);
        if (c == EOF) {
            break;
        }
        if (c == '\n') {
            // A bare LF ends a line too, so stage files edited on Linux load.
            break;
        }
        if (c == '\r') {
            int next = next_byte(*file);
            if (next == '\n' || next == EOF) {
                break;
            }
            --file->position;
        }
        buffer[length++] = static_cast<char>(c);
    }
    if (size > 1 && length == size - 1) {
        // A line of exactly size - 1 bytes is still one whole line: its line end belongs to
        // it and must not come back as an empty line on the next read.
        const long line_end = file->position;
        int c = next_byte(*file);
        if (c == '\r') {
            c = next_byte(*file);
        }
        if (c != '\n' && c != EOF) {
            file->position = line_end;
        }
    }
    buffer[length] = '\0';
    return 0;
}

void CloseReadFile(int handle) {
    OpenFile* file = file_of(handle);
    if (file != nullptr) {
        ::close(file->descriptor);
        file->descriptor = -1;
    }
}
