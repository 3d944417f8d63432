#include "online/player_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/common/portable_file.h"
#include "platform/common/regular_file.h"
#include "platform/common/safe_write.h"

namespace {

// The file is a line of JSON: an id, a name of at most 64 bytes and a token.
constexpr std::size_t kLargestFile = 1024;

// A new file is made for its owner alone; the safe write keeps that mode when it replaces
// the file later.
int open_for_owner(const char* path, int flags, unsigned) {
    return portable::open_file(path, flags, 0600);
}

}  // namespace

PlayerIdentity load_player_file(const std::string& server) {
    const int file = open_regular_file(kPlayerFile, nullptr);
    if (file < 0) {
        return PlayerIdentity{};
    }
    char text[kLargestFile];
    const ssize_t got = ::read(file, text, sizeof text);
    ::close(file);
    if (got <= 0) {
        return PlayerIdentity{};
    }
    const PlayerIdentity identity =
        parse_player_file(std::string(text, static_cast<std::size_t>(got)));
    return identity.server == server ? identity : PlayerIdentity{};
}

bool save_player_file(const PlayerIdentity& identity) {
    FileWriteSteps steps = system_file_write_steps();
    steps.open = open_for_owner;
    const std::string text = format_player_file(identity);
    if (!write_file_safely_with(kPlayerFile, reinterpret_cast<const unsigned char*>(text.data()),
                                text.size(), steps)) {
        return false;
    }
#ifndef _WIN32
    // A file left by an older copy with wider permissions is narrowed too.
    ::chmod(kPlayerFile, 0600);
#endif
    return true;
}
