#include "platform/common/data_folder.h"

#include <cstring>

#include "platform/common/portable_file.h"

namespace {

// The platform's own setting, like its window and sound state; the core never sees it.
char data_folder[kDataPathSize] = {};

}  // namespace

bool SetDataFolder(const char* folder) {
    if (folder == nullptr) {
        folder = "";
    }
    const std::size_t length = std::strlen(folder);
    if (length >= sizeof data_folder) {
        return false;
    }
    std::memcpy(data_folder, folder, length + 1);
    return true;
}

const char* DataFilePath(const char* name, char* buffer, std::size_t size) {
    if (name == nullptr || portable::is_absolute_path(name) || data_folder[0] == '\0') {
        return name;
    }
    const std::size_t folder_length = std::strlen(data_folder);
    const std::size_t name_length = std::strlen(name);
    // The folder, one slash and the name with its terminating zero.
    if (folder_length + 1 + name_length + 1 > size) {
        return nullptr;
    }
    std::memcpy(buffer, data_folder, folder_length);
    buffer[folder_length] = '/';
    std::memcpy(buffer + folder_length + 1, name, name_length + 1);
    return buffer;
}
