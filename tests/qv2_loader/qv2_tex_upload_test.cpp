// Lazy upload through the texture index on a real GL context: the driver's read-back matches an
// independent DXT decoder, the alpha test follows the format, damaged pixel sizes are refused
// before the driver sees them, and releases leave no texture behind.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Kestrun/Renderer/TexMgr.h"
#include "QV_initial_loader/QV2_Loader/QV2MapLoader.h"
#include "QV_initial_loader/QV2_Loader/QV2TexIndex.h"
#include "QV_initial_loader/ViewerGlobals/ViewerGlobals.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "tests/qv2_loader/QV2Fixtures.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/TempDir.h"

using namespace qv2test;

namespace {

const uint8_t kGreen[4] = {0, 255, 0, 255};
const uint8_t kHalfBlue[4] = {0, 0, 255, 128};

std::vector<uint8_t> readBack(GLuint texture, int w, int h) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

class Qv2TexUpload : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(gl.ok()); }
    void TearDown() override {
        index.ReleaseAllTex();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        o_dumpmeshdata = false;
    }
    void indexMap(const std::vector<QV2TexBatch>& batches) {
        writeBytes("d/t.map", texOnlyMapBytes(batches));
        ASSERT_GT(index.LoadFileInfo("d/t.map"), 0);
    }

    qvtest::ScopedTempCwd cwd;
    qvtest::GlTestContext gl;
    qv2_tex_index index;
};

} // namespace

TEST_F(Qv2TexUpload, EachDxtFormatReadsBackAsTheIndependentDecoderDecodes) {
    const uint8_t a[4] = {250, 40, 10, 255}, b[4] = {20, 60, 240, 90};
    std::vector<QV2TexBatch> batches;
    for (uint8_t format : {1, 3, 5}) {
        QV2TexBatch batch;
        batch.texSetID = 100 + format;
        batch.width = 16;
        batch.height = 8;
        batch.compFormat = format;
        batch.rgba = qv2CheckerRgba(16, 8, 4, a, b);
        batches.push_back(batch);
    }
    indexMap(batches);
    for (const QV2TexBatch& batch : batches) {
        const GLuint texture = index.GetTex(std::to_string(batch.texSetID), false);
        ASSERT_NE(texture, 0u) << int(batch.compFormat);
        std::vector<uint8_t> expected =
            qv2DecompressDxt(qv2CompressDxt(batch.rgba, 16, 8, batch.compFormat), 16, 8, batch.compFormat);
        // The DXT1 data is uploaded as an opaque format.
        if (batch.compFormat == 1)
            for (size_t i = 3; i < expected.size(); i += 4) expected[i] = 255;
        // Decoders may round the interpolated colours differently by a step or two.
        const std::vector<uint8_t> got = readBack(texture, 16, 8);
        ASSERT_EQ(got.size(), expected.size());
        int worst = 0;
        for (size_t i = 0; i < got.size(); ++i) worst = std::max(worst, std::abs(int(got[i]) - int(expected[i])));
        EXPECT_LE(worst, 3) << int(batch.compFormat);
    }
    EXPECT_EQ(index.CountTexInMem(false), 3);
}

TEST_F(Qv2TexUpload, KeysMatchByValueAndUploadOnlyOnce) {
    indexMap({solidBatch(4711, 1, kGreen)});
    char padded[32];
    std::snprintf(padded, sizeof padded, "%15ld", 4711L);
    const GLuint first = index.GetTex(padded, true);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(index.GetTex("4711", true), first);
    EXPECT_EQ(index.CountTexInMem(false), 1);
    EXPECT_EQ(index.CountTexInMem(true), 1);
}

// A first use reads its image and nothing else, in one call, whatever its size: not a window
// past the end of a small file, nor the next batch's headers.
TEST_F(Qv2TexUpload, AFirstUseReadsExactlyItsPixelsInOneRead) {
    struct Case {
        int32_t key;
        uint8_t format;
        uint16_t side;
        int64_t imageBytes;
    };
    const Case cases[] = {{1, 1, 8, 32}, {2, 5, 64, 4096}, {3, 5, 256, 65536}, {4, 1, 512, 131072}};
    std::vector<QV2TexBatch> batches;
    for (const Case& c : cases) batches.push_back(solidBatch(c.key, c.format, kGreen, c.side));
    indexMap(batches);
    for (const Case& c : cases) {
        const RecordReader::FileReadCounts before = RecordReader::fileReadCounts();
        const GLuint texture = index.GetTex(std::to_string(c.key), false);
        const RecordReader::FileReadCounts after = RecordReader::fileReadCounts();
        ASSERT_NE(texture, 0u) << c.key;
        EXPECT_EQ(after.calls - before.calls, 1) << c.key;
        EXPECT_EQ(after.bytes - before.bytes, c.imageBytes) << c.key;
        const std::vector<uint8_t> texels = readBack(texture, c.side, c.side);
        EXPECT_EQ(texels[1], 255) << c.key;
        EXPECT_EQ(texels[texels.size() - 3], 255) << c.key;
    }
}

TEST_F(Qv2TexUpload, AlphaTestFollowsTheFormat) {
    indexMap({solidBatch(1, 1, kGreen), solidBatch(3, 3, kHalfBlue), solidBatch(7, 7, kGreen)});
    glDisable(GL_ALPHA_TEST);
    index.GetTex("1", true);
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    index.GetTex("3", false);
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    index.GetTex("3", true);
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    GLint func = 0;
    GLfloat ref = 0;
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &func);
    glGetFloatv(GL_ALPHA_TEST_REF, &ref);
    EXPECT_EQ(func, GL_GEQUAL);
    EXPECT_NEAR(ref, 0.08f, 1e-6);
    // Formats above 5 are alpha-tested yet uploaded as DXT1.
    glDisable(GL_ALPHA_TEST);
    const GLuint seven = index.GetTex("7", true);
    EXPECT_NE(seven, 0u);
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    GLint internal = 0;
    glBindTexture(GL_TEXTURE_2D, seven);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internal);
    EXPECT_EQ(internal, GL_COMPRESSED_RGB_S3TC_DXT1_EXT);
    EXPECT_NE(logText("Error.txt").find("Undetermined compression format: 7"), std::string::npos);
}

TEST_F(Qv2TexUpload, PixelDataShorterThanTheImageIsRefusedBeforeTheDriver) {
    struct Case { const char* name; uint16_t w, h; uint8_t format; int32_t bytes; };
    const Case cases[] = {
        {"dxt1 short by one", 8, 8, 1, 31},
        {"dxt5 sized as dxt1", 8, 8, 5, 32},
        {"zero width", 0, 8, 1, 32},
        {"beyond the driver's size", 65535, 4, 1, 8},
        // All its pixels are there, but no driver takes an image this wide.
        {"all its pixels, beyond the driver's size", 65535, 4, 1, 131072},
    };
    int32_t id = 1;
    std::vector<QV2TexBatch> batches;
    for (const Case& c : cases) {
        QV2TexBatch batch;
        batch.texSetID = id++;
        batch.width = c.w;
        batch.height = c.h;
        batch.compFormat = c.format;
        batch.pixels.assign(static_cast<size_t>(c.bytes), 0x55);
        batches.push_back(batch);
    }
    indexMap(batches);
    for (int32_t i = 1; i < id; ++i) {
        EXPECT_EQ(index.GetTex(std::to_string(i), false), 0u) << cases[i - 1].name;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << cases[i - 1].name;
    }
    EXPECT_EQ(occurrences(logText("Error.txt"), "ERROR: Pixel data of"), 4);
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    ASSERT_LT(largest, 65535);
    EXPECT_EQ(occurrences(logText("Error.txt"), "qv2_tex_index::LoadTex( d/t.map - tex: 5 ) - ERROR: A 65535 x 4 image passes the largest texture of " +
                                                std::to_string(largest) + " texels  -  Exiting\n"),
              1);
    EXPECT_EQ(index.CountTexInMem(false), 0);
}

TEST_F(Qv2TexUpload, AnImageOfMoreThanSixteenMegabytesIsRefusedBeforeItsPixelsAreRead) {
    // An 8192 x 8192 DXT5 image: 64 MiB of pixels, all there, in the holes of a sparse file.
    std::vector<uint8_t> bytes = texOnlyMapBytes({solidBatch(5, 5, kGreen)});
    const size_t last = kQV2MapFileHeaderBytes + kQV2TexBaseHeaderBytes + kQV2TexBatchHeaderBytes;
    const int32_t pixels = 64 << 20;
    ByteWriter w;
    w.bytes(bytes);
    w.patchI32(20, static_cast<int32_t>(kQV2TexBaseHeaderBytes + kQV2TexBatchHeaderBytes + kQV2TexHeaderBytes) + pixels);
    w.patchI16(last + 8, static_cast<int16_t>(8192));
    w.patchI16(last + 10, static_cast<int16_t>(8192));
    w.patchI32(last + 16, pixels);
    ASSERT_TRUE(writeSparseFile("d/t.map", int64_t{last + kQV2TexHeaderBytes} + pixels, {{0, w.data()}}));
    ASSERT_GT(index.LoadFileInfo("d/t.map"), 0);
    EXPECT_EQ(index.GetTex("5", false), 0u);
    EXPECT_EQ(occurrences(logText("Error.txt"), "qv2_tex_index::LoadTex( d/t.map - tex: 5 ) - ERROR: A 8192 x 8192 image of format 5 takes 67108864 bytes, more than the 16777216 a texture may  -  Exiting\n"),
              1);
    EXPECT_EQ(index.CountTexInMem(false), 0);
}

TEST_F(Qv2TexUpload, ARefusedTextureIsNotReadAgainByLaterFrames) {
    QV2TexBatch batch;
    batch.texSetID = 9;
    batch.width = 8;
    batch.height = 8;
    batch.compFormat = 1;
    batch.pixels.assign(31, 0x55);   // one byte short of the DXT1 image
    indexMap({batch});
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(index.GetTex("9", false), 0u);
    EXPECT_EQ(occurrences(logText("Error.txt"), "ERROR: Pixel data of"), 1);
}

TEST_F(Qv2TexUpload, ReleasesDeleteEveryUploadAndTheNextUseUploadsAgain) {
    indexMap({solidBatch(1, 1, kGreen), solidBatch(2, 3, kGreen)});
    const GLuint one = index.GetTex("1", false);
    const GLuint two = index.GetTex("2", false);
    index.ReleaseTexInMem();
    EXPECT_FALSE(glIsTexture(one));
    EXPECT_FALSE(glIsTexture(two));
    EXPECT_EQ(index.CountTexInMem(false), 0);
    EXPECT_EQ(index.records().size(), 2u);
    EXPECT_EQ(index.records()[0].texID, one);   // the stale name stays
    const GLuint again = index.GetTex("1", false);
    EXPECT_NE(again, 0u);
    EXPECT_TRUE(glIsTexture(again));
    index.DeleteTex("1");
    EXPECT_FALSE(glIsTexture(again));
    index.ReleaseAllTex();
    EXPECT_TRUE(index.records().empty());
}

TEST_F(Qv2TexUpload, TheMeshDumpWritesTheReadBackAsTga) {
    indexMap({solidBatch(4711, 1, kGreen)});
    o_dumpmeshdata = true;
    {
            ASSERT_NE(index.GetTex("4711", false), 0u);
    }
    const std::string tga = qvtest::readFile("4711.tga");
    ASSERT_EQ(tga.size(), 18u + 8 * 8 * 4);
    // Stored as blue, green, red, alpha.
    EXPECT_EQ(static_cast<uint8_t>(tga[18]), 0);
    EXPECT_EQ(static_cast<uint8_t>(tga[19]), 255);
    EXPECT_EQ(static_cast<uint8_t>(tga[20]), 0);
}

TEST_F(Qv2TexUpload, TheEagerSectionReaderUploadsEveryBatchIntoTheTextureManager) {
    const std::vector<uint8_t> section = qv2TexSectionBytes({solidBatch(61, 1, kGreen), solidBatch(62, 5, kHalfBlue)});
    RecordReader in;
    in.openMemory(section.data(), section.size());
    QV2_MapLoader loader;
    EXPECT_EQ(loader.LoadTextureData(in, static_cast<int64_t>(section.size())), static_cast<int>(section.size()));
    ASSERT_EQ(loader.m_texList.size(), 2u);
    EXPECT_TRUE(glIsTexture(loader.m_texList[1].texID));
    EXPECT_STREQ(g_texMgr.GetTextureName(loader.m_texList[0].texID), "61");
    for (const qv2_tex_data& record : loader.m_texList) g_texMgr.DeleteTexture(record.texName.c_str());
}
