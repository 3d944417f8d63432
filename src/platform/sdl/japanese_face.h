// Where the Japanese gothic face lives on this machine. The game and the asset generator both
// draw with it, so both find it here, the same way.
#pragma once

#include <string>

namespace japanese_face {

// A face inside a font file; a collection (.ttc) holds several, told apart by index.
struct FaceFile {
    std::string path;
    int index = 0;
};

// The face fontconfig prefers for monospace Japanese that really has kana. False when none
// is installed: fontconfig's own best match then falls back to a Latin face.
bool find(FaceFile& face);

}  // namespace japanese_face
