#include "output_check.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/common/portable_file.h"

namespace {

constexpr int kWriteFlags = O_WRONLY | O_NONBLOCK | O_NOCTTY;

}  // namespace

std::string why_not_writable(const std::string& path) {
    struct stat info;
    if (portable::file_status(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            return "is a directory";
        }
        if (!S_ISREG(info.st_mode)) {
            return "is not a regular file";
        }
        const int descriptor = portable::open_file(path.c_str(), kWriteFlags);
        if (descriptor < 0) {
            return std::strerror(errno);
        }
        ::close(descriptor);
        return "";
    }
    // Nothing there yet: make the file and take it away again, the one test that asks the
    // folder itself (missing, read-only, full of names, on a read-only disk).
    const int descriptor = portable::open_file(path.c_str(), kWriteFlags | O_CREAT | O_EXCL, 0666);
    if (descriptor < 0) {
        return std::strerror(errno);
    }
    ::close(descriptor);
    portable::remove_file(path.c_str());
    return "";
}

std::FILE* open_trace_file(const std::string& path, std::string& why) {
    // A pipe with a reader (a shell's process substitution) is fine; one without a reader
    // fails here with ENXIO instead of holding the runner.
    const int descriptor = portable::open_file(path.c_str(), kWriteFlags | O_CREAT | O_TRUNC, 0666);
    if (descriptor < 0) {
        why = std::strerror(errno);
        return nullptr;
    }
    portable::make_blocking(descriptor);
    std::FILE* file = portable::stream_of(descriptor, "wb");
    if (file == nullptr) {
        why = std::strerror(errno);
        ::close(descriptor);
    }
    return file;
}
