// Pictures described as short drawing scripts over pixel-art sprites and crisp text.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "image.h"

namespace assetgen {

// Sprites read from text grids, by name (the grid file name without ".grid").
using SpriteBook = std::map<std::string, Image>;

// Reads one text grid: one character per pixel, keys from the palette, "//" comment lines.
Image read_grid(const std::string& path, const Palette& palette);

// Finished pictures by name, so one picture can be drawn into another; the function makes
// (or returns the already made) picture of that name.
using PictureSource = std::function<const Image&(const std::string& name)>;

// Runs a picture script and returns the finished picture; throws with the line on an error.
Image run_picture_script(const std::string& path, const Palette& palette, const SpriteBook& sprites,
                         const PictureSource& pictures);

}  // namespace assetgen
