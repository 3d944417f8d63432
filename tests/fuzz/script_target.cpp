// Runner scripts of any bytes: a script is valid or names one bad line; steps hold at
// least one pass; and no message carries a raw control byte to the terminal.
#include <string>

#include "fuzz_target.h"
#include "script/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ParsedScript script = parse_script(text);
    int lines = 1;
    for (char c : text) {
        lines += c == '\n';
    }
    if (script.error_line != 0) {
        fuzz::require(script.steps.empty(), "a bad script runs nothing");
        fuzz::require(script.error_line <= lines, "the bad line exists");
        for (char c : script.error) {
            const auto byte = static_cast<unsigned char>(c);
            fuzz::require(byte >= 0x20 && byte < 0x7f, "messages are printable ASCII");
        }
        fuzz::require(script.error.size() < 400, "messages stay short");
    }
    for (const ScriptStep& step : script.steps) {
        fuzz::require(step.count >= 1, "every step holds at least one pass");
        fuzz::require(step.line >= 1 && step.line <= lines, "steps name their line");
    }
    return 0;
}
