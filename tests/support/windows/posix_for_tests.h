// The few POSIX calls the unit tests make to set their scenes up, for their Windows build
// (given to every test source with -include). Links and named pipes do not exist there:
// their calls fail, and the tests that need them are skipped by name (tests/windows.cmake).
#pragma once

#ifdef _WIN32

#include <direct.h>
#include <io.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

inline int symlink(const char*, const char*) {
    errno = ENOSYS;
    return -1;
}

inline int mkfifo(const char*, int) {
    errno = ENOSYS;
    return -1;
}

inline int mkdir(const char* path, int) {
    return _mkdir(path);
}

// Without links, every name is what it names.
inline int lstat(const char* path, struct stat* status) {
    return stat(path, status);
}
#define S_ISLNK(mode) 0

// mkdtemp with names of its own. The C library's _mktemp_s gives a process 26 names at most
// (a letter and the process id), and Wine hands the same small ids to every run: a few
// folders left behind by earlier runs and a test can no longer make one.
inline char* mkdtemp(char* pattern) {
    const std::size_t length = std::strlen(pattern);
    if (length < 6 || std::strcmp(pattern + length - 6, "XXXXXX") != 0) {
        errno = EINVAL;
        return nullptr;
    }
    static unsigned long long made = 0;
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    unsigned long long seed = static_cast<unsigned long long>(now.QuadPart) ^
                              (static_cast<unsigned long long>(GetCurrentProcessId()) << 40);
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        // A 64-bit mix (splitmix64) of the clock, the process and a count of names tried.
        unsigned long long mixed = seed + 0x9E3779B97F4A7C15ULL * ++made;
        mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9ULL;
        mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBULL;
        mixed ^= mixed >> 31;
        for (std::size_t place = length - 6; place < length; ++place) {
            pattern[place] = kLetters[mixed % 36];
            mixed /= 36;
        }
        if (_mkdir(pattern) == 0) {
            return pattern;
        }
        if (errno != EEXIST) {
            return nullptr;
        }
    }
    return nullptr;
}

#endif
