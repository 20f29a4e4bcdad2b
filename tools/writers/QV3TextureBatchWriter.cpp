#include "tools/writers/QV3TextureBatchWriter.h"

namespace {
int32_t texSizeOf(const QV3TexImage& image) {
    return image.texSizeOverride >= 0 ? image.texSizeOverride : static_cast<int32_t>(image.pixels.size());
}

// Squares of `square` pixels, alternating the stored pixels a and b (bpp / 8 bytes each).
QV3TexImage checker(uint16_t width, uint16_t height, uint8_t bpp, int square, const uint8_t* a, const uint8_t* b) {
    QV3TexImage image;
    image.width = width;
    image.height = height;
    image.bpp = bpp;
    const size_t each = bpp / 8;
    image.pixels.reserve(static_cast<size_t>(width) * height * each);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* c = ((x / square) + (y / square)) % 2 == 0 ? a : b;
            image.pixels.insert(image.pixels.end(), c, c + each);
        }
    return image;
}
} // namespace

QV3TexImage qv3UniformTexture32(uint16_t width, uint16_t height, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    const uint8_t colour[4] = {b, g, r, a};
    return qv3CheckerTexture32(width, height, 1, colour, colour);
}

QV3TexImage qv3UniformTexture16(uint16_t width, uint16_t height, uint16_t value) {
    return qv3CheckerTexture16(width, height, 1, value, value);
}

QV3TexImage qv3CheckerTexture32(uint16_t width, uint16_t height, int square, const uint8_t bgraA[4],
                                const uint8_t bgraB[4]) {
    return checker(width, height, 32, square, bgraA, bgraB);
}

QV3TexImage qv3CheckerTexture16(uint16_t width, uint16_t height, int square, uint16_t a, uint16_t b) {
    const uint8_t storedA[2] = {static_cast<uint8_t>(a), static_cast<uint8_t>(a >> 8)};
    const uint8_t storedB[2] = {static_cast<uint8_t>(b), static_cast<uint8_t>(b >> 8)};
    return checker(width, height, 16, square, storedA, storedB);
}

uint16_t qv3Pixel16(uint8_t r, uint8_t g, uint8_t b, bool alpha) {
    return static_cast<uint16_t>((alpha ? 0x8000 : 0) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}

int32_t qv3TexSegmentSize(const QV3TexImage& image) {
    const int32_t texSize = texSizeOf(image);
    if (image.gapBeforePixels) return texSize + 128;
    return 96 + static_cast<int32_t>(image.pixels.size()) + image.endFiller;
}

void writeQV3TexSubHeader(ByteWriter& out, const QV3TexImage& image) {
    out.i32(-1);                                     // texHeaderSegMarker
    out.i32(0);                                      // f4
    out.u16(image.width);
    out.u16(image.height);
    out.u8(image.bpp);
    out.u8(static_cast<uint8_t>(image.endFiller));   // endFillerSize
    out.u16(0);                                      // f5
    out.i32(texSizeOf(image));
    out.i32(qv3TexSegmentSize(image));
    out.zeros(96 - 24);                              // f6, q1, q2, fa7, fa8
}

void writeQV3TexBatchHeader(ByteWriter& out, const std::vector<QV3TexImage>& textures, int32_t f1, int32_t f2) {
    int32_t size = 32;
    for (const QV3TexImage& image : textures) size += qv3TexSegmentSize(image);
    out.i32(-1);     // texBatchSegMarker
    out.i32(f1);
    out.i32(32);     // texBatchHeaderSize
    out.i32(size);   // texBatchSize
    out.i32(f2);
    out.i32(static_cast<int32_t>(textures.size()));
    out.zeros(8);    // fa3
}

void writeQV3TexBatch(ByteWriter& out, const std::vector<QV3TexImage>& textures, int32_t f1, int32_t f2) {
    writeQV3TexBatchHeader(out, textures, f1, f2);
    for (const QV3TexImage& image : textures) {
        const size_t start = out.size();
        writeQV3TexSubHeader(out, image);
        if (image.gapBeforePixels) out.zeros(32);
        out.bytes(image.pixels);
        out.padTo(start + static_cast<size_t>(qv3TexSegmentSize(image)));
    }
}

std::vector<uint8_t> qv3TexBatchBytes(const std::vector<QV3TexImage>& textures, int32_t f1, int32_t f2) {
    ByteWriter out;
    writeQV3TexBatch(out, textures, f1, f2);
    return out.data();
}
