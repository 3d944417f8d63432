// The built browser page served beside the board (--site DIR), so that one address gives
// both. Only plain files of known kinds under DIR are sent: a path is checked name by name
// and opened under DIR's own descriptor without following any link, so nothing outside DIR
// can be reached however the path is spelt.
#pragma once

#include <cstdint>
#include <string>

// The largest file sent; the page's biggest file (its font) is a few megabytes.
constexpr std::int64_t kLargestSiteFile = 64ll * 1024 * 1024;

// What a request for a site file gets: an open file to send, or an error answer.
struct SiteAnswer {
    int status = 404;
    std::string content_type;  // with a file
    int descriptor = -1;       // with status 200: the caller sends it and closes it
    std::int64_t size = 0;
    std::string error;  // without a file: why, for the JSON error body
};

class SiteFiles {
  public:
    SiteFiles() = default;
    ~SiteFiles();
    SiteFiles(const SiteFiles&) = delete;
    SiteFiles& operator=(const SiteFiles&) = delete;

    // Opens the folder; false with the reason when it is not a folder that can be read.
    bool open(const std::string& folder, std::string& error);
    bool is_open() const { return folder_ >= 0; }

    // The file at an already decoded URL path ("/index.html"), for GET and HEAD only.
    SiteAnswer find(const std::string& method, const std::string& path) const;

  private:
    int folder_ = -1;
};

// The content type of a file the site may hold, by its name's ending; empty for any other.
const char* site_content_type(const std::string& name);

// Whether one name of a path may be looked up: letters, digits, '-', '_' and '.', not
// starting with '.', at most 255 bytes.
bool is_safe_site_name(const std::string& name);
