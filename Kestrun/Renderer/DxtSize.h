#pragma once
// Bytes of one level of an S3TC image: 4 x 4 texel blocks of blockBytes each (8 for DXT1,
// 16 for DXT3 and DXT5), a partial block counting whole. In 64 bits, so no side can overflow it.
#include <cstdint>

constexpr int64_t dxtImageBytes(int64_t width, int64_t height, int64_t blockBytes) {
    return ((width + 3) / 4) * ((height + 3) / 4) * blockBytes;
}
