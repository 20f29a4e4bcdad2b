// Writing TGA files: the exact bytes, the caller's buffer, failures, and ImageMagick reading back
// what was written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "Kestrun/Tga/Tga.h"
#include "tests/support/TempDir.h"
#include "tests/tga/TgaFixture.h"

namespace {

tgaImage dumpRecord(int w, int h, int components, uint8_t* data) {
    tgaImage image = {};
    image.header.image_type = 2;
    image.header.width = static_cast<int16_t>(w);
    image.header.height = static_cast<int16_t>(h);
    image.header.pixel_depth = static_cast<uint8_t>(components * 8);
    image.header.components = components;
    image.header.bytes = w * h * components;
    image.data = data;
    return image;
}

} // namespace

TEST(TgaSave, WritesHeaderAndSwappedPixelsAndLeavesTheBufferSwapped) {
    qvtest::ScopedTempCwd cwd;
    uint8_t pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    tgaImage image = dumpRecord(2, 1, 4, pixels);
    ASSERT_EQ(tgaSave("out.tga", &image, true, false), 1);
    const std::string expected = std::string("\0\0\x02\0\0\0\0\0\0\0\0\0\x02\0\x01\0\x20\0", 18) +
                                 std::string("\x03\x02\x01\x04\x07\x06\x05\x08", 8);
    EXPECT_EQ(qvtest::readFile("out.tga"), expected);
    const uint8_t after[8] = {3, 2, 1, 4, 7, 6, 5, 8};
    EXPECT_EQ(std::string(pixels, pixels + 8), std::string(after, after + 8));
    EXPECT_FALSE(std::filesystem::exists("Error.txt"));
}

TEST(TgaSave, IndependentReaderAndOwnReaderGetThePixelsBack) {
    qvtest::ScopedTempCwd cwd;
    const int w = 7, h = 3;
    for (int components : {3, 4}) {
        std::string source = tgatest::patternPixels(w, h, components);
        std::string buffer = source;
        tgaImage image = dumpRecord(w, h, components, reinterpret_cast<uint8_t*>(buffer.data()));
        image.header.image_descriptor = 0x20;  // top-left origin, so a reader that honours it keeps the rows
        ASSERT_EQ(tgaSave("out.tga", &image, true, false), 1);
        const std::string map = components == 4 ? "rgba" : "rgb";
        ASSERT_TRUE(tgatest::convert("out.tga -depth 8 " + map + ":back.raw"));
        EXPECT_EQ(qvtest::readFile("back.raw"), source) << components;
        tgaImage loaded = {};
        ASSERT_EQ(tgaLoad("out.tga", &loaded, 0), 1);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(loaded.data), loaded.header.bytes), source);
        tgaFree(&loaded);
    }
}

// A texture dump's name taken by a FIFO: refused at once, where an open for writing would wait for
// a reader for good.
TEST(TgaSave, AFifoOfTheDumpsNameIsRefusedWithoutBlocking) {
    qvtest::ScopedTempCwd cwd;
    ASSERT_EQ(mkfifo("dump.tga", 0600), 0);
    uint8_t pixels[4] = {1, 2, 3, 4};
    tgaImage image = dumpRecord(1, 1, 4, pixels);
    EXPECT_EQ(tgaSave("dump.tga", &image, false, false), 0);
    EXPECT_EQ(qvtest::readFile("Error.txt"), "ERROR tgaSave(): Unable to open file 'dump.tga' for writing\n");
}

TEST(TgaSave, VerboseLogsEveryField) {
    qvtest::ScopedTempCwd cwd;
    uint8_t pixels[3] = {1, 2, 3};
    tgaImage image = dumpRecord(1, 1, 3, pixels);
    ASSERT_EQ(tgaSave("out.tga", &image, false, true), 1);
    const std::string log = qvtest::readFile("Error.txt");
    EXPECT_EQ(log,
              "TEST tgaSave(): Wrote 1 bytes for id_length\n"
              "TEST tgaSave(): Wrote 1 bytes for colour_map_type\n"
              "TEST tgaSave(): Wrote 1 bytes for image_type\n"
              "TEST tgaSave(): Wrote 2 bytes for colour_map_first_entry\n"
              "TEST tgaSave(): Wrote 2 bytes for colour_map_length\n"
              "TEST tgaSave(): Wrote 1 bytes for colour_map_entry_size\n"
              "TEST tgaSave(): Wrote 2 bytes for x origin\n"
              "TEST tgaSave(): Wrote 2 bytes for y origin\n"
              "TEST tgaSave(): Wrote 2 bytes for width\n"
              "TEST tgaSave(): Wrote 2 bytes for height\n"
              "TEST tgaSave(): Wrote 1 bytes for pixel_depth\n"
              "TEST tgaSave(): Wrote 1 bytes for image descriptior\n"
              "TEST tgaSave(): Size of image 3\n");
    EXPECT_EQ(std::string(pixels, pixels + 3), "\x01\x02\x03");  // no swap asked
}

TEST(TgaSave, FailuresReturnZeroWithTheirLine) {
    qvtest::ScopedTempCwd cwd;
    uint8_t pixels[12] = {};
    tgaImage image = dumpRecord(2, 2, 3, pixels);
    EXPECT_EQ(tgaSave("no/such/dir/out.tga", &image, false, false), 0);
    // A device is no file to dump into: refused at the open like a FIFO.
    EXPECT_EQ(tgaSave("/dev/full", &image, false, false), 0);
    tgaImage empty = dumpRecord(2, 2, 3, nullptr);
    EXPECT_EQ(tgaSave("empty.tga", &empty, false, false), 0);
    EXPECT_FALSE(std::filesystem::exists("empty.tga"));
    EXPECT_EQ(qvtest::readFile("Error.txt"),
              "ERROR tgaSave(): Unable to open file 'no/such/dir/out.tga' for writing\n"
              "ERROR tgaSave(): Unable to open file '/dev/full' for writing\n"
              "ERROR tgaSave(): No valid image to write to 'empty.tga'\n");
}

TEST(TgaDumpHeader, WritesEveryFieldInItsOrder) {
    qvtest::ScopedTempCwd cwd;
    tgaHeader h = {};
    h.image_type = 2;
    h.width = -3;
    h.colour_map_length = 7;
    tgaDumpHeader(&h);
    EXPECT_EQ(qvtest::readFile("Error.txt"),
              "\nTGA Header\n-------------------------\nid_length: 0\ncolour_map_type: 0\n"
              "image_type: 2\nx_origin: 0\ny_origin: 0\nwidth: -3\nheight: 0\npixel_depth: 0\n"
              "components: 0\nimage_descriptor: 0\nbytes: 0\ncolour_map_first_entry: 0\n"
              "colour_map_length: 7\ncolour_map_entry_size: 0\n\n");
}
