// The entry every fuzz target defines: libFuzzer calls it with each input it makes, and the
// replay program calls it with each file of the target's corpus.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

// Moves the process into a fresh folder of its own, once, for targets that read their
// input from a file the game names relative to the working folder.
void enter_scratch_folder();

// Replaces the file at path with these bytes.
void write_file(const char* path, const std::uint8_t* data, std::size_t size);

// Stops the run with a message when a property of the code under test does not hold;
// libFuzzer keeps the input that did it.
void require(bool holds, const char* what);

}  // namespace fuzz
