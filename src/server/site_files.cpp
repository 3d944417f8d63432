#include "server/site_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace {

struct ContentType {
    const char* ending;
    const char* type;
};

// What the page is made of: the game, its script and wasm, pictures, sounds, the font and
// its licence. Anything else in the folder is not sent.
constexpr ContentType kContentTypes[] = {
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".wasm", "application/wasm"},
    {".data", "application/octet-stream"},
    {".png", "image/png"},
    {".ogg", "audio/ogg"},
    {".wav", "audio/wav"},
    {".css", "text/css; charset=utf-8"},
    {".json", "application/json"},
    {".txt", "text/plain; charset=utf-8"},
    {".ttf", "font/ttf"},
    {".ico", "image/x-icon"},
};

// Deep enough for any folder the page has.
constexpr std::size_t kDeepestPath = 8;

SiteAnswer refused(int status, const std::string& error) {
    SiteAnswer answer;
    answer.status = status;
    answer.error = error;
    return answer;
}

bool ends_with(const std::string& text, const char* ending) {
    const std::size_t length = std::strlen(ending);
    return text.size() >= length && text.compare(text.size() - length, length, ending) == 0;
}

}  // namespace

const char* site_content_type(const std::string& name) {
    for (const ContentType& kind : kContentTypes) {
        if (ends_with(name, kind.ending)) {
            return kind.type;
        }
    }
    return "";
}

bool is_safe_site_name(const std::string& name) {
    if (name.empty() || name.size() > 255 || name[0] == '.') {
        return false;
    }
    for (const char c : name) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

SiteFiles::~SiteFiles() {
    if (folder_ >= 0) {
        close(folder_);
    }
}

bool SiteFiles::open(const std::string& folder, std::string& error) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        error = "cannot open the site folder \"" + folder + "\": " + std::strerror(errno);
        return false;
    }
    if (folder_ >= 0) {
        close(folder_);
    }
    folder_ = descriptor;
    return true;
}

SiteAnswer SiteFiles::find(const std::string& method, const std::string& path) const {
    if (method != "GET" && method != "HEAD") {
        return refused(405, "the page's files are only read (GET, HEAD)");
    }
    if (folder_ < 0 || path.empty() || path[0] != '/') {
        return refused(404, "there is nothing at this path");
    }
    // Every name is checked before anything is opened: no empty name (so no "//" and no
    // absolute path inside the path), no "." or "..", no hidden file, no byte outside the
    // plain set, which also keeps out any '%', '\\' or NUL the decoding left.
    std::vector<std::string> names;
    std::size_t start = 1;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string name = path.substr(start, end - start);
        if (!is_safe_site_name(name) || names.size() == kDeepestPath) {
            return refused(404, "there is nothing at this path");
        }
        names.push_back(name);
        start = end + 1;
    }
    const char* type = site_content_type(names.back());
    if (type[0] == '\0') {
        return refused(404, "there is nothing at this path");
    }
    // Walked one name at a time from the site's own descriptor, never following a link,
    // so that neither a link nor a folder renamed meanwhile leads outside it.
    int at = folder_;
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        const int next =
            openat(at, names[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (at != folder_) {
            close(at);
        }
        if (next < 0) {
            return refused(404, "there is nothing at this path");
        }
        at = next;
    }
    const int file =
        openat(at, names.back().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (at != folder_) {
        close(at);
    }
    if (file < 0) {
        return refused(404, "there is nothing at this path");
    }
    struct stat info {};
    if (fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(file);
        return refused(404, "there is nothing at this path");
    }
    if (info.st_size > kLargestSiteFile) {
        close(file);
        return refused(403, "the file is larger than the server sends");
    }
    SiteAnswer answer;
    answer.status = 200;
    answer.content_type = type;
    answer.descriptor = file;
    answer.size = static_cast<std::int64_t>(info.st_size);
    return answer;
}
