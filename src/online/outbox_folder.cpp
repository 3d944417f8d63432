/*
 * Handles the outbox's files by paths relative to the working folder. The names from outbox_runs
 * carry no folder: a caller puts kOutboxFolder before one to read it, while move_aside takes the
 * bare name.
 */
#include "online/outbox_folder.h"

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "online/board_protocol.h"
#include "online/online_state.h"
#include "platform/common/safe_write.h"

std::vector<std::string> outbox_runs() {
    std::vector<std::string> names;
    DIR* folder = ::opendir(kOutboxFolder);
    // A folder that cannot be opened counts as an empty outbox.
    if (folder == nullptr) {
        return names;
    }
    while (const dirent* entry = ::readdir(folder)) {
        if (is_outbox_file_name(entry->d_name)) {
            names.emplace_back(entry->d_name);
        }
    }
    ::closedir(folder);
    // readdir promises no order; sorted, the front name stays the same between looks at an
    // unchanged folder.
    std::sort(names.begin(), names.end());
    return names;
}

bool read_whole_file(const std::string& path, std::string& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // An empty file that opens gives true with no bytes.
    return !file.bad();
}

bool write_whole_file(const std::string& path, const std::string& bytes) {
    return write_file_safely(path.c_str(), reinterpret_cast<const unsigned char*>(bytes.data()),
                             bytes.size());
}

RefusedRun move_aside(const std::string& name, const std::string& reason) {
    ensure_folder(kRefusedFolder);
    RefusedRun moved;
    moved.outbox_path = std::string(kOutboxFolder) + "/" + name;
    moved.path = std::string(kRefusedFolder) + "/" + name;
    moved.reason_path = moved.path + ".reason";
    write_whole_file(moved.reason_path, reason + "\n");
    if (std::rename(moved.outbox_path.c_str(), moved.path.c_str()) != 0) {
        // A run left here would be listed and posted again, as FetchLink::posted goes straight on
        // to post_next.
        std::remove(moved.outbox_path.c_str());
    }
    return moved;
}
