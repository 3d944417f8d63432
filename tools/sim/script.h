// Input scripts of the headless runner: lines of "COUNT [TOKEN ...]" that hold exactly the
// named keys and joypad bits for COUNT passes.
#pragma once

#include <array>
#include <string>
#include <vector>

// One script line: the inputs held, unchanged, for `count` passes.
struct ScriptStep {
    int line = 0;                  // line number in the script text, from 1
    int count = 0;                 // passes, at least 1
    std::array<bool, 256> keys{};  // held keys by scan code
    int pad = 0;                   // joypad-1 bits, 0 without a PAD= token
};

// A parsed script, or the first line that is wrong and why.
struct ParsedScript {
    std::vector<ScriptStep> steps;
    int error_line = 0;  // 0 when the whole script is valid
    std::string error;   // what is wrong on error_line
};

// Parses the whole text before anything runs; stops at the first bad line.
ParsedScript parse_script(const std::string& text);

// The whole script file, or standard input for "-"; false when it cannot be read.
bool read_script_file(const std::string& path, std::string& text);

// The scan code of a key token ("Z", "SPACE", ...), or -1 when the token names no key.
int scan_code_of_token(const std::string& token);
