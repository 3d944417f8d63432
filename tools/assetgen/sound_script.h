// Sounds described as note lists and synthesis settings, rendered to WAV.
#pragma once

#include <string>

namespace assetgen {

// Renders one sound script to a WAV file; throws with the line on an error.
void render_sound_script(const std::string& script_path, const std::string& wav_path);

// Frequency of a note name such as "c5", "f#3" or "bb2" (c4 is middle C); throws if bad.
double note_hz(const std::string& name);

}  // namespace assetgen
