#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz_target.h"

namespace fuzz {

namespace {

std::string& scratch_folder() {
    static std::string path;
    return path;
}

}  // namespace

void enter_scratch_folder() {
    static const bool entered = [] {
        // Memory-backed where there is such a place: the record save syncs every file it
        // writes, which on a disk would cost more than the rest of a run together.
        const bool in_memory = access("/dev/shm", W_OK) == 0;
        std::string pattern =
            std::string(in_memory ? "/dev/shm" : "/tmp") + "/noruporan-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) {
            std::perror("noruporan fuzz: scratch folder");
            std::abort();
        }
        scratch_folder() = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratch_folder(), ignored);
        });
        return true;
    }();
    static_cast<void>(entered);
}

void write_file(const char* path, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        std::perror(path);
        std::abort();
    }
    if (size > 0 && std::fwrite(data, 1, size, file) != size) {
        std::abort();
    }
    std::fclose(file);
}

void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

}  // namespace fuzz
