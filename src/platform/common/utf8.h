// The one UTF-8 decoder of the game's text and of the texts the asset generator draws, so a
// string reads as the same characters in both.
#pragma once

#include <cstdint>

namespace utf8 {

// Decodes the UTF-8 sequence at text[*index], moving *index past it. A broken sequence
// gives U+FFFD and skips one byte. The text is NUL-terminated and not at its end.
std::uint32_t next_code_point(const char* text, int* index);

}  // namespace utf8
