// The stored-pixel converters behind every edition-3 texture decode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "QV_initial_loader/QV3_Textures/TextureBatch.h"
#include "QV_initial_loader/QV3_Textures/TexturePixels.h"

namespace {
struct Pixel16Case {
    uint16_t stored;
    uint8_t r, g, b, a;
};
} // namespace

class Pixel16 : public ::testing::TestWithParam<Pixel16Case> {};

TEST_P(Pixel16, WidensEachChannelByTheShiftAloneInBothForms) {
    const Pixel16Case& c = GetParam();
    const uint8_t stored[2] = {static_cast<uint8_t>(c.stored), static_cast<uint8_t>(c.stored >> 8)};
    uint8_t out[4] = {1, 1, 1, 1};
    convert16To32(stored, out, 1);
    EXPECT_EQ(out[0], c.b);
    EXPECT_EQ(out[1], c.g);
    EXPECT_EQ(out[2], c.r);
    EXPECT_EQ(out[3], c.a);
    uint8_t inPlace[4] = {stored[0], stored[1], 7, 7};
    convert16To32InPlace(inPlace, 1);
    EXPECT_EQ(std::vector<uint8_t>(inPlace, inPlace + 4), std::vector<uint8_t>(out, out + 4));
}

INSTANTIATE_TEST_SUITE_P(Values, Pixel16,
                         ::testing::Values(Pixel16Case{0xFFFF, 248, 248, 248, 255},
                                           Pixel16Case{0x7C00, 248, 0, 0, 0},
                                           Pixel16Case{0x83E0, 0, 248, 0, 255},
                                           Pixel16Case{0x001F, 0, 0, 248, 0},
                                           Pixel16Case{0x8421, 8, 8, 8, 255}));

TEST(PixelConvert, InPlaceConversionKeepsEveryPixelOfARow) {
    const int n = 37;
    std::vector<uint8_t> stored, buffer(4 * n, 0xEE), expected(4 * n);
    for (int i = 0; i < n; ++i) {
        const uint16_t v = static_cast<uint16_t>(i * 1733 + 11);
        stored.push_back(static_cast<uint8_t>(v));
        stored.push_back(static_cast<uint8_t>(v >> 8));
    }
    std::copy(stored.begin(), stored.end(), buffer.begin());
    convert16To32(stored.data(), expected.data(), n);
    convert16To32InPlace(buffer.data(), n);
    EXPECT_EQ(buffer, expected);
}

// Every stored value, in runs that end inside, at and just past the converters' blocks, against
// the channels taken one by one; and the red and blue exchange against the bytes swapped one by one.
TEST(PixelConvert, EveryValueAndRunLengthGivesTheChannelBytes) {
    for (int n : {1, 2, 511, 512, 513, 1024, 1537, 65536 + 3}) {
        SCOPED_TRACE(n);
        std::vector<uint8_t> stored, expected;
        for (int i = 0; i < n; ++i) {
            const uint16_t v = static_cast<uint16_t>(i * 40503u + 7u);
            stored.push_back(static_cast<uint8_t>(v));
            stored.push_back(static_cast<uint8_t>(v >> 8));
            expected.push_back(static_cast<uint8_t>((v & 31) << 3));
            expected.push_back(static_cast<uint8_t>(((v >> 5) & 31) << 3));
            expected.push_back(static_cast<uint8_t>(((v >> 10) & 31) << 3));
            expected.push_back((v & 0x8000) ? 255 : 0);
        }
        std::vector<uint8_t> out(4 * static_cast<size_t>(n), 0xEE), inPlace(4 * static_cast<size_t>(n), 0xEE);
        convert16To32(stored.data(), out.data(), n);
        std::copy(stored.begin(), stored.end(), inPlace.begin());
        convert16To32InPlace(inPlace.data(), n);
        EXPECT_EQ(out, expected);
        EXPECT_EQ(inPlace, expected);
        std::vector<uint8_t> swapped = expected;
        for (size_t p = 0; p < swapped.size(); p += 4) std::swap(swapped[p], swapped[p + 2]);
        swapRedBlue(expected.data(), n);
        EXPECT_EQ(expected, swapped);
    }
}

TEST(PixelConvert, TwentyFourBitAlphaAndTheRedBlueExchange) {
    // blue 0 with green and red set is transparent; any other pixel is opaque.
    std::vector<uint8_t> px = {0, 9, 9, 0, 0, 9, 5, 9, 9, 0, 0, 0, 0, 0};
    convert24To32InPlace(px.data(), 3);
    px.resize(12);
    EXPECT_EQ(px, (std::vector<uint8_t>{0, 9, 9, 0, 0, 0, 9, 255, 5, 9, 9, 255}));
    swapRedBlue(px.data(), 3);
    EXPECT_EQ(px, (std::vector<uint8_t>{9, 9, 0, 0, 9, 0, 0, 255, 9, 9, 5, 255}));
}

TEST(PixelConvert, FlipsMirrorWholePixels) {
    // 3 x 2 pixels, each pixel's four bytes its number.
    std::vector<uint8_t> px;
    for (uint8_t i = 0; i < 6; ++i) px.insert(px.end(), 4, i);
    std::vector<uint8_t> h = px, v = px;
    flipImageHorizontal(3, 2, h.data());
    flipImageVertical(3, 2, v.data());
    const uint8_t horizontal[6] = {2, 1, 0, 5, 4, 3}, vertical[6] = {3, 4, 5, 0, 1, 2};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(h[4 * i + 1], horizontal[i]);
        EXPECT_EQ(v[4 * i + 3], vertical[i]);
    }
}
