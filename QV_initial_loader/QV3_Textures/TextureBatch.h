#pragma once
// Decoding one texture of an edition-3 texture batch, shared by the scene and the actor
// decoders: the segment walk, the pixel fill and conversion to blue, green, red, alpha
// (TextureBatch.cpp, no GL context needed), and the TGA dump and the upload (TextureUpload.cpp).
#include <GL/gl.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Kestrun/RecordReader/RecordReader.h"
#include "QV_initial_loader/QV3_Textures/TextureLimits.h"
#include "QV_initial_loader/QV3_Textures/TextureBatchRecords.h"
#include "QV_initial_loader/QV3_Textures/TexturePixels.h"


// Where the segments of one batch begin, as far as walks of it have read them whole: segment i at
// starts[i]. A walk given it goes on from the furthest segment known before texture k rather than
// from the first, so a load's walks to each of n textures read n headers, not n x n / 2; what a
// walk reads and logs from there on is what it would have read and logged from the first.
struct TexSegmentStarts {
    int64_t batchPos = -1;
    std::vector<int64_t> starts;
};

// Reads the sub header of texture k of the batch at batchPos, walking the k segments before it,
// and where its pixels start. False after logging (the sub header read so far is dumped).
bool readTexSegment(RecordReader& in, int64_t batchPos, int32_t k, qv3_tex_sub_header& sub, int64_t& pixelPos,
                    TexSegmentStarts* known = nullptr);

// How stored pixels become 4-byte ones.
enum class TexConversion {
    Scene,   // 32 bits as stored; every other depth read as 16-bit
    Actor,   // 16 and 24 bits converted; every other depth as stored
};

// Whether a sub header of that depth can be decoded: false (logged) for a depth above 32 or a
// side beyond kMaxTexSide.
bool texDecodable(const qv3_tex_sub_header& sub, int bpp);
// The bytes a decoded texture takes: 4 a pixel.
int64_t decodedTexBytes(const qv3_tex_sub_header& sub);

// Sizes bgra to width x height x 4 and fills it: with readPixels the width x height x bpp / 8
// stored bytes from pixelPos (a short read zero-fills the rest and logs), else the red and
// black checkerboard; then converts in place. False (logged) for a depth above 32 or a side
// beyond kMaxTexSide; nothing is allocated then. order, when given, asks for an order and then
// says which the pixels are in: widened pixels and a checkerboard used as it is come out in the
// one asked, pixels used as stored in the stored order. A checkerboard that is widened is filled
// in the stored order first, as stored pixels would be.
bool decodeTexPixels(RecordReader& in, const qv3_tex_sub_header& sub, int64_t pixelPos, int bpp,
                     TexConversion conversion, bool readPixels, TexPixels& bgra, PixelOrder* order = nullptr);

// 32 x 32 squares, black at the top left and red beside it, all opaque.
void fillCheckerboard(uint8_t* pixels, int32_t width, int32_t height, PixelOrder order = PixelOrder::Stored);

// The TGA file a new texture is dumped to, given its GL texture name; empty: no dump.
using TexDumpName = std::function<std::string(GLuint)>;

// A new GL texture of the decoded pixels, in order: dumped first (in the stored order) when
// dumpName gives a file, then exchanged to red, green, blue, alpha unless they are so, and
// uploaded (linear filters, repeat, replace). 0 when no texture name could be had or the upload
// raised a GL error (logged with its code; the texture is deleted). Errors raised before the
// upload are left to the checks that report them, except the one read right after it.
GLuint uploadTexture(uint8_t* bgra, const qv3_tex_sub_header& sub, const TexDumpName& dumpName,
                     PixelOrder order = PixelOrder::Stored);

// Writes a decoded texture (4 bytes a pixel, blue, green, red, alpha) as an uncompressed 32-bit
// TGA file, whatever depth it was stored in; 1 written, 0 not.
int saveTexture(const qv3_tex_sub_header& sub, uint8_t* pixels, const char* path);


// Mirror a 4-byte-a-pixel image in place.
void flipImageHorizontal(int32_t width, int32_t height, uint8_t* pixels);
void flipImageVertical(int32_t width, int32_t height, uint8_t* pixels);
