// Replacing a small file of the game's whole (the records, a replay, the window settings),
// so that a crash, a full disk or a read-only folder part-way through never leaves a cut or
// empty file behind.
#pragma once

#include <cstddef>

// The file-system calls of a write, replaceable so that a test can make any one of them fail.
struct FileWriteSteps {
    int (*open)(const char* path, int flags, unsigned mode);
    long (*write)(int descriptor, const void* bytes, unsigned long size);
    int (*flush)(int descriptor);
    int (*rename)(const char* from, const char* to);
};

// The real calls: open(2), write(2), fsync(2), rename(2).
const FileWriteSteps& system_file_write_steps();

// Writes bytes to a fresh temporary file beside path, flushes it to disk, then renames it
// over path; on any failure the temporary file is removed and the old file stays as it was.
// A link is followed and its target replaced; a file nobody may write, or this process may
// not, and anything but a regular file are left alone; the new file keeps the old one's
// permissions. Allocates nothing and touches nothing but the files, so it can run on any
// thread. False when path was not replaced; a save never fails in silence: the failure has
// one line on standard error naming the file and the reason.
bool write_file_safely(const char* path, const unsigned char* bytes, std::size_t size);

// write_file_safely through the given calls.
bool write_file_safely_with(const char* path, const unsigned char* bytes, std::size_t size,
                            const FileWriteSteps& steps);

// Temporary files of this naming ("<file>.<process id>-<n>.tmp") left in folder by a process
// that is gone (a crash, a kill mid-save) are removed; each save does this for its folder
// ("" for the working folder). The number removed. Allocates nothing.
int remove_stale_temporaries(const char* folder);

// Makes the folder (one level) when it is missing; true when it is there afterwards. Quiet:
// a save into a folder that is not there says so itself.
bool ensure_folder(const char* path);
