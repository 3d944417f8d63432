#include "scratch_folder.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace test_support {

std::string make_scratch_folder(const std::string& prefix) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a folder like " + pattern);
    }
    return std::filesystem::absolute(pattern).string();
}

ScratchFolder::ScratchFolder(const std::string& prefix, Enter enter)
    : path_(make_scratch_folder(prefix)) {
    if (enter == Enter::Yes) {
        previous_ = std::filesystem::current_path().string();
        std::error_code error;
        std::filesystem::current_path(path_, error);
        if (error) {
            std::filesystem::remove_all(path_, error);
            throw std::runtime_error("cannot enter " + path_);
        }
    }
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    if (!previous_.empty()) {
        std::filesystem::current_path(previous_, ignored);
    }
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace test_support
