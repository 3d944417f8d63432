// noruporan-assetgen: makes every picture, sound and the window icon of the game from the
// readable sources in assets/, copies the stage files beside them, and makes the desktop
// icons of every size.
//
//   noruporan-assetgen --assets DIR --out RUN_DIR [--icon HEADER] [--app-icons DIR] [NAME...]
//   noruporan-assetgen --map-to-csv MAP.txt STAGE.csv
//
// With NAMEs, only the pictures and sounds of those names are written (for quick looks).
// The icon pictures (icon, the 32 x 32 window icon, and icon16) are not game pictures: they
// go only into the window icon header and, as SIZExSIZE.png, into the --app-icons folder.
// The second form turns a stage drawn as text ("#" block, "p" penguin, "." open) into the
// stage file the game reads; the stage files in assets/stages are made that way.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app_icons.h"
#include "image.h"
#include "picture_script.h"
#include "sound_script.h"

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

// Files of one extension in a folder, in name order so that runs do the same work.
std::vector<fs::path> files_with(const fs::path& folder, const std::string& extension) {
    std::vector<fs::path> found;
    if (fs::is_directory(folder)) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() == extension) {
                found.push_back(entry.path());
            }
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

bool wanted(const std::set<std::string>& only, const fs::path& source) {
    return only.empty() || only.count(source.stem().string()) != 0;
}

// The pictures that the desktop icons are scaled from.
bool is_icon_picture(const fs::path& source) {
    return source.stem().string().rfind("icon", 0) == 0;
}

void write_app_icons(const std::vector<const Image*>& sources, const fs::path& folder) {
    fs::create_directories(folder);
    for (int size : kAppIconSizes) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size) + ".png";
        write_png(app_icon(size, sources), (folder / name).string());
    }
}

// The icon as a C++ array of RGBA rows; rewritten only when it changes, so that the
// platform code is not recompiled after every asset edit.
void write_icon_header(const Image& icon, const std::string& path) {
    if (icon.width != 32 || icon.height != 32) {
        throw std::runtime_error("the window icon must be 32x32");
    }
    std::ostringstream text;
    text << "// Made by noruporan-assetgen from assets/pictures/icon.pic; do not edit.\n"
         << "#pragma once\n\n"
         << "// The window icon: 32 rows of 32 RGBA pixels, top row first.\n"
         << "constexpr unsigned char kWindowIconRgba[32 * 32 * 4] = {\n";
    for (int y = 0; y < 32; ++y) {
        text << "   ";
        for (int x = 0; x < 32; ++x) {
            Rgba c = icon.at(x, y);
            text << ' ' << int(c.r) << ',' << int(c.g) << ',' << int(c.b) << ',' << int(c.a) << ',';
        }
        text << '\n';
    }
    text << "};\n";
    std::string wanted_text = text.str();
    std::ifstream old(path, std::ios::binary);
    std::ostringstream old_text;
    old_text << old.rdbuf();
    if (old && old_text.str() == wanted_text) {
        return;
    }
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << wanted_text;
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

// 15 lines of 400 comma-separated codes, each line ending in CR LF.
void map_to_csv(const std::string& map_path, const std::string& csv_path) {
    std::istringstream lines(read_file(map_path));
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.rfind("//", 0) != 0 && !line.empty()) {
            rows.push_back(line);
        }
    }
    if (rows.size() != 15) {
        throw std::runtime_error(map_path + ": a stage has 15 rows, not " +
                                 std::to_string(rows.size()));
    }
    std::string csv;
    for (const std::string& row : rows) {
        if (row.size() != 400) {
            throw std::runtime_error(map_path + ": a row has " + std::to_string(row.size()) +
                                     " cells, not 400");
        }
        for (size_t c = 0; c < row.size(); ++c) {
            char code = row[c] == '#' ? '1' : row[c] == 'p' ? '2' : row[c] == '.' ? '0' : '?';
            if (code == '?') {
                throw std::runtime_error(map_path + ": unknown cell '" + row[c] + "'");
            }
            csv += code;
            csv += c + 1 < row.size() ? "," : "\r\n";
        }
    }
    std::ofstream out(csv_path, std::ios::binary);
    out << csv;
    if (!out) {
        throw std::runtime_error("cannot write " + csv_path);
    }
}

int run(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--map-to-csv") {
        map_to_csv(argv[2], argv[3]);
        return 0;
    }
    fs::path assets, out, app_icons;
    std::string icon_header;
    std::set<std::string> only;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if ((arg == "--assets" || arg == "--out" || arg == "--icon" || arg == "--app-icons") &&
            i + 1 < argc) {
            std::string value = argv[++i];
            if (arg == "--assets") {
                assets = value;
            } else if (arg == "--out") {
                out = value;
            } else if (arg == "--app-icons") {
                app_icons = value;
            } else {
                icon_header = value;
            }
        } else if (!arg.empty() && arg[0] != '-') {
            only.insert(arg);
        } else {
            std::cerr << "usage: noruporan-assetgen --assets DIR --out RUN_DIR [--icon HEADER]"
                         " [--app-icons DIR] [NAME...]\n";
            return 2;
        }
    }
    if (assets.empty() || out.empty()) {
        std::cerr << "noruporan-assetgen: --assets and --out are required\n";
        return 2;
    }
    Palette palette;
    palette.load((assets / "palette.txt").string());
    SpriteBook sprites;
    for (const fs::path& grid : files_with(assets / "sprites", ".grid")) {
        sprites[grid.stem().string()] = read_grid(grid.string(), palette);
    }
    fs::create_directories(out / "picture");
    fs::create_directories(out / "sound");
    fs::create_directories(out / "stage");
    // Pictures are made on first use, so a picture may draw others made before it.
    std::map<std::string, Image> made;
    std::set<std::string> in_progress;
    PictureSource make_picture = [&](const std::string& name) -> const Image& {
        auto found = made.find(name);
        if (found != made.end()) {
            return found->second;
        }
        if (!in_progress.insert(name).second) {
            throw std::runtime_error("picture '" + name + "' draws itself");
        }
        fs::path script = assets / "pictures" / (name + ".pic");
        Image picture = run_picture_script(script.string(), palette, sprites, make_picture);
        in_progress.erase(name);
        return made.emplace(name, std::move(picture)).first->second;
    };
    std::vector<const Image*> icon_pictures;
    for (const fs::path& script : files_with(assets / "pictures", ".pic")) {
        const bool is_icon = is_icon_picture(script);
        const bool needed_as_icon =
            is_icon && (!app_icons.empty() || (script.stem() == "icon" && !icon_header.empty()));
        if (!wanted(only, script) && !needed_as_icon) {
            continue;
        }
        const Image& picture = make_picture(script.stem().string());
        if (is_icon) {
            icon_pictures.push_back(&picture);
            if (script.stem() == "icon" && !icon_header.empty()) {
                write_icon_header(picture, icon_header);
            }
            if (!only.empty() && wanted(only, script)) {
                write_png(picture, (out / (script.stem().string() + ".png")).string());
            }
            continue;
        }
        write_png(picture, (out / "picture" / (script.stem().string() + ".png")).string());
    }
    if (!app_icons.empty()) {
        write_app_icons(icon_pictures, app_icons);
    }
    for (const fs::path& script : files_with(assets / "sounds", ".snd")) {
        if (wanted(only, script)) {
            render_sound_script(script.string(),
                                (out / "sound" / (script.stem().string() + ".wav")).string());
        }
    }
    for (const fs::path& stage : files_with(assets / "stages", ".csv")) {
        fs::copy_file(stage, out / "stage" / stage.filename(),
                      fs::copy_options::overwrite_existing);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "noruporan-assetgen: " << error.what() << "\n";
        return 1;
    }
}
