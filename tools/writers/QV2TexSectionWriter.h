#pragma once
// The edition-2 texture section of ".map" and ".mdl" files: a 16-byte base header, then batches
// of a 32-byte batch header, its 32-byte texture headers and one DXT image, back to back. The
// pictures are compressed with libsquish.
#include <cstdint>
#include <vector>

#include "tools/writers/ByteWriter.h"

inline constexpr uint32_t kQV2TexSectionMarker = 0x19990901u;
inline constexpr size_t kQV2TexBaseHeaderBytes = 16;
inline constexpr size_t kQV2TexBatchHeaderBytes = 32;
inline constexpr size_t kQV2TexHeaderBytes = 32;

// One batch. Its last texture header carries the picture's size, format and pixel byte count;
// the headers before it carry extraTexIDs (one header each).
struct QV2TexBatch {
    int32_t texSetID = 0;
    uint16_t width = 4;
    uint16_t height = 4;
    uint8_t compFormat = 1;          // 0-1 DXT1, 2-3 DXT3, 4-5 DXT5; others get DXT1 data
    std::vector<uint8_t> rgba;       // width x height x 4, compressed when pixels is empty
    std::vector<uint8_t> pixels;     // the image bytes as stored, when given
    std::vector<int32_t> extraTexIDs;
};

// The DXT blocks of an RGBA picture in the format compFormat selects.
std::vector<uint8_t> qv2CompressDxt(const std::vector<uint8_t>& rgba, int width, int height, uint8_t compFormat);
// The picture back from DXT blocks (an independent decoder for the tests).
std::vector<uint8_t> qv2DecompressDxt(const std::vector<uint8_t>& blocks, int width, int height, uint8_t compFormat);

void writeQV2TexBaseHeader(ByteWriter& out, uint32_t marker = kQV2TexSectionMarker);
void writeQV2TexBatchHeader(ByteWriter& out, int32_t texSetID, int32_t numTexHeaders);
void writeQV2TexHeader(ByteWriter& out, int32_t texID, uint16_t width, uint16_t height, uint8_t compFormat,
                       int16_t q1, int32_t pixelBytes);
// A batch header, its texture headers and its image.
void writeQV2TexBatch(ByteWriter& out, const QV2TexBatch& batch);
// A whole section: the base header and the batches.
std::vector<uint8_t> qv2TexSectionBytes(const std::vector<QV2TexBatch>& batches);

// Pictures with something to see: one colour, and a checkerboard of two colours (RGBA each).
std::vector<uint8_t> qv2SolidRgba(int width, int height, const uint8_t colour[4]);
std::vector<uint8_t> qv2CheckerRgba(int width, int height, int cell, const uint8_t a[4], const uint8_t b[4]);
