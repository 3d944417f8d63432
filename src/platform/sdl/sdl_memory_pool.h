// A recycling allocator handed to SDL, so that the software renderer's turned and scaled
// copies, which make and drop scratch surfaces in every draw, stop reaching the heap once
// each size has been seen: after the first pass of a scene, its passes allocate nothing.
#pragma once

namespace backend {

// Gives SDL the pool; only while SDL holds no memory of its own yet (first start of the
// process), as a block from one allocator must not be freed by the other. True if in place.
bool install_sdl_memory_pool();

// Puts spare blocks in every class up to a screen's picture, once per process, so that the
// sizes a scene needs for the first time in its later passes come from the pool too. Called
// at the first pass, when start-up's textures have taken what they keep.
void reserve_sdl_memory();

}  // namespace backend
