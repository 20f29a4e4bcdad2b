#pragma once
// Pixels between the order a TGA file and the edition decoders hold them (blue, green, red, alpha)
// and the order the uploads hand GL (red, green, blue, alpha): bytes 0 and 2 exchanged.
#include <cstdint>
#include <cstring>

enum class PixelOrder {
    Stored,   // blue, green, red, alpha
    Upload,   // red, green, blue, alpha
};

inline void swapRedBlue(uint8_t* pixels4, int64_t pixels) {
    for (int64_t i = 0; i < pixels; ++i) {
        uint32_t v;
        std::memcpy(&v, pixels4 + 4 * i, 4);
        v = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
        std::memcpy(pixels4 + 4 * i, &v, 4);
    }
}

// The same for pixels of 3 or 4 bytes (components) in bytes bytes, as a TGA file's reader and
// writer exchange them; a last pixel the bytes do not hold whole is left.
inline void swapRedBlueBytes(uint8_t* data, int64_t bytes, int components) {
    for (int64_t i = 0; i + components <= bytes; i += components) {
        const uint8_t t = data[i];
        data[i] = data[i + 2];
        data[i + 2] = t;
    }
}
