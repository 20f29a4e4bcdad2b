// Reading TGA files: against ImageMagick's writer, hand-built run-length packets, and damaged or
// hostile files, which must end on the error path without touching memory outside the image.
#include <gtest/gtest.h>

#include <string>

#include "Kestrun/Tga/Tga.h"
#include "Kestrun/Host/HostGlobals.h"
#include "tests/support/TempDir.h"
#include "tests/tga/TgaFixture.h"

using tgatest::FileHeader;
using tgatest::tgaFile;

namespace {

std::string pixelsOf(const tgaImage& image) {
    return std::string(reinterpret_cast<const char*>(image.data), image.header.bytes);
}

struct DebugOn {
    DebugOn() { o_debug = true; }
    ~DebugOn() { o_debug = false; }
};

} // namespace

struct ConvertCase {
    const char* what;
    int components;
    const char* options;
};

class TgaReadConverted : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(TgaReadConverted, DecodesTheSamePixelsInFileRowOrder) {
    const ConvertCase& c = GetParam();
    qvtest::ScopedTempCwd cwd;
    const int w = 37, h = 5;
    const std::string source = tgatest::patternPixels(w, h, c.components);
    qvtest::writeFile("src.raw", source);
    const std::string map = c.components == 4 ? "rgba" : "rgb";
    const std::string type = c.components == 4 ? "TrueColorAlpha" : "TrueColor";
    ASSERT_TRUE(tgatest::convert("-size 37x5 -depth 8 " + map + ":src.raw -type " + type + " " +
                                 c.options + " out.tga"));
    const std::string file = qvtest::readFile("out.tga");
    ASSERT_GT(file.size(), 18u);
    // This writer keeps the source's row order in the file whatever origin it records; the
    // reader must hand over the file's rows as they stand.
    tgaImage image = {};
    ASSERT_EQ(tgaLoad("out.tga", &image, 0), 1);
    EXPECT_EQ(image.header.width, w);
    EXPECT_EQ(image.header.height, h);
    EXPECT_EQ(image.header.components, c.components);
    EXPECT_EQ(image.glFormat, c.components == 4 ? GLenum(GL_RGBA) : GLenum(GL_RGB));
    EXPECT_EQ(pixelsOf(image), source);
    tgaFree(&image);
    EXPECT_EQ(image.data, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Writer, TgaReadConverted,
    ::testing::Values(ConvertCase{"rgb", 3, ""}, ConvertCase{"rgba", 4, ""},
                      ConvertCase{"rgbRle", 3, "-compress RLE"},
                      ConvertCase{"rgbaRle", 4, "-compress RLE"},
                      ConvertCase{"rgbId", 3, "-set comment imageid"},
                      ConvertCase{"rgbaRleId", 4, "-compress RLE -set comment a-longer-image-id"},
                      ConvertCase{"rgbBottomLeft", 3, "-orient BottomLeft"},
                      ConvertCase{"rgbaRleBottomLeft", 4, "-orient BottomLeft -compress RLE"}),
    [](const auto& testInfo) { return std::string(testInfo.param.what); });

struct RleCase {
    const char* what;
    int w, h, depth;
    std::string data;      // packets as stored
    std::string expected;  // decoded pixels, RGB(A)
};

class TgaReadRle : public ::testing::TestWithParam<RleCase> {};

TEST_P(TgaReadRle, DecodesPackets) {
    const RleCase& c = GetParam();
    qvtest::ScopedTempCwd cwd;
    FileHeader h;
    h.imageType = 10;
    h.width = static_cast<int16_t>(c.w);
    h.height = static_cast<int16_t>(c.h);
    h.pixelDepth = static_cast<uint8_t>(c.depth);
    qvtest::writeFile("rle.tga", tgaFile(h, c.data));
    tgaImage image = {};
    ASSERT_EQ(tgaLoad("rle.tga", &image, 0), 1);
    EXPECT_EQ(pixelsOf(image), c.expected);
    tgaFree(&image);
}

INSTANTIATE_TEST_SUITE_P(
    Packets, TgaReadRle,
    ::testing::Values(
        RleCase{"runOfFour", 4, 1, 24, std::string("\x83\x01\x02\x03", 4), std::string("\x03\x02\x01", 3) + "\x03\x02\x01\x03\x02\x01\x03\x02\x01"},
        RleCase{"rawOfTwo", 2, 1, 24, std::string("\x01\x01\x02\x03\x04\x05\x06", 7), std::string("\x03\x02\x01\x06\x05\x04", 6)},
        RleCase{"run128", 128, 1, 24, std::string("\xFF\x0A\x0B\x0C", 4), [] {
                    std::string s;
                    for (int i = 0; i < 128; ++i) s += "\x0C\x0B\x0A";
                    return s;
                }()},
        // A run that starts in the first row and ends in the second, then a raw packet.
        RleCase{"acrossRows", 2, 2, 32, std::string("\x82\x01\x02\x03\x04\x00\x05\x06\x07\x08", 10),
                std::string("\x03\x02\x01\x04\x03\x02\x01\x04\x03\x02\x01\x04\x07\x06\x05\x08", 16)}),
    [](const auto& testInfo) { return std::string(testInfo.param.what); });

TEST(TgaRead, SkipsTheImageIdAndColourMapBeforeThePixels) {
    qvtest::ScopedTempCwd cwd;
    FileHeader h;
    h.idLength = 5;
    h.colourMapType = 1;
    h.colourMapLength = 2;
    h.colourMapEntrySize = 24;
    h.width = 2;
    qvtest::writeFile("map.tga", tgaFile(h, std::string("IDIDI") + std::string(6, '\x7F') +
                                                std::string("\x01\x02\x03\x04\x05\x06", 6)));
    tgaImage image = {};
    ASSERT_EQ(tgaLoad("map.tga", &image, 0), 1);
    EXPECT_EQ(pixelsOf(image), std::string("\x03\x02\x01\x06\x05\x04", 6));
    tgaFree(&image);
}

// ImageMagick orders rows by the origin bit, so this file is made by hand: with the top-left bit
// set the rows still reach OpenGL in file order.
TEST(TgaRead, TopLeftOriginKeepsTheFileRowOrder) {
    qvtest::ScopedTempCwd cwd;
    FileHeader h;
    h.width = 1;
    h.height = 2;
    h.descriptor = 0x20;
    qvtest::writeFile("top.tga", tgaFile(h, std::string("\x01\x02\x03\x04\x05\x06", 6)));
    tgaImage image = {};
    ASSERT_EQ(tgaLoad("top.tga", &image, 0), 1);
    EXPECT_EQ(image.header.image_descriptor, 0x20);
    EXPECT_EQ(pixelsOf(image), std::string("\x03\x02\x01\x06\x05\x04", 6));
    tgaFree(&image);
}

TEST(TgaRead, GreyscaleFollowsTheFlags) {
    qvtest::ScopedTempCwd cwd;
    DebugOn debug;
    FileHeader h;
    h.imageType = 3;
    h.width = 3;
    h.pixelDepth = 8;
    qvtest::writeFile("grey.tga", tgaFile(h, "\x10\x20\x30"));
    struct {
        uint32_t flags;
        int result;
        GLenum format;
    } cases[] = {
        {TGA_NO_MIPMAPS | TGA_FREE_AFTER_UPLOAD, 0, 0},
        {TGA_GREY_AS_LUMINANCE, 1, GL_LUMINANCE},
        {TGA_GREY_AS_ALPHA, 1, GL_ALPHA},
        {TGA_GREY_AS_ALPHA | TGA_GREY_AS_LUMINANCE, 1, GL_LUMINANCE},
    };
    for (const auto& c : cases) {
        tgaImage image = {};
        EXPECT_EQ(tgaLoad("grey.tga", &image, c.flags), c.result) << c.flags;
        EXPECT_EQ(image.glFormat, c.format) << c.flags;
        if (c.result) {
            EXPECT_EQ(pixelsOf(image), "\x10\x20\x30");
        }
        tgaFree(&image);
    }
    EXPECT_EQ(qvtest::readFile("Error.txt"),
              "TGA LOAD ERROR::Must be LUMINANCE or ALPHA greyscale - grey.tga\n\n");
}

struct RefusedCase {
    const char* what;
    std::string file;
    uint32_t flags;
    std::string message;
};

class TgaRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(TgaRefused, EndsOnTheErrorPathWithItsText) {
    const RefusedCase& c = GetParam();
    qvtest::ScopedTempCwd cwd;
    DebugOn debug;
    qvtest::writeFile("bad.tga", c.file);
    tgaImage image = {};
    EXPECT_EQ(tgaLoad("bad.tga", &image, c.flags), 0);
    EXPECT_EQ(image.data, nullptr);
    EXPECT_EQ(qvtest::readFile("Error.txt"), "TGA LOAD ERROR::" + c.message + " - bad.tga\n\n");
}

FileHeader header(uint8_t type, int w, int h, uint8_t depth) {
    FileHeader f;
    f.imageType = type;
    f.width = static_cast<int16_t>(w);
    f.height = static_cast<int16_t>(h);
    f.pixelDepth = depth;
    return f;
}

INSTANTIATE_TEST_SUITE_P(
    Files, TgaRefused,
    ::testing::Values(
        RefusedCase{"colourMapped", tgaFile(header(1, 2, 2, 8), "abcd"), 0, "8-bit colour no longer supported"},
        RefusedCase{"colourMappedRle", tgaFile(header(9, 2, 2, 8), "abcd"), 0, "8-bit colour no longer supported"},
        RefusedCase{"rgb16", tgaFile(header(2, 2, 2, 16), "abcdefgh"), 0, "Unsupported RGB format"},
        RefusedCase{"rle8", tgaFile(header(10, 2, 2, 8), "abcd"), 0, "Unsupported compressed RGB format"},
        RefusedCase{"type11", tgaFile(header(11, 2, 2, 8), "abcd"), 0, "Image type:11  pixel depth:8  color type:Other"},
        RefusedCase{"type0", tgaFile(header(0, 2, 2, 24), ""), 0, "Image type:0  pixel depth:24  color type:Other"},
        RefusedCase{"greyDepth16", tgaFile(header(3, 2, 2, 16), "abcdefgh"), TGA_GREY_AS_LUMINANCE, "Unsupported greyscale format"},
        RefusedCase{"greyDepth4", tgaFile(header(3, 2, 2, 4), "ab"), TGA_GREY_AS_LUMINANCE, "Unsupported greyscale format"},
        RefusedCase{"negativeWidth", tgaFile(header(2, -2, 2, 24), std::string(12, 'x')), 0, "Invalid image size"},
        RefusedCase{"negativeBoth", tgaFile(header(2, -2, -2, 24), std::string(12, 'x')), 0, "Invalid image size"},
        RefusedCase{"zeroHeight", tgaFile(header(2, 4, 0, 24), ""), 0, "Invalid image size"},
        RefusedCase{"hugeUncompressed", tgaFile(header(2, 32767, 32767, 32), std::string(64, 'x')), 0, "Invalid image size"},
        RefusedCase{"largeUncompressedShortFile", tgaFile(header(2, 20000, 20000, 24), std::string(64, 'x')), 0, "File is truncated"},
        RefusedCase{"largeRleShortFile", tgaFile(header(10, 20000, 20000, 24), std::string("\xFF\x01\x02\x03", 4)), 0, "File is truncated"},
        // 2.6 MB of runs that would decode to 256 MiB.
        RefusedCase{"rleBeyondTheCap", tgaFile(header(10, 8192, 8192, 32), std::string(8192 * 8192 / 128 * 5, '\xFF')), 0, "Image too large for a texture"},
        RefusedCase{"shortHeader", tgaFile(header(2, 2, 2, 24), "").substr(0, 13), 0, "File is truncated"},
        RefusedCase{"pixelsCutOff", tgaFile(header(2, 2, 2, 24), std::string(7, 'x')), 0, "File is truncated"},
        RefusedCase{"imageIdPastTheEnd", [] { FileHeader f = header(2, 1, 1, 24); f.idLength = 200; return tgaFile(f, "abc"); }(), 0, "File is truncated"},
        RefusedCase{"negativeColourMap", [] { FileHeader f = header(2, 1, 1, 24); f.colourMapType = 1; f.colourMapLength = -4; f.colourMapEntrySize = 24; return tgaFile(f, "abc"); }(), 0, "Invalid colour map"},
        RefusedCase{"rleCutOff", tgaFile(header(10, 4, 4, 24), std::string("\x83\x01\x02\x03\x81", 5) + std::string(16, '\0')), 0, "File is truncated"},
        RefusedCase{"rleRunPastTheEnd", tgaFile(header(10, 2, 2, 24), std::string("\x82\x01\x02\x03\x85\x04\x05\x06", 8) + std::string(4, '\0')), 0, "Run-length packet runs past the end of the image"},
        RefusedCase{"rleRawPastTheEnd", tgaFile(header(10, 1, 1, 32), std::string("\x01", 1) + std::string(8, 'p')), 0, "Run-length packet runs past the end of the image"}),
    [](const auto& testInfo) { return std::string(testInfo.param.what); });

TEST(TgaRead, MissingFileIsLoggedOnlyWhenTracing) {
    qvtest::ScopedTempCwd cwd;
    tgaImage image = {};
    EXPECT_EQ(tgaLoad("missing.tga", &image, 0), 0);
    EXPECT_FALSE(std::filesystem::exists("Error.txt"));
    DebugOn debug;
    EXPECT_EQ(tgaLoad("missing.tga", &image, 0), 0);
    EXPECT_EQ(qvtest::readFile("Error.txt"), "TGA LOAD ERROR::File not found - missing.tga\n\n");
}

TEST(TgaRead, DamagedFileIsLoggedEvenWithoutTracing) {
    qvtest::ScopedTempCwd cwd;
    qvtest::writeFile("cut.tga", tgaFile(header(2, 2, 2, 24), "xyz"));
    tgaImage image = {};
    EXPECT_EQ(tgaLoad("cut.tga", &image, 0), 0);
    EXPECT_EQ(qvtest::readFile("Error.txt"), "TGA LOAD ERROR::File is truncated - cut.tga\n\n");
}

TEST(TgaRead, LongPathIsLoggedWhole) {
    qvtest::ScopedTempCwd cwd;
    DebugOn debug;
    const std::string path = std::string(600, 'd') + ".tga";
    tgaImage image = {};
    EXPECT_EQ(tgaLoad(path.c_str(), &image, 0), 0);
    EXPECT_EQ(qvtest::readFile("Error.txt"), "TGA LOAD ERROR::File not found - " + path + "\n\n");
}
