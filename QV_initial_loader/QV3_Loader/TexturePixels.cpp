#include "QV_initial_loader/QV3_Loader/TexturePixels.h"


namespace {
inline void expand16(uint16_t v, uint8_t* out) {
    out[0] = static_cast<uint8_t>((v & 31) << 3);
    out[1] = static_cast<uint8_t>(((v >> 5) & 31) << 3);
    out[2] = static_cast<uint8_t>(((v >> 10) & 31) << 3);
    out[3] = (v & 0x8000) ? 255 : 0;
}
} // namespace

void convert16To32(const uint8_t* stored, uint8_t* bgra, int64_t pixels) {
    for (int64_t i = 0; i < pixels; ++i) {
        expand16(static_cast<uint16_t>(stored[2 * i] | (stored[2 * i + 1] << 8)), bgra + 4 * i);
    }
}

// Back to front, so no stored value is overwritten before it is read.
void convert16To32InPlace(uint8_t* buffer, int64_t pixels) {
    for (int64_t i = pixels - 1; i >= 0; --i) {
        expand16(static_cast<uint16_t>(buffer[2 * i] | (buffer[2 * i + 1] << 8)), buffer + 4 * i);
    }
}

void convert24To32InPlace(uint8_t* buffer, int64_t pixels) {
    for (int64_t i = pixels - 1; i >= 0; --i) {
        const uint8_t b = buffer[3 * i], g = buffer[3 * i + 1], r = buffer[3 * i + 2];
        uint8_t* out = buffer + 4 * i;
        out[0] = b;
        out[1] = g;
        out[2] = r;
        out[3] = (b == 0 && g != 0 && r != 0) ? 0 : 255;
    }
}

void swapRedBlue(uint8_t* pixels4, int64_t pixels) {
    for (int64_t i = 0; i < pixels; ++i) {
        uint8_t* p = pixels4 + 4 * i;
        const uint8_t t = p[0];
        p[0] = p[2];
        p[2] = t;
    }
}
