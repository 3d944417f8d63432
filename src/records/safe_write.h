// Replacing a small file of the game's whole, so that a crash, a full disk or a read-only
// folder part-way through never leaves a cut or empty file behind.
#pragma once

#include <cstddef>

// Writes bytes to "<path>.tmp", flushes it to disk, then renames it over path; on any
// failure the temporary file is removed and the old file stays as it was. Allocates
// nothing. False when path was not replaced.
bool write_file_safely(const char* path, const unsigned char* bytes, std::size_t size);

// Makes the folder (one level) when it is missing; true when it is there afterwards.
bool ensure_folder(const char* path);
