#include "records/settings.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/common/regular_file.h"
#include "platform/common/safe_write.h"

namespace {

constexpr char kGhostOn[] = "ghost on\n";
constexpr char kGhostOff[] = "ghost off\n";

}  // namespace

void load_settings(Settings& settings) {
    settings = Settings{};
    OpenFailure why = OpenFailure::None;
    const int descriptor = open_regular_file(kGhostChoiceFile, &why);
    if (descriptor < 0) {
        // No file is the first start; anything else in its place is worth a word.
        if (why != OpenFailure::Missing) {
            std::fprintf(stderr, "noruporan: %s %s; the ghost stays off\n", kGhostChoiceFile,
                         describe_open_failure(why));
        }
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

const char* ghost_choice_text(const Settings& settings) {
    return settings.ghost ? kGhostOn : kGhostOff;
}

bool save_settings(const Settings& settings) {
    const char* text = ghost_choice_text(settings);
    return write_file_safely(kGhostChoiceFile, reinterpret_cast<const unsigned char*>(text),
                             std::strlen(text));
}
