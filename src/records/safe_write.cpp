#include "records/safe_write.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/common/portable_file.h"

#ifndef PATH_MAX
#define PATH_MAX 4096
#endif

namespace {

// Links followed before giving up: the same bound the kernel sets for one path.
constexpr int kMaxLinkHops = 40;
// Temporary names tried before giving up; each is free unless something else holds it.
constexpr int kTemporaryNameTries = 100;

bool write_all(const FileWriteSteps& steps, int descriptor, const unsigned char* bytes,
               std::size_t size) {
    std::size_t written = 0;
    while (written < size) {
        const long result =
            steps.write(descriptor, bytes + written, static_cast<unsigned long>(size - written));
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

// Length of the folder part of a path, with its slash (0 for a bare name).
std::size_t folder_length(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash == nullptr ? 0 : static_cast<std::size_t>(slash - path) + 1;
}

// Puts into path the file a chain of links from it ends at, which need not exist yet;
// false for a loop, a path too long or an unreadable link. Replacing the link itself would
// cut it from the folder it points into. Fixed buffers: a save runs inside a pass.
bool follow_links(char (&path)[PATH_MAX]) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        char target[PATH_MAX];
        const long length = portable::read_link(path, target, sizeof target - 1);
        if (length < 0) {
            return errno == EINVAL || errno == ENOENT;
        }
        target[length] = '\0';
        char joined[PATH_MAX];
        const int folder =
            portable::is_absolute_path(target) ? 0 : static_cast<int>(folder_length(path));
        const int size = std::snprintf(joined, sizeof joined, "%.*s%s", folder, path, target);
        if (size < 0 || size >= static_cast<int>(sizeof joined)) {
            return false;
        }
        std::memcpy(path, joined, static_cast<std::size_t>(size) + 1);
    }
    return false;
}

// A file that nobody may write was made read-only on purpose, and even a root player gets
// it left alone; so is anything but a regular file, and a file this process may not write.
bool must_be_left_alone(const char* path, struct stat& info, bool& exists) {
    exists = portable::file_status(path, &info) == 0;
    if (!exists) {
        return false;
    }
    if (!S_ISREG(info.st_mode) || (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        return true;
    }
    return !portable::can_write(path);
}

// Creates a fresh temporary file beside target under a name nothing else holds, so that no
// leftover of an earlier crash can block the save. The descriptor, or -1.
int create_temporary(const FileWriteSteps& steps, const char* target, char (&temporary)[PATH_MAX]) {
    for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
        const int size = std::snprintf(temporary, sizeof temporary, "%s.%ld-%d.tmp", target,
                                       portable::process_id(), attempt);
        if (size < 0 || size >= static_cast<int>(sizeof temporary)) {
            return -1;
        }
        const int descriptor = steps.open(temporary, O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (descriptor >= 0 || errno != EEXIST) {
            return descriptor;
        }
    }
    return -1;
}

// Makes the rename itself durable; a failure here leaves a complete file either way.
void sync_folder_of(const char* path) {
    char folder[PATH_MAX] = ".";
    const std::size_t length = folder_length(path);
    if (length > 0) {
        std::snprintf(folder, sizeof folder, "%.*s", static_cast<int>(length), path);
    }
    portable::sync_folder(folder);
}

int system_open(const char* path, int flags, unsigned mode) {
    return portable::open_file(path, flags, mode);
}

long system_write(int descriptor, const void* bytes, unsigned long size) {
    return static_cast<long>(::write(descriptor, bytes, size));
}

}  // namespace

const FileWriteSteps& system_file_write_steps() {
    static const FileWriteSteps steps{system_open, system_write, portable::flush_file,
                                      portable::replace_file};
    return steps;
}

bool write_file_safely(const char* path, const unsigned char* bytes, std::size_t size) {
    return write_file_safely_with(path, bytes, size, system_file_write_steps());
}

bool write_file_safely_with(const char* path, const unsigned char* bytes, std::size_t size,
                            const FileWriteSteps& steps) {
    char target[PATH_MAX] = {};
    const int length = std::snprintf(target, sizeof target, "%s", path);
    if (length < 0 || length >= static_cast<int>(sizeof target) || !follow_links(target)) {
        return false;
    }
    struct stat old_file;
    bool exists = false;
    if (must_be_left_alone(target, old_file, exists)) {
        return false;
    }
    // The old file is replaced only by a complete, flushed new one: a crash or a full disk
    // part-way through can never leave a cut or empty file behind.
    char temporary[PATH_MAX];
    const int descriptor = create_temporary(steps, target, temporary);
    if (descriptor < 0) {
        return false;
    }
    bool complete = true;
    if (exists) {
        // The new file keeps the permissions the player gave the old one.
        complete = portable::set_permissions(descriptor, old_file.st_mode) == 0;
    }
    complete = complete && write_all(steps, descriptor, bytes, size);
    complete = complete && steps.flush(descriptor) == 0;
    complete = (::close(descriptor) == 0) && complete;
    complete = complete && steps.rename(temporary, target) == 0;
    if (!complete) {
        portable::remove_file(temporary);
        return false;
    }
    sync_folder_of(target);
    return true;
}

bool ensure_folder(const char* path) {
    if (portable::make_folder(path, 0777) == 0) {
        return true;
    }
    struct stat info;
    return errno == EEXIST && portable::file_status(path, &info) == 0 && S_ISDIR(info.st_mode);
}
