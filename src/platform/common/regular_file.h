// Opening the game's own input files safely: only a regular file (or a link to one) is
// read, and the open itself never waits, so a named pipe or a device put where a picture,
// sound, stage or record file belongs counts as missing instead of hanging the game.
#pragma once

#include <cstdio>

// Why a file could not be opened for reading.
enum class OpenFailure {
    None,        // opened
    Missing,     // nothing by that name (or a folder on the way is missing)
    BrokenLink,  // a link whose target is missing: read as missing, named apart
    Directory,   // a folder stands in its place
    Pipe,        // a named pipe stands in its place
    Device,      // a character or block device stands in its place
    NotRegular,  // anything else that is no regular file (a socket)
    Unreadable,  // there, but the open failed (permissions, too many open files, ...)
};

// Opens path read-only when it is a regular file, without blocking; a descriptor, or -1
// with the reason in *why (why may be null).
int open_regular_file(const char* path, OpenFailure* why);

// As open_regular_file, as a C stream in binary read mode; null on failure.
std::FILE* fopen_regular_file(const char* path, OpenFailure* why);

// Why path cannot be opened by open_regular_file now; OpenFailure::None when it can.
OpenFailure why_not_readable(const char* path);

// A few words for a message that say which it is: "missing", "is a directory", "is a named
// pipe, not a regular file", ...
const char* describe_open_failure(OpenFailure why);

// Why a file of this mode (st_mode) cannot be read as a file; OpenFailure::None for a
// regular file.
OpenFailure failure_of_file_mode(unsigned mode);
