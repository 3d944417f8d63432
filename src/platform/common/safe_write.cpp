#include "platform/common/safe_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <signal.h>
#include <sys/syscall.h>
#define NORUPORAN_LIST_FOLDERS 1
#endif

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "platform/common/portable_file.h"

#ifndef PATH_MAX
#define PATH_MAX 4096
#endif

#include "platform/common/quoted_text.h"
#include "platform/common/regular_file.h"

namespace {

// Links followed before giving up: the same bound the kernel sets for one path.
constexpr int kMaxLinkHops = 40;
// Temporary names tried before giving up; each is free unless something else holds it.
constexpr int kTemporaryNameTries = 100;

// The one line of a failed save: the file, the step that failed and, where the system gave
// one, its reason. Fixed buffers: a save may run inside a pass.
void report_failure(const char* path, const char* step, int error) {
    char quoted[1024];
    quote_bytes_into(path, quoted, sizeof quoted);
    if (error != 0) {
        std::fprintf(stderr, "noruporan: could not save %s: %s (%s)\n", quoted, step,
                     std::strerror(error));
    } else {
        std::fprintf(stderr, "noruporan: could not save %s: %s\n", quoted, step);
    }
}

bool write_all(const FileWriteSteps& steps, int descriptor, const unsigned char* bytes,
               std::size_t size) {
    std::size_t written = 0;
    while (written < size) {
        const long result =
            steps.write(descriptor, bytes + written, static_cast<unsigned long>(size - written));
        if (result < 0 && errno == EINTR) {
            continue;
        }
        if (result == 0) {
            // A write that takes nothing is a full disk by another name.
            errno = ENOSPC;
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
            // Not a link, or nothing there yet (a folder on the way may be a file: the save
            // then fails where it makes its temporary file, and says so).
            return errno == EINVAL || errno == ENOENT || errno == ENOTDIR;
        }
        target[length] = '\0';
        char joined[PATH_MAX];
        const int folder =
            portable::is_absolute_path(target) ? 0 : static_cast<int>(folder_length(path));
        const int size = std::snprintf(joined, sizeof joined, "%.*s%s", folder, path, target);
        if (size < 0 || size >= static_cast<int>(sizeof joined)) {
            errno = ENAMETOOLONG;
            return false;
        }
        std::memcpy(path, joined, static_cast<std::size_t>(size) + 1);
    }
    errno = ELOOP;
    return false;
}

// A file that nobody may write was made read-only on purpose, and even a root player gets
// it left alone; so is anything but a regular file, and a file this process may not write.
// Why, for the message, in *why and *error.
bool must_be_left_alone(const char* path, struct stat& info, bool& exists, const char** why,
                        int* error) {
    *error = 0;
    exists = portable::file_status(path, &info) == 0;
    if (!exists) {
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        *why = describe_open_failure(failure_of_file_mode(info.st_mode));
        return true;
    }
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        *why = "it is read-only, and is left as it is";
        return true;
    }
    if (!portable::can_write(path)) {
        *error = errno;
        *why = "it may not be written";
        return true;
    }
    return false;
}

// Only where the folder can be listed without allocating are stale temporaries looked for.
#ifdef NORUPORAN_LIST_FOLDERS
// Whether name is "<file>.<process id>-<n>.tmp", as create_temporary names; the process id.
bool is_temporary_name(const char* name, long& process) {
    const std::size_t length = std::strlen(name);
    constexpr std::size_t kSuffix = 4;  // ".tmp"
    if (length <= kSuffix || std::strcmp(name + length - kSuffix, ".tmp") != 0) {
        return false;
    }
    std::size_t at = length - kSuffix;
    const std::size_t attempt_end = at;
    while (at > 0 && name[at - 1] >= '0' && name[at - 1] <= '9') {
        --at;
    }
    if (at == attempt_end || at == 0 || name[at - 1] != '-') {
        return false;
    }
    --at;
    const std::size_t process_end = at;
    process = 0;
    long scale = 1;
    while (at > 0 && name[at - 1] >= '0' && name[at - 1] <= '9') {
        if (process_end - at >= 9) {
            return false;
        }
        process += (name[at - 1] - '0') * scale;
        scale *= 10;
        --at;
    }
    // Something must be left of the name before the dot.
    return at != process_end && at > 1 && name[at - 1] == '.';
}

// A temporary file is stale when the process named in it is gone; one of this process is
// never stale (it may be writing on another thread).
bool is_stale(long process) {
    if (process <= 0 || process == portable::process_id()) {
        return false;
    }
    return ::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH;
}
#endif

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
    if (length < 0 || length >= static_cast<int>(sizeof target)) {
        report_failure(path, "the path is too long", 0);
        return false;
    }
    if (!follow_links(target)) {
        report_failure(path, "its links cannot be followed", errno);
        return false;
    }
    struct stat old_file;
    bool exists = false;
    const char* why = nullptr;
    int error = 0;
    if (must_be_left_alone(target, old_file, exists, &why, &error)) {
        report_failure(path, why, error);
        return false;
    }
    char folder[PATH_MAX] = "";
    std::snprintf(folder, sizeof folder, "%.*s", static_cast<int>(folder_length(target)), target);
    remove_stale_temporaries(folder);
    // The old file is replaced only by a complete, flushed new one: a crash or a full disk
    // part-way through can never leave a cut or empty file behind.
    char temporary[PATH_MAX];
    const int descriptor = create_temporary(steps, target, temporary);
    if (descriptor < 0) {
        report_failure(path, "no temporary file can be made beside it", errno);
        return false;
    }
    const char* failed_step = nullptr;
    // The new file keeps the permissions the player gave the old one.
    if (exists && portable::set_permissions(descriptor, old_file.st_mode) != 0) {
        failed_step = "its permissions cannot be kept";
    } else if (!write_all(steps, descriptor, bytes, size)) {
        failed_step = "writing failed";
    } else if (steps.flush(descriptor) != 0) {
        failed_step = "flushing to the disk failed";
    }
    error = failed_step != nullptr ? errno : 0;
    if (::close(descriptor) != 0 && failed_step == nullptr) {
        failed_step = "closing failed";
        error = errno;
    }
    if (failed_step == nullptr && steps.rename(temporary, target) != 0) {
        failed_step = "the new file cannot take its place";
        error = errno;
    }
    if (failed_step != nullptr) {
        portable::remove_file(temporary);
        report_failure(path, failed_step, error);
        return false;
    }
    sync_folder_of(target);
    return true;
}

int remove_stale_temporaries(const char* folder) {
#ifdef NORUPORAN_LIST_FOLDERS
    const int descriptor =
        ::open(folder[0] == '\0' ? "." : folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return 0;
    }
    // The folder's names straight from the kernel, in a buffer on the stack: opendir would
    // allocate, and a save may run inside a pass.
    struct Entry {
        unsigned long long inode;
        long long offset;
        unsigned short length;
        unsigned char type;
        char name[1];
    };
    alignas(8) char buffer[4096];
    int removed = 0;
    for (;;) {
        const long got = ::syscall(SYS_getdents64, descriptor, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        for (long at = 0; at < got;) {
            unsigned short length = 0;
            std::memcpy(&length, buffer + at + offsetof(Entry, length), sizeof length);
            const char* name = buffer + at + offsetof(Entry, name);
            at += length;
            if (length == 0) {
                break;
            }
            long process = 0;
            if (!is_temporary_name(name, process) || !is_stale(process)) {
                continue;
            }
            struct stat info;
            if (::fstatat(descriptor, name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISREG(info.st_mode) && ::unlinkat(descriptor, name, 0) == 0) {
                ++removed;
            }
        }
    }
    ::close(descriptor);
    return removed;
#else
    static_cast<void>(folder);
    return 0;
#endif
}

bool ensure_folder(const char* path) {
    if (portable::make_folder(path, 0777) == 0) {
        return true;
    }
    struct stat info;
    return errno == EEXIST && portable::file_status(path, &info) == 0 && S_ISDIR(info.st_mode);
}
