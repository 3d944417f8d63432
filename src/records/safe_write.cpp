#include "records/safe_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool write_all(int descriptor, const unsigned char* bytes, std::size_t size) {
    std::size_t written = 0;
    while (written < size) {
        const ssize_t result = ::write(descriptor, bytes + written, size - written);
        if (result < 0 && errno == EINTR) {
            continue;
        }
        if (result <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(result);
    }
    return true;
}

// The folder part of path ("." when there is none), so the rename itself can be flushed.
void sync_folder_of(const char* path) {
    char folder[512];
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr) {
        std::snprintf(folder, sizeof folder, ".");
    } else {
        std::snprintf(folder, sizeof folder, "%.*s", static_cast<int>(slash - path), path);
    }
    const int descriptor = ::open(folder, O_RDONLY | O_DIRECTORY);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

}  // namespace

bool write_file_safely(const char* path, const unsigned char* bytes, std::size_t size) {
    char temporary[512];
    if (std::snprintf(temporary, sizeof temporary, "%s.tmp", path) >=
        static_cast<int>(sizeof temporary)) {
        return false;
    }
    const int descriptor = ::open(temporary, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (descriptor < 0) {
        return false;
    }
    bool complete = write_all(descriptor, bytes, size);
    complete = complete && ::fsync(descriptor) == 0;
    complete = (::close(descriptor) == 0) && complete;
    complete = complete && std::rename(temporary, path) == 0;
    if (!complete) {
        ::unlink(temporary);
        return false;
    }
    sync_folder_of(path);
    return true;
}

bool ensure_folder(const char* path) {
    if (::mkdir(path, 0777) == 0) {
        return true;
    }
    struct stat info;
    return errno == EEXIST && ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}
