// Input scripts of the headless runner: lines of "COUNT [TOKEN ...]" that hold exactly the
// named keys and joypad bits for COUNT passes, and may type text (TEXT=) before the first.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/common/quoted_text.h"

// One script line: the inputs held, unchanged, for `count` passes.
struct ScriptStep {
    int line = 0;                  // line number in the script text, from 1
    int count = 0;                 // passes, at least 1
    std::array<bool, 256> keys{};  // held keys by scan code
    int pad = 0;                   // joypad-1 bits, 0 without a PAD= token
    std::string text;              // typed before the step's first pass (TEXT=, %XX bytes)
};

// A parsed script, or the first line that is wrong and why.
struct ParsedScript {
    std::vector<ScriptStep> steps;
    int error_line = 0;  // 0 when the whole script is valid
    std::string error;   // what is wrong on error_line
};

// Longest script line taken; a longer one is refused unless it is a comment.
constexpr std::size_t kMaxScriptLineBytes = 4096;

// Reads a script line by line from a stream, so that a script of any length is checked
// and run in constant memory.
class ScriptReader {
  public:
    // Reads from file's current position; the file stays the caller's.
    explicit ScriptReader(std::FILE* file) : file_(file) {}
    // The next step; false at the end of the script, at a bad line (error_line() is then
    // nonzero) or when the stream fails (read_failed()).
    bool next(ScriptStep& step);
    // The first bad line, from 1; 0 while every line read so far is valid.
    int error_line() const { return error_line_; }
    // What is wrong on error_line().
    const std::string& error() const { return error_; }
    // True when the stream reported a read error.
    bool read_failed() const { return read_failed_; }

  private:
    // One line without its line end into line_; false at the end of the stream.
    bool read_line(bool& too_long);

    std::FILE* file_;
    int line_number_ = 0;
    int error_line_ = 0;
    std::string error_;
    std::string line_;
    bool read_failed_ = false;
};

// Parses the whole text before anything runs; stops at the first bad line.
ParsedScript parse_script(const std::string& text);

// The script as a stream that can be read twice (checked whole, then run): the file
// itself, or for "-" and pipes a temporary copy. Null when it cannot be read, with why.
std::FILE* open_script(const std::string& path, std::string& why);

// The scan code of a key token ("Z", "SPACE", ...), or -1 when the token names no key.
int scan_code_of_token(const std::string& token);

// The token of a key's scan code; null for a key scripts do not name.
const char* token_of_scan_code(int scan_code);
