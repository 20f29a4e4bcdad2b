#include "tools/writers/TgaWriter.h"

void writeTgaHeader(ByteWriter& out, uint8_t imageType, int16_t width, int16_t height, uint8_t depth,
                    bool topLeft) {
    out.u8(0);            // no image ID
    out.u8(0);            // no colour map
    out.u8(imageType);
    out.i16(0);
    out.i16(0);
    out.u8(0);
    out.i16(0);           // origin
    out.i16(0);
    out.i16(width);
    out.i16(height);
    out.u8(depth);
    out.u8(static_cast<uint8_t>((topLeft ? 0x20 : 0) | (depth == 32 ? 8 : 0)));
}

std::vector<uint8_t> tgaFileBytes(int16_t width, int16_t height, uint8_t depth, bool runLengths,
                                  bool topLeft) {
    ByteWriter out;
    writeTgaHeader(out, runLengths ? 10 : 2, width, height, depth, topLeft);
    const int components = depth / 8;
    const int pixels = width * height;
    for (int i = 0; i < pixels; ++i) {
        if (runLengths) out.u8(0);   // a raw packet of one pixel
        out.u8(static_cast<uint8_t>(i * 40));
        out.u8(static_cast<uint8_t>(i * 80));
        out.u8(static_cast<uint8_t>(i * 120));
        if (components == 4) out.u8(static_cast<uint8_t>(255 - i));
    }
    return out.data();
}
