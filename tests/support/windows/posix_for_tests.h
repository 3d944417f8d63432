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

inline int mkdir(const char* path, int) { return _mkdir(path); }

// Without links, every name is what it names.
inline int lstat(const char* path, struct stat* status) { return stat(path, status); }
#define S_ISLNK(mode) 0

// mkdtemp over the C library's unique names.
inline char* mkdtemp(char* pattern) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[4096];
        std::strncpy(name, pattern, sizeof name - 1);
        name[sizeof name - 1] = '\0';
        if (_mktemp_s(name, std::strlen(name) + 1) != 0) {
            return nullptr;
        }
        if (_mkdir(name) == 0) {
            std::strcpy(pattern, name);
            return pattern;
        }
        if (errno != EEXIST) {
            return nullptr;
        }
    }
    return nullptr;
}

#endif
