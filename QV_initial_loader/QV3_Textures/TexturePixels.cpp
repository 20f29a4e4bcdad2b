#include "QV_initial_loader/QV3_Textures/TexturePixels.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "pixels are built as 32-bit words");

// Whole pixels through 32-bit words with no aliasing between source and destination, so that the
// compiler vectorises the loops; the bytes are those of the per-channel description.
namespace {

// Pixels a block of the in-place widening takes aside before writing them back wider.
constexpr int64_t kBlockPixels = 512;

// Red in the first byte and blue in the third for the upload, the other way round as stored.
template <bool kUpload>
inline uint32_t widen16(uint32_t v) {
    const uint32_t blue = (v & 31u) << 3, green = ((v >> 5) & 31u) << 3, red = ((v >> 10) & 31u) << 3;
    const uint32_t alpha = (v & 0x8000u) ? 0xFF000000u : 0u;
    return kUpload ? red | green << 8 | blue << 16 | alpha : blue | green << 8 | red << 16 | alpha;
}

template <bool kUpload>
void widenBlockIn(const uint16_t* __restrict stored, uint8_t* __restrict out, int64_t pixels) {
    for (int64_t i = 0; i < pixels; ++i) {
        const uint32_t w = widen16<kUpload>(stored[i]);
        std::memcpy(out + 4 * i, &w, 4);
    }
}

void widenBlock(const uint16_t* stored, uint8_t* out, int64_t pixels, PixelOrder order) {
    if (order == PixelOrder::Upload)
        widenBlockIn<true>(stored, out, pixels);
    else
        widenBlockIn<false>(stored, out, pixels);
}

} // namespace

void convert16To32(const uint8_t* stored, uint8_t* out, int64_t pixels, PixelOrder order) {
    uint16_t block[kBlockPixels];
    for (int64_t start = 0; start < pixels; start += kBlockPixels) {
        const int64_t n = pixels - start < kBlockPixels ? pixels - start : kBlockPixels;
        std::memcpy(block, stored + 2 * start, static_cast<size_t>(2 * n));
        widenBlock(block, out + 4 * start, n, order);
    }
}

// Blocks from the back: a block's stored values are taken aside before its wider pixels cover
// them, and the values of the blocks before it lie below what it writes.
void convert16To32InPlace(uint8_t* buffer, int64_t pixels, PixelOrder order) {
    uint16_t block[kBlockPixels];
    for (int64_t end = pixels; end > 0;) {
        const int64_t start = end > kBlockPixels ? end - kBlockPixels : 0;
        std::memcpy(block, buffer + 2 * start, static_cast<size_t>(2 * (end - start)));
        widenBlock(block, buffer + 4 * start, end - start, order);
        end = start;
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

