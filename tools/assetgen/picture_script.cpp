/*
 * Turns text into images: character grids become sprites, and line-based scripts become finished
 * pictures. run_picture_script reads a script line by line, splits each line into a Command and
 * passes it to run_command, which changes the one Image carried through the whole script. Lines
 * therefore act in order: a canvas has to come before the drawing, and clip and wrap settings last
 * until a later line changes them. Sprites come from the book passed in, other pictures through
 * the callback, which may run another script first. Errors are thrown as plain messages and gain
 * the path and line number on the way out.
 */
#include "picture_script.h"

#include <cmath>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "shapes.h"
#include "text.h"

namespace assetgen {

Image read_grid(const std::string& path, const Palette& palette) {
    std::istringstream lines(read_file(path));
    std::vector<std::string> rows;
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // A row that starts with two slashes is taken as a comment, so pixel rows cannot begin
        // that way.
        if (line.empty() || line.rfind("//", 0) == 0) {
            continue;
        }
        // The first kept row sets the width; equal lengths are what make rows[y][x] valid in the
        // loop below.
        if (!rows.empty() && line.size() != rows[0].size()) {
            throw std::runtime_error(path + ": grid rows differ in width");
        }
        rows.push_back(line);
    }
    if (rows.empty()) {
        throw std::runtime_error(path + ": empty grid");
    }
    Image image(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            auto found = palette.by_key.find(rows[y][x]);
            if (found == palette.by_key.end()) {
                throw std::runtime_error(path + ": unknown key '" + rows[y][x] + "'");
            }
            // Writes the colour directly instead of plotting it, so alpha is stored exactly as the
            // palette gives it.
            image.at(x, y) = found->second;
        }
    }
    return image;
}

namespace {

// Splits a script line into words; a "quoted text" is one word without its quotes.
std::vector<std::string> split_words(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        // CR counts as a blank, so scripts with CR LF line ends split the same way.
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
        } else if (line[i] == '"') {
            // There is no escape for a quote inside the text. A quote is special only at the start
            // of a word, and "" gives an empty word.
            size_t end = line.find('"', i + 1);
            if (end == std::string::npos) {
                throw std::runtime_error("unclosed quote");
            }
            words.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            size_t end = line.find_first_of(" \t\r", i);
            if (end == std::string::npos) {
                end = line.size();
            }
            words.push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return words;
}

// The words of one command with typed access and a clear error on a missing argument.
struct Command {
    // words[0] is the command name. It exists because run_picture_script skips blank lines before
    // splitting, and word() relies on that for its message.
    std::vector<std::string> words;
    // Held by reference, so the palette must outlive the command.
    const Palette& palette;

    const std::string& word(size_t i) const {
        if (i >= words.size()) {
            throw std::runtime_error("'" + words[0] + "' needs more arguments");
        }
        return words[i];
    }
    int number(size_t i) const { return std::stoi(word(i)); }
    double real(size_t i) const { return std::stod(word(i)); }
    Rgba colour(size_t i) const { return palette.colour(word(i)); }
};

// Reads size and colour from words 3 and 4, then key=value options from first_option up to but not
// including last_option. The caller keeps last_option within the word list, as the loop indexes it
// without word()'s check.
TextStyle text_style(const Command& cmd, size_t first_option, size_t last_option) {
    TextStyle style;
    style.size = cmd.number(3);
    style.colour = cmd.colour(4);
    for (size_t i = first_option; i < last_option; ++i) {
        const std::string& option = cmd.words[i];
        size_t eq = option.find('=');
        if (eq == std::string::npos) {
            throw std::runtime_error("bad text option '" + option + "'");
        }
        std::string key = option.substr(0, eq), value = option.substr(eq + 1);
        if (key == "weight") {
            style.weight = std::stoi(value);
        } else if (key == "pixel") {
            style.pixel = std::stoi(value);
        } else if (key == "outline") {
            style.outline = cmd.palette.colour(value);
            // Naming a colour turns the outline on with width 1, but a width already set by "ow"
            // is kept, so the two options work in either order.
            style.outline_width = style.outline_width == 0 ? 1 : style.outline_width;
        } else if (key == "ow") {
            style.outline_width = std::stoi(value);
        } else if (key == "shadow") {
            style.shadow = cmd.palette.colour(value);
            // Same rule as the outline: an offset still at 0 becomes 2, and "so" may come before
            // or after.
            style.shadow_offset = style.shadow_offset == 0 ? 2 : style.shadow_offset;
        } else if (key == "so") {
            style.shadow_offset = std::stoi(value);
        } else {
            throw std::runtime_error("unknown text option '" + key + "'");
        }
    }
    return style;
}

// The reference points into the book, so it is valid only while that entry stays there.
const Image& find_sprite(const SpriteBook& sprites, const std::string& name) {
    auto found = sprites.find(name);
    if (found == sprites.end()) {
        throw std::runtime_error("unknown sprite '" + name + "'");
    }
    return found->second;
}

// Runs one command by comparing its first word with each known name. Arguments are converted as
// they are used, so a missing or malformed one throws from inside the branch.
void run_command(Image& image, const Command& cmd, const SpriteBook& sprites,
                 const PictureSource& pictures) {
    const std::string& op = cmd.word(0);
    if (op == "canvas") {
        // Replaces the whole image, which also drops earlier drawing and resets clip and wrap.
        image = Image(cmd.number(1), cmd.number(2), cmd.words.size() > 3 ? cmd.colour(3) : Rgba{});
    } else if (op == "clip") {
        // Zeroing the width is what lifts the clip, since plot tests the rectangle only when
        // clip_w is above 0.
        bool off = cmd.word(1) == "off";
        image.clip_x = off ? 0 : cmd.number(1);
        image.clip_y = off ? 0 : cmd.number(2);
        image.clip_w = off ? 0 : cmd.number(3);
        image.clip_h = off ? 0 : cmd.number(4);
    } else if (op == "wrap") {
        image.wrap_x = cmd.word(1) == "on";
    } else if (op == "rect") {
        fill_rect(image, cmd.number(1), cmd.number(2), cmd.number(3), cmd.number(4), cmd.colour(5));
    } else if (op == "frame") {
        int x = cmd.number(1), y = cmd.number(2), w = cmd.number(3), h = cmd.number(4);
        int t = cmd.number(5);
        Rgba c = cmd.colour(6);
        // The border lies inside the rectangle: with x 10, w 20 and t 2, the right strip starts at
        // column 28.
        fill_rect(image, x, y, w, t, c);
        fill_rect(image, x, y + h - t, w, t, c);
        fill_rect(image, x, y, t, h, c);
        fill_rect(image, x + w - t, y, t, h, c);
    } else if (op == "disc") {
        fill_ellipse(image, cmd.real(1), cmd.real(2), cmd.real(3), cmd.real(3), cmd.colour(4));
    } else if (op == "ellipse") {
        fill_ellipse(image, cmd.real(1), cmd.real(2), cmd.real(3), cmd.real(4), cmd.colour(5));
    } else if (op == "ring") {
        fill_ring(image, cmd.real(1), cmd.real(2), cmd.real(3), cmd.real(4), cmd.real(5),
                  cmd.colour(6));
    } else if (op == "poly") {
        // The colour comes first so that everything from word 2 on can be x y pairs of any number.
        std::vector<double> points;
        for (size_t i = 2; i < cmd.words.size(); ++i) {
            points.push_back(cmd.real(i));
        }
        fill_polygon(image, points, cmd.colour(1));
    } else if (op == "line") {
        draw_line(image, cmd.number(1), cmd.number(2), cmd.number(3), cmd.number(4), cmd.number(5),
                  cmd.colour(6));
    } else if (op == "bands") {
        fill_bands(image, cmd.number(1), cmd.number(2), cmd.number(3), cmd.number(4), cmd.number(5),
                   cmd.colour(6), cmd.colour(7));
    } else if (op == "wave") {
        // The words after the colour are read in threes by fill_wave: amplitude, wavelength,
        // shift.
        std::vector<double> terms;
        for (size_t i = 3; i < cmd.words.size(); ++i) {
            terms.push_back(cmd.real(i));
        }
        fill_wave(image, cmd.real(1), terms, cmd.colour(2));
    } else if (op == "sprite") {
        // Scale is word 4 and "flip" word 5, so a flipped sprite has to state its scale, even when
        // it is 1.
        int scale = cmd.words.size() > 4 ? cmd.number(4) : 1;
        const Image& sprite = find_sprite(sprites, cmd.word(1));
        if (cmd.words.size() > 5 && cmd.word(5) == "flip") {
            image.stamp(mirrored(sprite), cmd.number(2), cmd.number(3), scale);
        } else {
            image.stamp(sprite, cmd.number(2), cmd.number(3), scale);
        }
    } else if (op == "picture") {
        int scale = cmd.words.size() > 4 ? cmd.number(4) : 1;
        // The callback may run the other picture's whole script before it returns; this image is
        // untouched meanwhile.
        image.stamp(pictures(cmd.word(1)), cmd.number(2), cmd.number(3), scale);
    } else if (op == "tile" || op == "tilepic") {
        const Image& sprite =
            op == "tile" ? find_sprite(sprites, cmd.word(1)) : pictures(cmd.word(1));
        int x0 = cmd.number(2), y0 = cmd.number(3), w = cmd.number(4), h = cmd.number(5);
        // Tiles are stamped whole. A sprite 16 wide over w = 40 starts at offsets 0, 16 and 32 and
        // reaches 48, so trimming the overhang takes a clip.
        for (int y = y0; y < y0 + h; y += sprite.height) {
            for (int x = x0; x < x0 + w; x += sprite.width) {
                image.stamp(sprite, x, y, 1);
            }
        }
    } else if (op == "text" || op == "textc") {
        // The text is the last word, and whatever stands between the colour and it is an option.
        size_t last = cmd.words.size() - 1;
        TextStyle style = text_style(cmd, 5, last);
        int x = cmd.number(1);
        if (op == "textc") {
            // For "textc" x is the middle of the text, so half the measured width is taken off;
            // measuring needs the finished style.
            x -= measure_text(cmd.words[last], style) / 2;
        }
        draw_text(image, x, cmd.number(2), cmd.words[last], style);
    } else if (op == "speckle") {
        speckle(image, static_cast<unsigned>(cmd.number(1)), cmd.number(2), cmd.colour(3),
                cmd.number(4), cmd.number(5), cmd.number(6), cmd.number(7));
    } else if (op == "outline") {
        outline_opaque(image, cmd.colour(1));
    } else {
        throw std::runtime_error("unknown command '" + op + "'");
    }
}

}  // namespace

Image run_picture_script(const std::string& path, const Palette& palette, const SpriteBook& sprites,
                         const PictureSource& pictures) {
    std::istringstream lines(read_file(path));
    std::string line;
    Image image;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the file.
        ++number;
        size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#') {
            continue;
        }
        try {
            // Splitting happens inside the try, so an unclosed quote is reported with its line
            // too.
            Command cmd{split_words(line), palette};
            run_command(image, cmd, sprites, pictures);
        } catch (const std::exception& error) {
            // When a script draws another picture, each level adds its own path and line in front,
            // so the message leads from the outer script to the inner one.
            throw std::runtime_error(path + ":" + std::to_string(number) + ": " + error.what());
        }
    }
    // An Image starts with width 0, so this catches a script that never made a canvas.
    if (image.width == 0) {
        throw std::runtime_error(path + ": no canvas");
    }
    return image;
}

}  // namespace assetgen
