#include "output_check.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/common/portable_file.h"
#include "platform/common/regular_file.h"

namespace {

constexpr int kWriteFlags = O_WRONLY | O_NONBLOCK | O_NOCTTY;

}  // namespace

std::string why_not_writable(const std::string& path) {
    struct stat info;
    if (portable::file_status(path.c_str(), &info) == 0) {
        const OpenFailure kind = failure_of_file_mode(info.st_mode);
        if (kind != OpenFailure::None) {
            return describe_open_failure(kind);
        }
        const int descriptor = portable::open_file(path.c_str(), kWriteFlags);
        if (descriptor < 0) {
            return std::strerror(errno);
        }
        ::close(descriptor);
        return "";
    }
    // A link to nothing would be followed to a file nobody asked for.
    if (portable::is_link(path.c_str())) {
        return describe_open_failure(OpenFailure::BrokenLink);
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
