// Texture batches as the writer lays them out, read back through the loader's segment walk and
// pixel decoding: segment distances, the two places pixel data can start, and the refusals and
// repairs of damaged sub headers; the TGA dump of a decoded texture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "QV_initial_loader/QV3_Textures/TextureBatch.h"
#include "tests/support/TempDir.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/QV3TextureBatchWriter.h"

namespace {

bool logHas(const std::string& text) { return qvtest::readFile("Error.txt").find(text) != std::string::npos; }

struct Batch {
    explicit Batch(std::vector<uint8_t> b) : bytes(std::move(b)) { in.openMemory(bytes.data(), bytes.size()); }
    std::vector<uint8_t> bytes;
    RecordReader in;
};

// Texture k of the batch at 0, decoded as the scene decoder does.
std::vector<uint8_t> decoded(Batch& batch, int32_t k, qv3_tex_sub_header* subOut = nullptr) {
    qv3_tex_sub_header sub{};
    int64_t pixelPos = 0;
    TexPixels bgra;
    if (!readTexSegment(batch.in, 0, k, sub, pixelPos)) return {};
    if (!decodeTexPixels(batch.in, sub, pixelPos, sub.bpp, TexConversion::Scene, true, bgra)) return {};
    if (subOut) *subOut = sub;
    return {bgra.begin(), bgra.end()};
}

std::vector<uint8_t> repeated(std::vector<uint8_t> pixel, int n) {
    std::vector<uint8_t> out;
    for (int i = 0; i < n; ++i) out.insert(out.end(), pixel.begin(), pixel.end());
    return out;
}

} // namespace

TEST(TextureBatchLayout, SegmentsFollowTheirSizesAndPixelsStartBehindTheHeaderOrTheGap) {
    qvtest::ScopedTempCwd cwd;
    QV3TexImage plain = qv3UniformTexture32(4, 2, 1, 2, 3, 4);
    plain.endFiller = 12;
    QV3TexImage gapped = qv3UniformTexture16(2, 2, 0x7C00);
    gapped.gapBeforePixels = true;
    QV3TexImage last = qv3UniformTexture16(1, 3, 0xFFFF);
    Batch batch(qv3TexBatchBytes({plain, gapped, last}));

    qv3_tex_sub_header sub{};
    EXPECT_EQ(decoded(batch, 0, &sub), repeated({1, 2, 3, 4}, 8));
    EXPECT_EQ(sub.width, 4);
    EXPECT_EQ(sub.texHeaderSegSize, 96 + 32 + 12);
    // Behind a 32-byte gap; red without the alpha bit.
    EXPECT_EQ(decoded(batch, 1, &sub), repeated({0, 0, 248, 0}, 4));
    EXPECT_EQ(sub.texHeaderSegSize - sub.texSize, kTexGapSegmentExtra);
    EXPECT_EQ(decoded(batch, 2, &sub), repeated({248, 248, 248, 255}, 3));
    EXPECT_EQ(sub.height, 3);
    // Past the last segment there is no sub header.
    EXPECT_TRUE(decoded(batch, 3).empty());
    EXPECT_TRUE(logHas("Couldn't read enough bytes for actual used texture header (0 of 96)"));
}

TEST(TextureBatchLayout, ASegmentSmallerThanItsSubHeaderEndsTheWalk) {
    qvtest::ScopedTempCwd cwd;
    const QV3TexImage t = qv3UniformTexture32(2, 2, 9, 9, 9, 9);
    ByteWriter bytes;
    bytes.bytes(qv3TexBatchBytes({t, t, t}));
    bytes.patchI32(32 + 20, 95);   // texHeaderSegSize of segment 0
    Batch batch(bytes.data());
    EXPECT_TRUE(decoded(batch, 2).empty());
    EXPECT_TRUE(logHas("SceneMap::loadTex:ERROR: Texture segment #0 has an invalid size (95) - walk stopped"));
    // Texture 0 itself is no walk: it still decodes.
    EXPECT_EQ(decoded(batch, 0), repeated({9, 9, 9, 9}, 4));
}

// Walks that go on from the segments earlier walks found read what walks from the first read, in
// any order of textures; one that reaches a damaged segment logs what a walk from the first logs.
TEST(TextureBatchLayout, WalksFromTheKnownSegmentsFindWhatWalksFromTheFirstFind) {
    qvtest::ScopedTempCwd cwd;
    std::vector<QV3TexImage> images;
    for (uint16_t side : {2, 5, 3, 8, 1, 4}) images.push_back(side % 2 ? qv3UniformTexture16(side, side, 0x83E0)
                                                                       : qv3UniformTexture32(side, 2, 1, 2, 3, 4));
    Batch batch(qv3TexBatchBytes(images));
    const int32_t orders[][8] = {{0, 1, 2, 3, 4, 5, 6, 6}, {5, 4, 3, 2, 1, 0, 6, 0}, {3, 0, 5, 1, 6, 2, 4, 3}};
    for (const auto& order : orders) {
        TexSegmentStarts known;
        for (int32_t k : order) {
            SCOPED_TRACE(k);
            qv3_tex_sub_header plain{}, walked{};
            int64_t plainAt = -1, walkedAt = -2;
            const bool plainRead = readTexSegment(batch.in, 0, k, plain, plainAt);
            EXPECT_EQ(readTexSegment(batch.in, 0, k, walked, walkedAt, &known), plainRead);
            EXPECT_EQ(std::memcmp(&plain, &walked, sizeof plain), 0);
            if (plainRead) {
                EXPECT_EQ(walkedAt, plainAt);
            }
        }
    }
    // Segment 3 damaged, the walk to texture 2 made: the walk to 5 stops at 3, as a walk from the
    // first does, and says so in the same line.
    TexSegmentStarts found;
    qv3_tex_sub_header sub{};
    int64_t at = 0;
    ASSERT_TRUE(readTexSegment(batch.in, 0, 3, sub, at, &found));
    ASSERT_EQ(found.starts.size(), 4u);
    const size_t third = static_cast<size_t>(found.starts[3]);
    ByteWriter bytes;
    bytes.bytes(qv3TexBatchBytes(images));
    bytes.patchI32(third + 20, 95);   // texHeaderSegSize of segment 3
    Batch damaged(bytes.data());
    TexSegmentStarts known;
    ASSERT_TRUE(readTexSegment(damaged.in, 0, 2, sub, at, &known));
    EXPECT_FALSE(readTexSegment(damaged.in, 0, 5, sub, at, &known));
    EXPECT_TRUE(logHas("SceneMap::loadTex:ERROR: Texture segment #3 has an invalid size (95) - walk stopped"));
}

TEST(TextureBatchLayout, DepthsAboveThirtyTwoAndSidesBeyondTheBoundAreRefusedUnallocated) {
    qvtest::ScopedTempCwd cwd;
    Batch batch(qv3TexBatchBytes({qv3UniformTexture32(2, 2, 1, 1, 1, 1)}));
    qv3_tex_sub_header sub{};
    int64_t pixelPos = 0;
    ASSERT_TRUE(readTexSegment(batch.in, 0, 0, sub, pixelPos));
    TexPixels bgra(7, 1);
    EXPECT_FALSE(decodeTexPixels(batch.in, sub, pixelPos, 40, TexConversion::Scene, true, bgra));
    EXPECT_TRUE(bgra.empty());
    EXPECT_TRUE(logHas("SceneMap::loadTex:ERROR: Texture depth of 40 bits is not supported"));
    sub.width = kMaxTexSide + 1;
    EXPECT_FALSE(decodeTexPixels(batch.in, sub, pixelPos, 32, TexConversion::Scene, false, bgra));
    EXPECT_TRUE(bgra.empty());
    EXPECT_TRUE(logHas("Texture size 4097 x 2 is beyond 4096 - not loaded"));
    sub.width = kMaxTexSide;
    EXPECT_TRUE(texDecodable(sub, 32));
    EXPECT_EQ(decodedTexBytes(sub), int64_t{4096} * 2 * 4);
}

TEST(TextureBatchLayout, AShortPixelReadKeepsWhatWasReadAndZeroFillsTheRest) {
    qvtest::ScopedTempCwd cwd;
    // 4 x 4 pixels of 32 bits are 64 bytes; the batch ends after 20 of them.
    std::vector<uint8_t> bytes = qv3TexBatchBytes({qv3UniformTexture32(4, 4, 5, 6, 7, 8)});
    bytes.resize(32 + 96 + 20);
    Batch batch(bytes);
    std::vector<uint8_t> expected = repeated({5, 6, 7, 8}, 5);
    expected.resize(64, 0);
    EXPECT_EQ(decoded(batch, 0), expected);
    EXPECT_TRUE(logHas("SceneMap::loadTex:ERROR: Only read 20 of 64 bytes of texture pixels - the rest is zero"));
}

// What a decode does not read is zero, whatever the buffer held before (its bytes are not
// cleared first): a short 16-bit read, and an 8-bit depth widened as 16 bits from half the bytes.
TEST(TextureBatchLayout, BytesNotReadAreZeroWhateverTheBufferHeld) {
    struct Case {
        const char* name;
        size_t keep;      // bytes of the batch kept (0: all)
        int bpp;          // the depth the sub header is patched to (0: as written)
        int green, none;  // pixels decoded green, then zero
    };
    const Case cases[] = {{"short 16-bit read", 32 + 96 + 10, 0, 5, 11}, {"8-bit depth", 0, 8, 8, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qvtest::ScopedTempCwd cwd;
        std::vector<uint8_t> bytes = qv3TexBatchBytes({qv3UniformTexture16(4, 4, 0x83E0)});
        if (c.keep) bytes.resize(c.keep);
        if (c.bpp) bytes[32 + 12] = static_cast<uint8_t>(c.bpp);
        Batch batch(bytes);
        qv3_tex_sub_header sub{};
        int64_t pixelPos = 0;
        ASSERT_TRUE(readTexSegment(batch.in, 0, 0, sub, pixelPos));
        TexPixels bgra(4096, 0xEE);
        ASSERT_TRUE(decodeTexPixels(batch.in, sub, pixelPos, sub.bpp, TexConversion::Scene, true, bgra));
        std::vector<uint8_t> expected = repeated({0, 248, 0, 255}, c.green);
        expected.resize(4 * static_cast<size_t>(c.green + c.none), 0);
        EXPECT_EQ(std::vector<uint8_t>(bgra.begin(), bgra.end()), expected);
    }
}

TEST(TextureBatchLayout, ADumpHoldsTheDecodedFourBytesAPixelWhateverTheStoredDepth) {
    qvtest::ScopedTempCwd cwd;
    Batch batch(qv3TexBatchBytes({qv3UniformTexture16(3, 2, 0x83E0)}));
    qv3_tex_sub_header sub{};
    std::vector<uint8_t> bgra = decoded(batch, 0, &sub);
    ASSERT_EQ(sub.bpp, 16);
    ASSERT_EQ(bgra.size(), 24u);
    EXPECT_EQ(saveTexture(sub, bgra.data(), "dump.tga"), 1);
    const std::string file = qvtest::readFile("dump.tga");
    ASSERT_EQ(file.size(), 18u + 24u);
    EXPECT_EQ(static_cast<uint8_t>(file[2]), 2);    // uncompressed true colour
    EXPECT_EQ(static_cast<uint8_t>(file[12]), 3);   // width
    EXPECT_EQ(static_cast<uint8_t>(file[14]), 2);   // height
    EXPECT_EQ(static_cast<uint8_t>(file[16]), 32);  // pixel depth of what the file holds
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 18, file.end()), repeated({0, 248, 0, 255}, 6));
    EXPECT_TRUE(logHas("saveTexture:\n----------------------------------------------------------------------------"
                       "\tTexData: W:3 H:2  bytes:24  pixelDepth:32  components:4"));
}

// Asked for the upload's order, the decoder widens 16-bit pixels and makes the checkerboard in it
// and says so; 32-bit pixels come as stored, and say that. Either way, after the upload's exchange
// of a texture that came as stored, the upload gets the channels written here by hand.
TEST(TextureBatchLayout, PixelsAskedInTheUploadsOrderAreTheStoredOnesExchanged) {
    const uint8_t a[4] = {10, 20, 30, 40}, b[4] = {200, 100, 50, 255};
    struct Case {
        const char* name;
        QV3TexImage image;
        bool readPixels;
        PixelOrder comesAs;
        int square;
        std::vector<uint8_t> evenRgba, oddRgba;   // red, green, blue, alpha of the two squares
    } cases[] = {
        {"16-bit", qv3CheckerTexture16(40, 36, 3, qv3Pixel16(248, 8, 120, true), qv3Pixel16(16, 200, 40, false)), true,
         PixelOrder::Upload, 3, {248, 8, 120, 255}, {16, 200, 40, 0}},
        {"32-bit", qv3CheckerTexture32(40, 36, 3, a, b), true, PixelOrder::Stored, 3, {30, 20, 10, 40}, {50, 100, 200, 255}},
        {"no stored pixels", qv3CheckerTexture32(70, 66, 3, a, b), false, PixelOrder::Upload, 32, {0, 0, 0, 255},
         {255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qvtest::ScopedTempCwd cwd;
        Batch batch(qv3TexBatchBytes({c.image}));
        qv3_tex_sub_header sub{};
        int64_t pixelPos = 0;
        ASSERT_TRUE(readTexSegment(batch.in, 0, 0, sub, pixelPos));
        std::vector<uint8_t> expected;
        for (int y = 0; y < sub.height; ++y)
            for (int x = 0; x < sub.width; ++x) {
                const std::vector<uint8_t>& p = ((x / c.square) + (y / c.square)) % 2 ? c.oddRgba : c.evenRgba;
                expected.insert(expected.end(), p.begin(), p.end());
            }
        TexPixels upload;
        PixelOrder order = PixelOrder::Upload;
        ASSERT_TRUE(decodeTexPixels(batch.in, sub, pixelPos, sub.bpp, TexConversion::Scene, c.readPixels, upload, &order));
        EXPECT_EQ(order, c.comesAs);
        if (order == PixelOrder::Stored) swapRedBlue(upload.data(), static_cast<int64_t>(sub.width) * sub.height);
        EXPECT_EQ(std::vector<uint8_t>(upload.begin(), upload.end()), expected);
    }
}

namespace {

// The scene decoder's pixels as the format describes them, byte by byte: the buffer filled (the
// checkerboard in blue, green, red, alpha, or the stored bytes with zero behind them), then, for
// every depth but 32, its first width x height 16-bit values widened.
std::vector<uint8_t> describedPixels(int width, int height, int bpp, bool placeholder, const std::vector<uint8_t>& stored) {
    const size_t n = static_cast<size_t>(width) * height;
    std::vector<uint8_t> buffer(4 * n, 0);
    if (placeholder) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint8_t* p = &buffer[4 * (static_cast<size_t>(y) * width + x)];
                p[2] = ((y / 32) + (x / 32)) % 2 ? 255 : 0;
                p[3] = 255;
            }
    } else {
        std::copy(stored.begin(), stored.end(), buffer.begin());
    }
    if (bpp == 32) return buffer;
    std::vector<uint8_t> out(4 * n);
    for (size_t i = 0; i < n; ++i) {
        const unsigned v = buffer[2 * i] | buffer[2 * i + 1] << 8;
        out[4 * i] = static_cast<uint8_t>((v & 31) << 3);
        out[4 * i + 1] = static_cast<uint8_t>(((v >> 5) & 31) << 3);
        out[4 * i + 2] = static_cast<uint8_t>(((v >> 10) & 31) << 3);
        out[4 * i + 3] = v & 0x8000 ? 255 : 0;
    }
    return out;
}

// Empty when equal; else how many bytes differ and the first of them.
std::string differingBytes(const TexPixels& got, const std::vector<uint8_t>& expected) {
    if (got.size() != expected.size()) return "size " + std::to_string(got.size()) + " of " + std::to_string(expected.size());
    size_t differ = 0, first = 0;
    for (size_t i = got.size(); i-- > 0;)
        if (got[i] != expected[i]) {
            ++differ;
            first = i;
        }
    if (differ == 0) return "";
    return std::to_string(differ) + " of " + std::to_string(expected.size()) + " bytes differ, first at " +
           std::to_string(first) + ": " + std::to_string(got[first]) + " for " + std::to_string(expected[first]);
}

std::vector<uint8_t> redFirst(std::vector<uint8_t> bgra) {
    for (size_t i = 0; i + 3 < bgra.size(); i += 4) std::swap(bgra[i], bgra[i + 2]);
    return bgra;
}

} // namespace

// Every depth the scene decoder meets, stored pixels and the placeholder of a texture with none,
// at sides around the checkerboard's squares and the widening's blocks: what the load uploads
// (asked for the upload's order) and what a reload with the dump writes and then uploads (asked for
// the stored order) are the described pixels.
TEST(TextureBatchLayout, EveryDepthStoredOrPlaceholderDecodesAsDescribedOnBothPaths) {
    qvtest::ScopedTempCwd cwd;
    uint32_t seed = 12345;
    for (int bpp : {8, 16, 20, 24, 32})
        for (bool placeholder : {false, true})
            for (int side : {1, 31, 32, 33, 64, 513})
                for (const auto& [w, h] : {std::pair{side, side}, std::pair{side, 3}, std::pair{3, side}}) {
                    SCOPED_TRACE(testing::Message() << bpp << "-bit " << w << " x " << h
                                                    << (placeholder ? " placeholder" : " stored"));
                    QV3TexImage image;
                    image.width = static_cast<uint16_t>(w);
                    image.height = static_cast<uint16_t>(h);
                    image.bpp = static_cast<uint8_t>(bpp);
                    image.pixels.resize(static_cast<size_t>(w) * h * bpp / 8);
                    for (uint8_t& byte : image.pixels) {
                        seed = seed * 1103515245u + 12345u;
                        byte = static_cast<uint8_t>(seed >> 16);
                    }
                    Batch batch(qv3TexBatchBytes({image}));
                    qv3_tex_sub_header sub{};
                    int64_t pixelPos = 0;
                    ASSERT_TRUE(readTexSegment(batch.in, 0, 0, sub, pixelPos));
                    const std::vector<uint8_t> described = describedPixels(w, h, bpp, placeholder, image.pixels);
                    const int64_t pixels = static_cast<int64_t>(w) * h;

                    TexPixels load;
                    PixelOrder loadOrder = PixelOrder::Upload;
                    ASSERT_TRUE(decodeTexPixels(batch.in, sub, pixelPos, sub.bpp, TexConversion::Scene, !placeholder,
                                                load, &loadOrder));
                    if (loadOrder == PixelOrder::Stored) swapRedBlue(load.data(), pixels);
                    EXPECT_EQ(differingBytes(load, redFirst(described)), "") << "load";

                    TexPixels dumped;
                    PixelOrder dumpOrder = PixelOrder::Stored;
                    ASSERT_TRUE(decodeTexPixels(batch.in, sub, pixelPos, sub.bpp, TexConversion::Scene, !placeholder,
                                                dumped, &dumpOrder));
                    EXPECT_EQ(dumpOrder, PixelOrder::Stored);
                    EXPECT_EQ(differingBytes(dumped, described), "") << "dump";
                }
}
