#include "records/settings.h"

#include <cstring>

#include "platform/common/portable_file.h"
#include "records/safe_write.h"

namespace {

constexpr char kGhostOn[] = "ghost on\n";
constexpr char kGhostOff[] = "ghost off\n";

}  // namespace

void load_settings(Settings& settings) {
    settings = Settings{};
    const int descriptor = portable::open_file(kGhostChoiceFile, O_RDONLY | O_NONBLOCK);
    if (descriptor < 0) {
        return;
    }
    // One byte more than the longest valid file, so anything longer is not taken.
    char text[sizeof kGhostOff + 1] = {};
    const ssize_t size = ::read(descriptor, text, sizeof text - 1);
    ::close(descriptor);
    if (size == static_cast<ssize_t>(std::strlen(kGhostOn)) &&
        std::memcmp(text, kGhostOn, std::strlen(kGhostOn)) == 0) {
        settings.ghost = true;
    }
}

bool save_settings(const Settings& settings) {
    const char* text = settings.ghost ? kGhostOn : kGhostOff;
    return write_file_safely(kGhostChoiceFile, reinterpret_cast<const unsigned char*>(text),
                             std::strlen(text));
}
