// Paths from a tool's command line, kept meaning what they meant where the tool was started
// after it has moved into the game's folder.
#pragma once

#include <limits.h>
#include <unistd.h>

#include <string>

// The path made absolute against the current folder; as it is when it already is absolute,
// is empty, or the current folder cannot be read.
inline std::string from_start_folder(const std::string& path) {
    if (path.empty() || path[0] == '/') {
        return path;
    }
    char folder[PATH_MAX];
    if (getcwd(folder, sizeof folder) == nullptr) {
        return path;
    }
    return std::string(folder) + "/" + path;
}
