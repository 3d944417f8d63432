/*
 * Opens a path for reading only if a regular file stands there, and otherwise tells why not.
 * open_regular_file does the work in a fixed order: status by name, open, then status of the
 * descriptor it got. The other ways in build on it, one wrapping the descriptor in a stream, one
 * closing it at once and keeping the reason. Reasons come from errno or from the mode bits, and a
 * caller that does not want them may pass null for why.
 */
#include "platform/common/regular_file.h"

#include <cerrno>

#include "platform/common/portable_file.h"

namespace {

OpenFailure failure_of_errno(int error) {
    // ENOTDIR counts as missing because a path such as "a.txt/b", with a.txt a file, names
    // nothing. Other errors, a refused permission among them, mean unreadable.
    return error == ENOENT || error == ENOTDIR ? OpenFailure::Missing : OpenFailure::Unreadable;
}

OpenFailure failure_of_mode(mode_t mode) {
    if (S_ISREG(mode)) {
        return OpenFailure::None;
    }
    if (S_ISDIR(mode)) {
        return OpenFailure::Directory;
    }
    if (S_ISFIFO(mode)) {
        return OpenFailure::Pipe;
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return OpenFailure::Device;
    }
    return OpenFailure::NotRegular;
}

void set(OpenFailure* why, OpenFailure value) {
    if (why != nullptr) {
        *why = value;
    }
}

}  // namespace

int open_regular_file(const char* path, OpenFailure* why) {
    set(why, OpenFailure::None);
    // A look before the open spares devices the side effects some of them have on open;
    // the check after it closes the gap in which the name could have been swapped.
    struct stat before;
    if (portable::file_status(path, &before) != 0) {
        OpenFailure failure = failure_of_errno(errno);
        // file_status follows links, so a link whose target is gone looks like a missing file;
        // is_link examines the name itself and tells the two apart. errno was turned into a reason
        // first, since this call may change it.
        if (failure == OpenFailure::Missing && portable::is_link(path)) {
            failure = OpenFailure::BrokenLink;
        }
        set(why, failure);
        return -1;
    }
    if (failure_of_mode(before.st_mode) != OpenFailure::None) {
        set(why, failure_of_mode(before.st_mode));
        return -1;
    }
    // O_NONBLOCK: a pipe swapped in after the look still cannot hold the open.
    const int descriptor = portable::open_file(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0) {
        set(why, failure_of_errno(errno));
        return -1;
    }
    struct stat after;
    // This status belongs to the file actually opened, whatever the name points to by now.
    const OpenFailure opened = portable::descriptor_status(descriptor, &after) != 0
                                   ? OpenFailure::Unreadable
                                   : failure_of_mode(after.st_mode);
    if (opened != OpenFailure::None) {
        set(why, opened);
        ::close(descriptor);
        return -1;
    }
    // Reads of a regular file never wait anyway; plain blocking mode keeps the C library's
    // stream reads simple.
    portable::make_blocking(descriptor);
    // The caller owns the descriptor from here and has to close it; each failure path above has
    // left nothing open.
    return descriptor;
}

std::FILE* fopen_regular_file(const char* path, OpenFailure* why) {
    const int descriptor = open_regular_file(path, why);
    if (descriptor < 0) {
        return nullptr;
    }
    // On success the stream takes the descriptor over, so fclose is the only close needed; on
    // failure it is still ours and is closed here.
    std::FILE* file = portable::stream_of(descriptor, "rb");
    if (file == nullptr) {
        ::close(descriptor);
        set(why, OpenFailure::Unreadable);
    }
    return file;
}

OpenFailure why_not_readable(const char* path) {
    // Stays None when the open succeeds. The answer holds for this moment only, so a later open
    // can still fail.
    OpenFailure why = OpenFailure::None;
    const int descriptor = open_regular_file(path, &why);
    if (descriptor >= 0) {
        ::close(descriptor);
    }
    return why;
}

OpenFailure failure_of_file_mode(unsigned mode) {
    return failure_of_mode(static_cast<mode_t>(mode));
}

const char* describe_open_failure(OpenFailure why) {
    switch (why) {
        case OpenFailure::None:
            return "opened";
        case OpenFailure::Missing:
            return "missing";
        case OpenFailure::BrokenLink:
            return "is a link to a file that is not there";
        case OpenFailure::Directory:
            return "is a directory";
        case OpenFailure::Pipe:
            return "is a named pipe, not a regular file";
        case OpenFailure::Device:
            return "is a device, not a regular file";
        case OpenFailure::NotRegular:
            return "is not a regular file";
        case OpenFailure::Unreadable:
            return "cannot be read";
    }
    // Reached only by a value that is none of the enumerators, such as a cast integer.
    return "cannot be read";
}
