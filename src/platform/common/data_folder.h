// The folder the platform reads pictures, sounds and stage files from. The game names its
// data files relative to it ("picture/title.png"); a run folder holds them beside the
// records, but an installed game keeps them apart, in its share folder.
#pragma once

#include <cstddef>

// Relative data file names are looked up in `folder` from now on; null or "" (the start
// value) means the working folder. False, and no change, when the name does not fit.
bool SetDataFolder(const char* folder);

// The path to open for the data file `name`: `name` itself when it is absolute or no data
// folder is set, otherwise the folder and the name joined in `buffer`. Null when the joined
// path does not fit in `size` bytes. Allocates nothing, so a stage can be read in a pass.
const char* DataFilePath(const char* name, char* buffer, std::size_t size);

// Room for any path the system can open.
constexpr std::size_t kDataPathSize = 4096;
