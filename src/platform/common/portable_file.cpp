/*
 * Gives one set of file calls two bodies, chosen at compile time by _WIN32: wide Windows calls in
 * the first half, thin POSIX wrappers in the second. On Windows a path goes in through WidePath,
 * which sets errno when it cannot convert, and text comes back through narrow as UTF-8. Win32
 * errors are turned into errno values, so callers can read errno on both systems. A temporary
 * folder is made in three steps: temporary_folder gives the place, make_temporary_folder adds the
 * pattern, make_fresh_folder fills it in and creates it.
 */
#include "platform/common/portable_file.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <direct.h>
#include <windows.h>
#else
#include <limits.h>
#endif

namespace portable {

bool is_absolute_posix_path(const char* path) {
    return path != nullptr && path[0] == '/';
}

bool is_absolute_windows_path(const char* path) {
    if (path == nullptr) {
        return false;
    }
    const auto separator = [](char c) { return c == '\\' || c == '/'; };
    // "C:\..." names a folder of a drive; "C:..." is relative to that drive's current folder.
    if (std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') {
        // For "C:" alone path[2] is the terminating zero, still inside the string, and the answer
        // is false.
        return separator(path[2]);
    }
    // "\\server\share\..." and "\\?\C:\...": a server's share or a device path. A single
    // leading separator is relative to the current drive.
    return separator(path[0]) && separator(path[1]);
}

#ifdef _WIN32

namespace {

// A UTF-8 path as Windows' wide calls take it, in a buffer of its own: a record is saved from
// a thread that must not reach the heap in the middle of a pass.
class WidePath {
  public:
    explicit WidePath(const char* utf8) {
        // The length of -1 makes the call convert the terminating zero too, so text_ comes out
        // ended and even "" counts as 1; a result of 0 is therefore a failure. Broken UTF-8 and a
        // path too long for the buffer both end here and share one errno value.
        ok_ = utf8 != nullptr &&
              MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, text_, kSize) > 0;
        if (!ok_) {
            text_[0] = L'\0';
            errno = utf8 == nullptr ? EFAULT : ENAMETOOLONG;
        }
    }
    bool ok() const { return ok_; }
    const wchar_t* get() const { return text_; }

  private:
    // Counted in wide characters with the terminator, so each WidePath takes 8 KiB of stack, and
    // replace_file holds two at once.
    static constexpr int kSize = 4096;
    wchar_t text_[kSize];
    bool ok_;
};

std::string narrow(const wchar_t* wide) {
    // The first call measures only, terminator included: 0 means failure and 1 an empty text, and
    // both give "".
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) {
        return "";
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, &text[0], size, nullptr, nullptr);
    // The second call wrote the terminator into the string as well; it is cut off here, so "ab" is
    // measured as 3 and ends with a size of 2.
    text.resize(static_cast<std::size_t>(size) - 1);
    return text;
}

// The last Windows error as the errno value the callers' messages expect.
int errno_of_last_error() {
    // Reads the thread's last error, so it has to run before another Windows call can replace that
    // value.
    switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return EACCES;
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        default:
            return EIO;
    }
}

HANDLE handle_of(int descriptor) {
    // The handle is borrowed: the descriptor still owns it, and closing the descriptor closes
    // both. A bad descriptor gives INVALID_HANDLE_VALUE, which read_at and flush_file test for.
    return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
}

// mode with a 'b' in it, for the C library's stream calls; null when it does not fit.
bool binary_mode(const char* mode, wchar_t (&out)[8]) {
    std::size_t length = std::strlen(mode);
    // Two places are kept, for an added 'b' and the terminator. With 8 places a mode of 6
    // characters still fits: 'b' lands at index 6 and the zero at 7.
    if (length + 2 > sizeof out / sizeof out[0]) {
        return false;
    }
    bool has_b = false;
    for (std::size_t i = 0; i < length; ++i) {
        out[i] = static_cast<wchar_t>(mode[i]);
        has_b = has_b || mode[i] == 'b';
    }
    // The 'b' may stand last, so "r" becomes "rb" and "r+" becomes "r+b"; a mode that has one is
    // left alone.
    if (!has_b) {
        out[length++] = L'b';
    }
    out[length] = L'\0';
    return true;
}

void copy_status(const struct _stat64& wide, struct stat* status) {
    // Fields that are not assigned below read as zero instead of whatever the caller's struct
    // held.
    std::memset(status, 0, sizeof *status);
    status->st_mode = static_cast<decltype(status->st_mode)>(wide.st_mode);
    status->st_nlink = static_cast<decltype(status->st_nlink)>(wide.st_nlink);
    // The game's files are small; a size past the field's range still reads as large.
    using Size = decltype(status->st_size);
    // With a 4-byte st_size a file of 3 GiB is reported as 2147483647; a plain cast would wrap it
    // to a negative size.
    const long long largest = sizeof(Size) >= 8 ? LLONG_MAX : LONG_MAX;
    status->st_size = static_cast<Size>(wide.st_size > largest ? largest : wide.st_size);
    status->st_mtime = static_cast<decltype(status->st_mtime)>(wide.st_mtime);
}

}  // namespace

int open_file(const char* path, int flags, unsigned mode) {
    const WidePath wide(path);
    if (!wide.ok()) {
        return -1;
    }
    // Of the permission bits only the owner's read and write mean anything to _wopen, so 0644 is
    // passed on as 0600.
    return ::_wopen(wide.get(), flags | _O_BINARY | _O_NOINHERIT,
                    static_cast<int>(mode & (_S_IREAD | _S_IWRITE)));
}

std::FILE* open_stream(const char* path, const char* mode) {
    const WidePath wide(path);
    wchar_t wide_mode[8];
    if (!wide.ok() || !binary_mode(mode, wide_mode)) {
        return nullptr;
    }
    return ::_wfopen(wide.get(), wide_mode);
}

std::FILE* stream_of(int descriptor, const char* mode) {
    char narrow_mode[8];
    wchar_t wide_mode[8];
    if (!binary_mode(mode, wide_mode)) {
        return nullptr;
    }
    for (int i = 0; i < 8; ++i) {
        narrow_mode[i] = static_cast<char>(wide_mode[i]);
    }
    ::_setmode(descriptor, _O_BINARY);
    // On success the stream owns the descriptor and fclose closes it; on null the descriptor is
    // still the caller's to close.
    return ::_fdopen(descriptor, narrow_mode);
}

void make_blocking(int /*descriptor*/) {}

long read_at(int descriptor, void* buffer, std::size_t size, long long offset) {
    const HANDLE handle = handle_of(descriptor);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    OVERLAPPED at{};
    // The offset travels in two 32-bit halves: 5 GiB is 0x140000000, so Offset gets 0x40000000 and
    // OffsetHigh gets 1.
    at.Offset = static_cast<DWORD>(static_cast<unsigned long long>(offset) & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(static_cast<unsigned long long>(offset) >> 32);
    // One call reads at most 1 GiB, which keeps the count within a DWORD and within Windows'
    // 32-bit long. A larger request comes back short, so a caller that wants it all has to go on
    // from the new offset.
    const DWORD wanted = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    // A read at an offset moves a synchronous handle's position: it is put back, as pread
    // leaves it.
    LARGE_INTEGER position{};
    const bool kept = SetFilePointerEx(handle, LARGE_INTEGER{}, &position, FILE_CURRENT) != 0;
    DWORD got = 0;
    const bool read = ReadFile(handle, buffer, wanted, &got, &at) != 0;
    // Taken at once, because the SetFilePointerEx below may overwrite the thread's last error.
    const DWORD error = read ? ERROR_SUCCESS : GetLastError();
    if (kept) {
        SetFilePointerEx(handle, position, nullptr, FILE_BEGIN);
    }
    if (!read) {
        // A read with an explicit offset at or past the end fails with this error instead of
        // succeeding with no bytes; it is turned into pread's 0.
        if (error == ERROR_HANDLE_EOF) {
            return 0;
        }
        // Puts the saved error back where errno_of_last_error looks for it.
        SetLastError(error);
        errno = errno_of_last_error();
        return -1;
    }
    return static_cast<long>(got);
}

int set_length(int descriptor, long long length) {
    // _chsize_s returns an error number rather than -1, so it is mapped to the result ftruncate
    // would give.
    return ::_chsize_s(descriptor, length) == 0 ? 0 : -1;
}

int set_permissions(int /*descriptor*/, unsigned /*mode*/) {
    return 0;
}

int flush_file(int descriptor) {
    const HANDLE handle = handle_of(descriptor);
    if (handle == INVALID_HANDLE_VALUE || !FlushFileBuffers(handle)) {
        // With a bad handle FlushFileBuffers was not called, so there is no Windows error of its
        // own to translate.
        errno = handle == INVALID_HANDLE_VALUE ? EBADF : errno_of_last_error();
        return -1;
    }
    return 0;
}

int replace_file(const char* from, const char* to) {
    const WidePath wide_from(from);
    const WidePath wide_to(to);
    if (!wide_from.ok() || !wide_to.ok()) {
        return -1;
    }
    // Copying is not among the flags, so a move to another volume fails instead of turning into a
    // copy that could be left half done.
    if (!MoveFileExW(wide_from.get(), wide_to.get(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        errno = errno_of_last_error();
        return -1;
    }
    return 0;
}

void sync_folder(const char* /*folder*/) {}

int file_status(const char* path, struct stat* status) {
    const WidePath wide(path);
    struct _stat64 found;
    // Both failures leave errno set, by WidePath or by the C library, and status untouched.
    if (!wide.ok() || ::_wstat64(wide.get(), &found) != 0) {
        return -1;
    }
    copy_status(found, status);
    return 0;
}

int descriptor_status(int descriptor, struct stat* status) {
    struct _stat64 found;
    if (::_fstat64(descriptor, &found) != 0) {
        return -1;
    }
    copy_status(found, status);
    return 0;
}

int remove_file(const char* path) {
    const WidePath wide(path);
    return wide.ok() ? ::_wunlink(wide.get()) : -1;
}

int make_folder(const char* path, unsigned /*mode*/) {
    const WidePath wide(path);
    return wide.ok() ? ::_wmkdir(wide.get()) : -1;
}

int remove_folder(const char* path) {
    const WidePath wide(path);
    return wide.ok() ? ::_wrmdir(wide.get()) : -1;
}

bool can_write(const char* path) {
    const WidePath wide(path);
    return wide.ok() && ::_waccess(wide.get(), 2) == 0;
}

bool can_write_in_folder(const char* path) {
    return can_write(path);
}

// The C library's _mktemp_s gives a process 26 names (a letter and its id), and Windows
// hands out process ids again soon: folders left behind by a crash under an id would in
// time leave no name for the next process that has it.
char* make_fresh_folder(char* pattern) {
    const std::size_t length = std::strlen(pattern);
    // The length is tested first, so pattern + length - 6 cannot point before the start of the
    // text.
    if (length < 6 || std::strcmp(pattern + length - 6, "XXXXXX") != 0) {
        errno = EINVAL;
        return nullptr;
    }
    // Shared by all threads of the process. Each attempt takes its own number from it, so two
    // calls that read the same clock value still mix different inputs.
    static std::atomic<unsigned long long> names_tried{0};
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // The process id is moved up 40 bits, away from the fast-changing low bits of the clock, so
    // neither blurs the other.
    const unsigned long long seed = static_cast<unsigned long long>(now.QuadPart) ^
                                    (static_cast<unsigned long long>(GetCurrentProcessId()) << 40);
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        // A 64-bit mix (splitmix64) of the clock, the process and a count of names tried.
        unsigned long long mixed = seed + 0x9E3779B97F4A7C15ULL * ++names_tried;
        mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9ULL;
        mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBULL;
        mixed ^= mixed >> 31;
        // Writes six base-36 digits, the lowest first: a remainder of 0 gives 'a', 25 gives 'z'
        // and 26 gives '0'. That makes 36^6, about 2.1 billion, possible names.
        for (std::size_t place = length - 6; place < length; ++place) {
            pattern[place] = kLetters[mixed % 36];
            mixed /= 36;
        }
        // Creating the folder is also the test that the name is free. Asking first and creating
        // afterwards would let another process take the name in between.
        if (make_folder(pattern, 0700) == 0) {
            return pattern;
        }
        // Only a taken name is worth another try; a missing parent or a refused permission would
        // fail the same way for every name.
        if (errno != EEXIST) {
            return nullptr;
        }
    }
    // All 100 names were taken, and errno still holds EEXIST from the last attempt.
    return nullptr;
}

std::string make_temporary_folder(const char* prefix) {
    std::string pattern = temporary_folder() + "\\" + prefix + "XXXXXX";
    // The name is filled in inside the string's own buffer; six characters replace six, so its
    // length stays right.
    return make_fresh_folder(&pattern[0]) != nullptr ? pattern : std::string();
}

long read_link(const char* /*path*/, char* /*buffer*/, std::size_t /*size*/) {
    errno = EINVAL;
    return -1;
}

bool is_link(const char* /*path*/) {
    return false;
}

std::string working_folder() {
    // With a null buffer the C library allocates one of the needed size, which has to go back
    // through free once narrow has copied it.
    wchar_t* folder = ::_wgetcwd(nullptr, 0);
    if (folder == nullptr) {
        return "";
    }
    std::string text = narrow(folder);
    std::free(folder);
    return text;
}

int change_folder(const char* path) {
    const WidePath wide(path);
    return wide.ok() ? ::_wchdir(wide.get()) : -1;
}

bool is_absolute_path(const char* path) {
    return is_absolute_windows_path(path);
}

std::string program_file(const char* /*argv0*/) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (length == 0) {
            return "";
        }
        // A path that does not fit is cut and reported as exactly the buffer's size, so only a
        // smaller length proves that it is whole.
        if (length < path.size()) {
            path.resize(length);
            return narrow(path.c_str());
        }
        // The buffer doubles from 260 to 520 and so on up to 33280, more than the longest path
        // Windows allows; if that is still full, the search ends.
        if (path.size() >= 32768) {
            return "";
        }
        path.resize(path.size() * 2);
    }
}

std::string user_data_base() {
    const wchar_t* app_data = ::_wgetenv(L"APPDATA");
    return app_data != nullptr ? narrow(app_data) : "";
}

std::string temporary_folder() {
    wchar_t folder[MAX_PATH + 2];
    const DWORD length = GetTempPathW(MAX_PATH + 2, folder);
    // When the buffer is too small the call returns the size it needs and no usable folder, so a
    // large length is as much a failure as 0.
    if (length == 0 || length > MAX_PATH + 1) {
        return ".";
    }
    // GetTempPathW ends the folder with a separator; the callers add their own.
    if (length > 3 && folder[length - 1] == L'\\') {
        // "C:\Temp\" loses its separator, but "C:\" with its length of 3 keeps it: a bare "C:"
        // would mean the drive's current folder.
        folder[length - 1] = L'\0';
    }
    return narrow(folder);
}

long page_size() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return static_cast<long>(info.dwPageSize);
}

long process_id() {
    return static_cast<long>(GetCurrentProcessId());
}

std::FILE* temporary_stream() {
    wchar_t folder[MAX_PATH + 2];
    wchar_t name[MAX_PATH + 16];
    const DWORD length = GetTempPathW(MAX_PATH + 2, folder);
    // The 0 lets Windows pick the number in the name and create the empty file right away, which
    // reserves the name.
    if (length == 0 || length > MAX_PATH + 1 || GetTempFileNameW(folder, L"nrp", 0, name) == 0) {
        errno = errno_of_last_error();
        return nullptr;
    }
    // "D": the file goes when the stream is closed, like tmpfile's.
    std::FILE* file = ::_wfopen(name, L"w+bD");
    // The file already exists on disk by now, and without a stream nothing would delete it on
    // close, so it is removed by name.
    if (file == nullptr) {
        ::_wunlink(name);
    }
    return file;
}

std::FILE* memory_stream(const void* bytes, std::size_t size) {
    std::FILE* file = temporary_stream();
    if (file == nullptr) {
        return nullptr;
    }
    // The flush brings out a write error, such as a full disk, here rather than as missing bytes
    // in a later read. For size 0 fwrite is skipped, so bytes is not touched.
    if ((size > 0 && std::fwrite(bytes, 1, size, file) != size) || std::fflush(file) != 0) {
        std::fclose(file);
        return nullptr;
    }
    // A stream open for update needs a repositioning between writing and reading; this also sets
    // the reader at the first byte.
    std::rewind(file);
    return file;
}

#else  // POSIX

int open_file(const char* path, int flags, unsigned mode) {
    // Setting the flag in the open itself leaves no moment in which another thread's fork and exec
    // could pass the descriptor on.
    return ::open(path, flags | O_CLOEXEC, static_cast<mode_t>(mode));
}

std::FILE* open_stream(const char* path, const char* mode) {
    return std::fopen(path, mode);
}

std::FILE* stream_of(int descriptor, const char* mode) {
    return ::fdopen(descriptor, mode);
}

void make_blocking(int descriptor) {
    // F_SETFL replaces the whole set of status flags, so they are read first and others, such as
    // O_APPEND, survive.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags >= 0) {
        ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    }
}

long read_at(int descriptor, void* buffer, std::size_t size, long long offset) {
    ssize_t got = 0;
    do {
        got = ::pread(descriptor, buffer, size, static_cast<off_t>(offset));
    } while (got < 0 && errno == EINTR);
    return static_cast<long>(got);
}

int set_length(int descriptor, long long length) {
    return ::ftruncate(descriptor, static_cast<off_t>(length));
}

int set_permissions(int descriptor, unsigned mode) {
    // The mask drops the file type, so a whole st_mode may be passed: 0100644 becomes 0644.
    return ::fchmod(descriptor, static_cast<mode_t>(mode & 07777));
}

int flush_file(int descriptor) {
    return ::fsync(descriptor);
}

int replace_file(const char* from, const char* to) {
    // The swap is atomic, so others see either the old file or the new one. Both paths must be on
    // the same file system, or it fails with EXDEV.
    return std::rename(from, to);
}

void sync_folder(const char* folder) {
    // Errors here and in the fsync are dropped: the rename has already happened, and the caller
    // gets no result to act on.
    const int descriptor = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

int file_status(const char* path, struct stat* status) {
    return ::stat(path, status);
}

int descriptor_status(int descriptor, struct stat* status) {
    return ::fstat(descriptor, status);
}

int remove_file(const char* path) {
    return ::unlink(path);
}

int make_folder(const char* path, unsigned mode) {
    return ::mkdir(path, static_cast<mode_t>(mode));
}

int remove_folder(const char* path) {
    return ::rmdir(path);
}

bool can_write(const char* path) {
    return ::access(path, W_OK) == 0;
}

bool can_write_in_folder(const char* path) {
    return ::access(path, W_OK | X_OK) == 0;
}

char* make_fresh_folder(char* pattern) {
    return ::mkdtemp(pattern);
}

std::string make_temporary_folder(const char* prefix) {
    std::string pattern = temporary_folder() + "/" + prefix + "XXXXXX";
    return make_fresh_folder(&pattern[0]) != nullptr ? pattern : std::string();
}

long read_link(const char* path, char* buffer, std::size_t size) {
    // A count equal to size may mean that the target was cut short.
    return static_cast<long>(::readlink(path, buffer, size));
}

bool is_link(const char* path) {
    struct stat link;
    return ::lstat(path, &link) == 0 && S_ISLNK(link.st_mode);
}

std::string working_folder() {
    char folder[PATH_MAX];
    return ::getcwd(folder, sizeof folder) != nullptr ? std::string(folder) : std::string();
}

int change_folder(const char* path) {
    return ::chdir(path);
}

bool is_absolute_path(const char* path) {
    return is_absolute_posix_path(path);
}

std::string program_file(const char* argv0) {
    char path[PATH_MAX];
    // readlink writes no terminator, so one byte of the buffer is held back for the zero added
    // below.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length > 0) {
        path[length] = '\0';
        return path;
    }
    // A name without a slash was found through PATH; realpath would look for it in the working
    // folder and could name another file.
    if (argv0 != nullptr && std::strchr(argv0, '/') != nullptr &&
        ::realpath(argv0, path) != nullptr) {
        return path;
    }
    return "";
}

std::string user_data_base() {
    const char* base = std::getenv("XDG_DATA_HOME");
    return base != nullptr ? base : "";
}

std::string temporary_folder() {
    const char* folder = std::getenv("TMPDIR");
    // A relative TMPDIR is passed over, since the folder it names would change with the working
    // folder.
    return folder != nullptr && folder[0] == '/' ? folder : "/tmp";
}

long page_size() {
    return ::sysconf(_SC_PAGESIZE);
}

long process_id() {
    return static_cast<long>(::getpid());
}

std::FILE* temporary_stream() {
    return std::tmpfile();
}

std::FILE* memory_stream(const void* bytes, std::size_t size) {
    // fmemopen refuses an empty buffer.
    return size == 0 ? std::tmpfile() : ::fmemopen(const_cast<void*>(bytes), size, "rb");
}

#endif

}  // namespace portable
