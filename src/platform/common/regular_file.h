// Opening the game's own input files safely: only a regular file (or a link to one) is
// read, and the open itself never waits, so a named pipe or a device put where a picture,
// sound, stage or record file belongs counts as missing instead of hanging the game.
#pragma once

#include <cstdio>

// Why a file could not be opened for reading.
enum class OpenFailure {
    None,        // opened
    Missing,     // nothing by that name (or a folder on the way is missing)
    Directory,   // a folder stands in its place
    NotRegular,  // a pipe, socket or device stands in its place
    Unreadable,  // there, but the open failed (permissions, too many open files, ...)
};

// Opens path read-only when it is a regular file, without blocking; a descriptor, or -1
// with the reason in *why (why may be null).
int open_regular_file(const char* path, OpenFailure* why);

// As open_regular_file, as a C stream in binary read mode; null on failure.
std::FILE* fopen_regular_file(const char* path, OpenFailure* why);

// Why path cannot be opened by open_regular_file now; OpenFailure::None when it can.
OpenFailure why_not_readable(const char* path);

// A few words for a message: "missing", "is a directory", ...
const char* describe_open_failure(OpenFailure why);
