// Start-up's memory made ready on the second core. The first write to a fresh page of memory
// can cost ten microseconds or more (on virtual machines above all: 12 us here), and the
// game's thread fills some 20 MB of fresh pages while it starts (the renderer, sounds,
// textures, glyphs). Pieces of its heap are taken on the game's thread, written on the second
// one while the first waits for the renderer, and freed there into the game's heap, whose
// later blocks then reuse pages that no longer fault.
#pragma once

#include <cstddef>

namespace heap_warmup {

// How much start-up asks for: what the game's thread takes after the window opens, with room.
constexpr std::size_t kStartUpBytes = std::size_t{32} << 20;

// On the game's thread: takes `bytes` of its heap in pieces, untouched, and from now on has
// large blocks come from the heap and freed memory stay there (process-wide), so that the
// pieces' pages are not handed back to the system when freed.
void reserve(std::size_t bytes);

// On another thread: writes to every page of each piece taken and frees it, one piece after
// the other, until none is left.
void warm_and_free();

// Frees the pieces not yet warmed as they are; a warm_and_free under way ends after its
// current piece.
void give_back();

}  // namespace heap_warmup
