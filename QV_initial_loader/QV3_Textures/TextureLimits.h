#pragma once
// The bounds of the edition-3 texture batch readers.
#include <cstdint>

// Sides beyond this are refused before any pixel buffer is sized (the stored width and height
// are 16-bit, so a damaged header could otherwise ask for 16 GiB).
inline constexpr int32_t kMaxTexSide = 4096;
