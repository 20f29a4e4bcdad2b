// Uploads and the draw with a real GL context: the three image formats with their parameters,
// a skinned box of one colour where its joint puts it, and every sample model drawn cleanly.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>
#include <squish.h>

#include <filesystem>
#include <string>

#include "Kestrun/Renderer/TexMgr.h"
#include "QV_initial_loader/QV4_Loader/QV4Model.h"
#include "tests/qv4_loader/QV4Fixtures.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/TempDir.h"
#include "tools/writers/ByteWriter.h"

extern TexMgr g_texMgr;
bool writeQV4Samples(const std::string& editionDir);

namespace {

// One context for the whole program, kept to the end: the driver then stays loaded until the
// leak check, which can name (and pass over) its own allocations.
qvtest::GlTestContext& glContext() {
    static qvtest::GlTestContext* context = new qvtest::GlTestContext(64, 64);
    return *context;
}

class QV4Gl : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(glContext().ok()); }
    void TearDown() override {
        for (TexRecord& r : g_texMgr.textures) glDeleteTextures(1, &r.id);
        g_texMgr.textures.clear();
    }
    qvtest::ScopedTempCwd cwd_;
};

int32_t loadWithUpload(qv4_model& model, const std::vector<uint8_t>& bytes, const char* name = "model.bin") {
    writeFileBytes(name, bytes);
    return model.loadData(name);
}

GLint levelParameter(GLenum name) {
    GLint v = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, name, &v);
    return v;
}

std::vector<uint8_t> readBack(int w, int h) {
    std::vector<uint8_t> pixels(static_cast<size_t>(w * h * 4));
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// One frame of the model on black, looking along -z at [-half, half] on both axes.
void drawOnBlack(qv4_model& model, float half) {
    glViewport(0, 0, 64, 64);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-half, half, -half, half, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    model.render();
    glFinish();
}

QV4Image pattern(QV4TexFormat format, int w, int h) {
    return qv4Picture(format, w, h, [](int x, int y) {
        return std::array<uint8_t, 4>{static_cast<uint8_t>(x * 30), static_cast<uint8_t>(y * 30),
                                      static_cast<uint8_t>(x < 4 ? 250 : 10), static_cast<uint8_t>(y < 4 ? 255 : 0)};
    });
}

} // namespace

TEST_F(QV4Gl, UploadsEachFormatAtLevelZeroAndRegistersItsNames) {
    QV4ModelFile f = qv4OneBoxModel();
    const QV4Image dxt1 = pattern(QV4TexFormat::DXT1, 8, 8), dxt3 = pattern(QV4TexFormat::DXT3, 8, 8),
                   raw = pattern(QV4TexFormat::Uncompressed21, 4, 2);
    f.textures.clear();
    QV4TextureRecord two;
    two.images = {dxt1, dxt3};
    QV4TextureRecord one;
    one.images = {raw};
    f.textures = {two, one};
    qv4_model model;
    ASSERT_NE(loadWithUpload(model, qv4ModelFileBytes(f)), 0);
    ASSERT_EQ(model.numGLTextures, 3);
    ASSERT_EQ(g_texMgr.textures.size(), 3u);
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(g_texMgr.textures[n].name, "model.bin_" + std::to_string(n));
        EXPECT_EQ(g_texMgr.textures[n].id, model.glTextures[n]);
    }

    struct Expect {
        GLint internal;
        const QV4Image* image;
        int squishFlags;
    } expect[] = {{GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, &dxt1, squish::kDxt1},
                  {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, &dxt3, squish::kDxt3},
                  {GL_RGBA, &raw, 0}};
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        glBindTexture(GL_TEXTURE_2D, model.glTextures[n]);
        const QV4Image& image = *expect[n].image;
        EXPECT_EQ(levelParameter(GL_TEXTURE_INTERNAL_FORMAT), expect[n].internal);
        EXPECT_EQ(levelParameter(GL_TEXTURE_WIDTH), image.width);
        EXPECT_EQ(levelParameter(GL_TEXTURE_HEIGHT), image.height);
        GLint filter = 0, wrap = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap);
        EXPECT_EQ(filter, GL_LINEAR);
        EXPECT_EQ(wrap, GL_REPEAT);
        std::vector<uint8_t> expected = image.rgba;
        if (expect[n].squishFlags) {
            // What the stored blocks decode to, by an independent decoder.
            const std::vector<uint8_t> blocks = qv4ImageBytes(image);
            squish::DecompressImage(expected.data(), image.width, image.height, blocks.data(), expect[n].squishFlags);
            EXPECT_EQ(levelParameter(GL_TEXTURE_COMPRESSED_IMAGE_SIZE), static_cast<GLint>(blocks.size()));
        }
        const std::vector<uint8_t> got = readBack(image.width, image.height);
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 2) << i;
    }
    GLint env = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
    EXPECT_EQ(env, GL_REPLACE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    model.release();
}

TEST_F(QV4Gl, ARefusedUploadLeavesNoErrorForTheNextCheck) {
    QV4ModelFile f = qv4OneBoxModel();
    f.textures[0].images = {qv4SolidImage(QV4TexFormat::Uncompressed21, 1, 1, 1, 2, 3)};
    QV4FileLayout layout;
    ByteWriter bytes;
    bytes.bytes(qv4ModelFileBytes(f, &layout));
    // Far beyond any driver's limit, with the data the size needs after the file's end.
    bytes.patchI32(layout.type3[0] + 32, 1 << 16);
    bytes.patchI32(layout.type3[0] + 48, 4 << 16);
    bytes.zeros(4 << 16);
    qv4_model model;
    ASSERT_NE(loadWithUpload(model, bytes.data()), 0);
    EXPECT_NE(qv4test::errorLog().find("upload of texture 1 of 1 failed - openGL ERROR"), std::string::npos)
        << qv4test::errorLog();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    model.release();
}

TEST_F(QV4Gl, DrawsTheSkinnedBoxInItsTexturesColourWhereItsJointPutsIt) {
    QV4ModelFile f = qv4OneBoxModel();
    f.skeleton.joints = {qv4RotationTranslation(90, 0, 0, 1, 1.0f, 0.5f, 0)};
    f.prims[0].sets[0] = QV4VertexSet{};
    qv4AddBox(f.prims[0].sets[0], 0, 0.2f, 0, 0, 0.2f, 0.4f, 0.2f);   // after the turn: 0.8 wide, 0.4 high
    f.prims[0].sets[0].reorder = {0};
    f.textures[0].images = {qv4SolidImage(QV4TexFormat::Uncompressed21, 2, 2, 255, 0, 0)};
    qv4_model model;
    ASSERT_NE(loadWithUpload(model, qv4ModelFileBytes(f)), 0);

    drawOnBlack(model, 2.0f);
    auto pixel = [](float x, float y) {
        uint8_t rgba[4];
        glReadPixels(static_cast<int>((x + 2) / 4 * 64), static_cast<int>((y + 2) / 4 * 64), 1, 1, GL_RGBA,
                     GL_UNSIGNED_BYTE, rgba);
        return std::vector<int>{rgba[0], rgba[1], rgba[2]};
    };
    // The box's centre (0.2, 0) turned a quarter about z lands at (0, 0.2), moved to (1, 0.7).
    EXPECT_EQ(pixel(1.0f, 0.7f), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(pixel(1.3f, 0.7f), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(pixel(1.0f, 1.05f), (std::vector<int>{0, 0, 0}));   // above it
    EXPECT_EQ(pixel(-1.0f, -0.7f), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    model.release();
}

TEST_F(QV4Gl, EverySampleModelDrawsWithoutAGLError) {
    ASSERT_TRUE(writeQV4Samples("samples/"));
    int loaded = 0;
    for (const auto& entry : std::filesystem::directory_iterator("samples")) {
        qv4_model model;
        if (model.loadData(entry.path().c_str()) == 0) continue;
        ++loaded;
        for (const qv4_vertex_prim& prim : model.prims)
            for (const qv4_vertex_data& set : prim.vertSets) EXPECT_TRUE(set.drawable) << entry.path();
        model.render();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << entry.path();
        model.release();
    }
    EXPECT_EQ(loaded, 3);
    EXPECT_EQ(qv4test::errorLog().find("openGL ERROR"), std::string::npos);
}

TEST_F(QV4Gl, AModelWhoseSetsFailTheChecksDrawsNothing) {
    auto litPixels = [](qv4_model& model) {
        drawOnBlack(model, 8.0f);
        std::vector<uint8_t> rgba(64 * 64 * 4);
        glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        int lit = 0;
        for (size_t i = 0; i < rgba.size(); i += 4) lit += rgba[i] + rgba[i + 1] + rgba[i + 2] > 0;
        return lit;
    };
    QV4ModelFile f = qv4OneBoxModel();
    f.skeleton.joints = {qv4Identity()};
    qv4_model good;
    ASSERT_NE(loadWithUpload(good, qv4ModelFileBytes(f)), 0);
    EXPECT_GT(litPixels(good), 50);   // the same box where its checks pass
    good.release();

    f.prims[0].seq1 = {7};   // joint 7 of 1
    qv4_model bad;
    ASSERT_NE(loadWithUpload(bad, qv4ModelFileBytes(f), "bad.bin"), 0);
    EXPECT_EQ(litPixels(bad), 0);
    EXPECT_EQ(litPixels(bad), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const std::string log = qv4test::errorLog();
    const std::string line = "vertex set 1 of 1 in prim 1 of 1 is not drawn";
    ASSERT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos);   // once, at the load
    EXPECT_EQ(log.find("openGL ERROR"), std::string::npos);
    bad.release();
}
