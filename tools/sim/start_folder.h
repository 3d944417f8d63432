// Paths from a tool's command line, kept meaning what they meant where the tool was started
// after it has moved into the game's folder.
#pragma once

#include <string>

#include "platform/common/portable_file.h"

// The path made absolute against the current folder; as it is when it already is absolute,
// is empty, or the current folder cannot be read.
inline std::string from_start_folder(const std::string& path) {
    if (path.empty() || portable::is_absolute_path(path)) {
        return path;
    }
    const std::string folder = portable::working_folder();
    return folder.empty() ? path : folder + "/" + path;
}
