// The game's request for a head start: its fonts and pictures, named as the game names them.
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/asset_prefetch.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/heap_warmup.h"
#include "platform/platform_window.h"
#include "platform/common/data_folder.h"
#include "platform/common/text_print.h"

void PrefetchAssets(const FontRequest* fonts, int font_count, const char* const* pictures,
                    int picture_count) {
    // start_text makes the default font before the game asks for its own.
    std::vector<FontRequest> requests = {text_print::kDefaultFont};
    if (fonts != nullptr && font_count > 0) {
        requests.insert(requests.end(), fonts, fonts + font_count);
    }
    std::vector<std::string> found;
    for (int index = 0; pictures != nullptr && index < picture_count; ++index) {
        char joined[kDataPathSize];
        const char* path = pictures[index] != nullptr
                               ? DataFilePath(pictures[index], joined, sizeof joined)
                               : nullptr;
        if (path != nullptr) {
            found.emplace_back(path);
        }
    }
    asset_prefetch::stop();
    heap_warmup::reserve(heap_warmup::kStartUpBytes);
    asset_prefetch::start(requests, found);
}
