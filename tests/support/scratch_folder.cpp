#include "scratch_folder.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

namespace test_support {

// Tests make files and folders read-only to see the game refuse them. Windows will not delete
// a read-only file, and no system lists a folder it cannot read: everything is made writable
// and readable again first, or the folder would be left behind.
static void make_removable(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    const fs::perms owner_all = fs::perms::owner_all;
    fs::permissions(folder, owner_all, fs::perm_options::add, ignored);
    for (fs::recursive_directory_iterator entry(folder, ignored), end; !ignored && entry != end;
         entry.increment(ignored)) {
        if (entry->is_symlink(ignored)) {
            continue;
        }
        fs::permissions(entry->path(),
                        entry->is_directory(ignored)
                            ? owner_all
                            : fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::add, ignored);
    }
}

namespace {

// The folders made to outlive a test's objects, removed when the test program ends. Only by
// the process that made them: a child forked by a test that ends with exit() must not take
// its parent's folders away.
class LeftoverFolders {
  public:
    void keep(const std::string& path) {
        const std::lock_guard<std::mutex> lock(mutex_);
        paths_.push_back(path);
    }
    ~LeftoverFolders() {
        if (getpid() != owner_) {
            return;
        }
        for (const std::string& path : paths_) {
            std::error_code ignored;
            make_removable(path);
            std::filesystem::remove_all(path, ignored);
        }
    }

  private:
    std::mutex mutex_;
    std::vector<std::string> paths_;
    const decltype(getpid()) owner_ = getpid();
};

LeftoverFolders& leftover_folders() {
    static LeftoverFolders folders;
    return folders;
}

std::string make_folder(const std::string& prefix) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a folder like " + pattern);
    }
    return std::filesystem::absolute(pattern).string();
}

}  // namespace

std::string make_scratch_folder(const std::string& prefix) {
    LeftoverFolders& leftovers = leftover_folders();
    const std::string path = make_folder(prefix);
    leftovers.keep(path);
    return path;
}

ScratchFolder::ScratchFolder(const std::string& prefix, Enter enter) : path_(make_folder(prefix)) {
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
    make_removable(path_);
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace test_support
