// The face of `monospace` for Japanese, through fontconfig.
#include "platform/sdl/japanese_face.h"

#include <fontconfig/fontconfig.h>

namespace japanese_face {

bool find(FaceFile& face) {
    if (FcInit() == FcFalse) {
        return false;
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("monospace"));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // The whole ranking rather than the best match alone: the first candidate that has あ is
    // the Japanese face, wherever a Latin one ranks.
    FcFontSet* candidates = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    bool found = false;
    for (int i = 0; candidates != nullptr && i < candidates->nfont && !found; ++i) {
        FcPattern* candidate = candidates->fonts[i];
        FcCharSet* characters = nullptr;
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetCharSet(candidate, FC_CHARSET, 0, &characters) != FcResultMatch ||
            FcCharSetHasChar(characters, 0x3042) == FcFalse ||
            FcPatternGetString(candidate, FC_FILE, 0, &file) != FcResultMatch) {
            continue;
        }
        FcPatternGetInteger(candidate, FC_INDEX, 0, &index);
        face.path = reinterpret_cast<const char*>(file);
        face.index = index;
        found = true;
    }
    if (candidates != nullptr) {
        FcFontSetDestroy(candidates);
    }
    // Nothing more is asked of fontconfig once the face is known; closing it frees its caches.
    FcFini();
    return found;
}

}  // namespace japanese_face
