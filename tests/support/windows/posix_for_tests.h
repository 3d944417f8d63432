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

#include "platform/common/portable_file.h"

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

// The platform's own mkdtemp, whose names do not run out under one process id.
inline char* mkdtemp(char* pattern) {
    return portable::make_fresh_folder(pattern);
}

#endif
