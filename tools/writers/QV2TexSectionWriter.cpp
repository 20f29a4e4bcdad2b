#include "tools/writers/QV2TexSectionWriter.h"

#include <squish.h>

namespace {

int squishFlags(uint8_t compFormat) {
    if (compFormat == 2 || compFormat == 3) return squish::kDxt3;
    if (compFormat == 4 || compFormat == 5) return squish::kDxt5;
    return squish::kDxt1;
}

} // namespace

std::vector<uint8_t> qv2CompressDxt(const std::vector<uint8_t>& rgba, int width, int height, uint8_t compFormat) {
    const int flags = squishFlags(compFormat) | squish::kColourRangeFit;
    std::vector<uint8_t> blocks(static_cast<size_t>(squish::GetStorageRequirements(width, height, flags)));
    squish::CompressImage(rgba.data(), width, height, blocks.data(), flags);
    return blocks;
}

std::vector<uint8_t> qv2DecompressDxt(const std::vector<uint8_t>& blocks, int width, int height, uint8_t compFormat) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    squish::DecompressImage(rgba.data(), width, height, blocks.data(), squishFlags(compFormat));
    return rgba;
}

void writeQV2TexBaseHeader(ByteWriter& out, uint32_t marker) {
    out.u32(marker);
    out.i32(0);
    out.i32(0);
    out.i32(0);
}

void writeQV2TexBatchHeader(ByteWriter& out, int32_t texSetID, int32_t numTexHeaders) {
    out.i32(texSetID);
    out.zeros(8);   // q1 to q4
    out.i32(numTexHeaders);
    out.zeros(16);  // q5, q6, f3 to f5
}

void writeQV2TexHeader(ByteWriter& out, int32_t texID, uint16_t width, uint16_t height, uint8_t compFormat,
                       int16_t q1, int32_t pixelBytes) {
    out.i32(texID);
    out.i32(0);
    out.u16(width);
    out.u16(height);
    out.u8(compFormat);
    out.u8(0);
    out.i16(q1);
    out.i32(pixelBytes);
    out.zeros(12);  // offsetNextOffset, f3, texHeaderMarker
}

void writeQV2TexBatch(ByteWriter& out, const QV2TexBatch& batch) {
    const std::vector<uint8_t> pixels =
        !batch.pixels.empty() ? batch.pixels : qv2CompressDxt(batch.rgba, batch.width, batch.height, batch.compFormat);
    writeQV2TexBatchHeader(out, batch.texSetID, static_cast<int32_t>(batch.extraTexIDs.size() + 1));
    int16_t q1 = 1;
    for (int32_t id : batch.extraTexIDs) writeQV2TexHeader(out, id, 0, 0, 0, q1++, 0);
    writeQV2TexHeader(out, batch.texSetID, batch.width, batch.height, batch.compFormat, 0,
                      static_cast<int32_t>(pixels.size()));
    out.bytes(pixels);
}

std::vector<uint8_t> qv2TexSectionBytes(const std::vector<QV2TexBatch>& batches) {
    ByteWriter out;
    writeQV2TexBaseHeader(out);
    for (const QV2TexBatch& batch : batches) writeQV2TexBatch(out, batch);
    return out.data();
}

std::vector<uint8_t> qv2SolidRgba(int width, int height, const uint8_t colour[4]) {
    std::vector<uint8_t> rgba;
    rgba.reserve(static_cast<size_t>(width) * height * 4);
    for (int i = 0; i < width * height; ++i) rgba.insert(rgba.end(), colour, colour + 4);
    return rgba;
}

std::vector<uint8_t> qv2CheckerRgba(int width, int height, int cell, const uint8_t a[4], const uint8_t b[4]) {
    std::vector<uint8_t> rgba;
    rgba.reserve(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* c = ((x / cell + y / cell) % 2 == 0) ? a : b;
            rgba.insert(rgba.end(), c, c + 4);
        }
    return rgba;
}
