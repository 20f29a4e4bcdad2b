#pragma once
// Stored edition-3 pixels to 4-byte blue, green, red, alpha pixels (the order a TGA file holds);
// the exchange to red, green, blue, alpha just before an upload is the engine's (PixelOrder.h).
#include <cstdint>

#include "Kestrun/RecordReader/UnclearedArray.h"
#include "Kestrun/Tga/PixelOrder.h"

// A decoded texture's 4-byte pixels: its decoder writes every byte.
using TexPixels = UnclearedArray<uint8_t>;

// 16-bit pixels (bits 0-4 blue, 5-9 green, 10-14 red, bit 15 alpha) in place: the first
// 2 x pixels bytes of buffer become 4 x pixels bytes, in the stored order or straight in the
// upload's. Five-bit channels widen by the shift alone.
void convert16To32InPlace(uint8_t* buffer, int64_t pixels, PixelOrder order = PixelOrder::Stored);
// The same from one buffer into another.
void convert16To32(const uint8_t* stored, uint8_t* out, int64_t pixels, PixelOrder order = PixelOrder::Stored);
// 24-bit blue, green, red pixels in place; alpha 0 where blue is 0 and green and red are not.
void convert24To32InPlace(uint8_t* buffer, int64_t pixels);
