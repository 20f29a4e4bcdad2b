#pragma once
// Edition-3 texture batches: the 32-byte batch header and, per texture, the 96-byte sub header
// and its stored pixels.
#include <cstdint>
#include <vector>

#include "tools/writers/ByteWriter.h"

struct QV3TexImage {
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t bpp = 32;
    // As stored: width x height pixels of bpp / 8 bytes (32: blue, green, red, alpha; 16: the
    // 1-5-5-5 value, little-endian).
    std::vector<uint8_t> pixels;
    // The segment is the pixel data plus 128 bytes and the pixels start 32 bytes after the sub
    // header; otherwise they follow it directly.
    bool gapBeforePixels = false;
    // Zero bytes behind the pixels (without the gap; 32 would read as the gap).
    int32_t endFiller = 0;
    // texSize as written; -1: the size of pixels.
    int32_t texSizeOverride = -1;
};

// A texture of one colour.
QV3TexImage qv3UniformTexture32(uint16_t width, uint16_t height, uint8_t b, uint8_t g, uint8_t r, uint8_t a);
QV3TexImage qv3UniformTexture16(uint16_t width, uint16_t height, uint16_t value);
// Two colours in squares of `square` pixels.
QV3TexImage qv3CheckerTexture32(uint16_t width, uint16_t height, int square, const uint8_t bgraA[4],
                                const uint8_t bgraB[4]);
QV3TexImage qv3CheckerTexture16(uint16_t width, uint16_t height, int square, uint16_t a, uint16_t b);
// A 1-5-5-5 value from 8-bit channels (the low three bits are dropped) and the alpha bit.
uint16_t qv3Pixel16(uint8_t r, uint8_t g, uint8_t b, bool alpha);

// Size of one segment (sub header, pixels, filler).
int32_t qv3TexSegmentSize(const QV3TexImage& image);
void writeQV3TexSubHeader(ByteWriter& out, const QV3TexImage& image);
// The batch header for these textures; f1 and f2 are 0 in a texture-only item.
void writeQV3TexBatchHeader(ByteWriter& out, const std::vector<QV3TexImage>& textures, int32_t f1 = 0,
                            int32_t f2 = 0);
// A whole batch: header, then each segment.
void writeQV3TexBatch(ByteWriter& out, const std::vector<QV3TexImage>& textures, int32_t f1 = 0, int32_t f2 = 0);
std::vector<uint8_t> qv3TexBatchBytes(const std::vector<QV3TexImage>& textures, int32_t f1 = 0, int32_t f2 = 0);
