// The Japanese face where there is no fontconfig (Windows): the IPA Gothic file shipped in
// the font folder beside the program, never a face of the system, so that every glyph has
// the same pixels as on Linux, where fontconfig finds that very file.
#include <sys/stat.h>

#include "platform/sdl/japanese_face.h"
#include "platform/common/portable_file.h"

namespace japanese_face {

namespace {

constexpr const char kShippedFace[] = "font/ipag.ttf";

// The folder part of a program path, with its separator ("" for a bare name).
std::string folder_of(const std::string& file) {
    const std::string::size_type separator = file.find_last_of("/\\");
    return separator == std::string::npos ? std::string() : file.substr(0, separator + 1);
}

bool is_file(const std::string& path) {
    struct stat status;
    return portable::file_status(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

bool find(FaceFile& face) {
    const std::string beside_program = folder_of(portable::program_file(nullptr)) + kShippedFace;
    if (!is_file(beside_program)) {
        return false;
    }
    face.path = beside_program;
    face.index = 0;
    return true;
}

}  // namespace japanese_face
