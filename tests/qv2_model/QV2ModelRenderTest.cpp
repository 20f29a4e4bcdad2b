// The skinned draw with GL: textured figures where their skinned positions put them, the frame
// keys change the picture, and every sample model draws without a GL error.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "QV_initial_loader/QV2_Loader/QV2TexIndex.h"
#include "QV_initial_loader/QV2_Model/QV2Model.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLoader.h"
#include "QV_initial_loader/ViewerCore/EditionHooks.h"
#include "tests/qv2_model/QV2ModelFixture.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/TempDir.h"
#include "tools/writers/QV2ModelFigureWriter.h"
#include "tools/writers/QV2ModelTextureWriter.h"

bool writeQV2ModelSamples(const std::string& editionDir);

namespace fs = std::filesystem;
using namespace qv2test;

namespace {

constexpr int kSize = 64;

class QV2ModelRender : public ::testing::Test {
protected:
    // One context for the program's whole life, as the viewer has: closing it unloads the GL
    // driver, which leaves the entry points it made for the extension calls unreachable.
    static void SetUpTestSuite() {
        if (!gl_) gl_ = new qvtest::GlTestContext(kSize, kSize);
    }

    void SetUp() override {
        ASSERT_TRUE(gl_->ok());
        glViewport(0, 0, kSize, kSize);
        glClearColor(0, 0, 0, 1);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
    }
    void TearDown() override {
        g_qv2Model.releaseData();
        g_animLoader.ReleaseData();
        g_qv2TexIndex.ReleaseAllTex();
    }
    // The viewer's camera at the origin and its edition-2 model scale.
    static void viewerView() {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(75.0, 1.0, 1.0, 1000.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0, 0, 0, 0, 0, 1, 0, 1, 0);
        glScalef(1, -1, -1);
    }
    static std::vector<uint8_t> frame(void (*draw)() = [] { g_qv2Model.render(); }) {
        glClear(GL_COLOR_BUFFER_BIT);
        draw();
        glFinish();
        std::vector<uint8_t> pixels(kSize * kSize * 4);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    static const uint8_t* at(const std::vector<uint8_t>& pixels, int x, int y) { return &pixels[(y * kSize + x) * 4]; }

    qvtest::ScopedTempCwd cwd_;
    static qvtest::GlTestContext* gl_;
};

qvtest::GlTestContext* QV2ModelRender::gl_ = nullptr;

// A figure with uniform DXT1 textures, in the viewer's camera and scale: its body's colour where
// the skinned positions put it, and F6 / F5 change the picture and bring it back.
TEST_F(QV2ModelRender, SkinnedFigureShowsItsTexturesAndFrameKeysChangeThePicture) {
    QV2FigureOptions options;
    options.texSetIDs = {31, 32, 33};
    options.texSection = qv2SampleTextureSection({{31, {0, 0, 255}}, {32, {255, 128, 0}}, {33, {255, 255, 255}}});
    const fs::path dir = cwd_.path() / "fig";
    writeBytes(dir / "fig.mdl", qv2ModelFileBytes(qv2FigureModel(options)));
    writeBytes(dir / "fig.anm", qv2FigureAnimation(qv2FigureWalk(4, 40.0f)));
    g_qv2TexIndex.BuildTexList((dir.string() + "/").c_str());
    ASSERT_NE(g_qv2Model.loadData((dir / "fig.mdl").c_str()), 0);
    viewerView();
    const std::vector<uint8_t> bind = frame();
    // The pelvis (blue) stands on the view's axis, 80 units ahead; beside the figure is empty.
    const uint8_t* pelvis = at(bind, kSize / 2, kSize / 2);
    EXPECT_EQ(pelvis[0], 0);
    EXPECT_EQ(pelvis[1], 0);
    EXPECT_EQ(pelvis[2], 255);
    EXPECT_EQ(at(bind, 4, kSize / 2)[2], 0);
    ASSERT_EQ(g_qv2Model.loadAnim(&g_animLoader, (dir / "fig.anm").c_str()), 4);
    const std::vector<uint8_t> first = frame();
    qv2ModelNextFrame();
    const std::vector<uint8_t> second = frame();
    qv2ModelPrevFrame();
    const std::vector<uint8_t> back = frame();
    EXPECT_NE(first, second);
    EXPECT_EQ(first, back);
    int lit = 0;
    for (size_t i = 0; i < first.size(); i += 4) lit += first[i + 2] == 255 && first[i] == 0;
    EXPECT_GT(lit, 20) << "the blue body is in view";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(QV2ModelRender, EverySampleModelDrawsWithoutGlError) {
    const std::string root = (cwd_.path() / "qv2").string() + "/";
    ASSERT_TRUE(writeQV2ModelSamples(root));
    viewerView();
    int drawn = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".mdl") continue;
        g_qv2TexIndex.ReleaseAllTex();
        g_qv2TexIndex.BuildTexList((entry.path().parent_path().string() + "/").c_str());
        if (g_qv2Model.loadData(entry.path().c_str()) == 0) continue;
        const fs::path anim = fs::path(entry.path()).replace_extension(".anm");
        if (fs::exists(anim)) {
            EXPECT_GT(g_qv2Model.loadAnim(&g_animLoader, anim.c_str()), 0);
        }
        frame();
        g_qv2Model.nextFrame();
        frame();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << entry.path();
        ++drawn;
        g_qv2Model.releaseData();
    }
    EXPECT_EQ(drawn, 4);
}

// The draws the viewer does not call: the bind-pose draw shows what the plain draw shows without
// an animation, the animated one what it shows with one; each stays clean with a small set and
// a bone (the sanitizer sees any read past an array).
TEST_F(QV2ModelRender, DormantDrawsMatchTheDrawTheyResemble) {
    QV2FigureOptions options;
    options.texSetIDs = {31, 32, 33};
    const fs::path dir = cwd_.path() / "fig";
    writeBytes(dir / "fig.mdl", qv2ModelFileBytes(qv2FigureModel(options)));
    writeBytes(dir / "fig.anm", qv2FigureAnimation(qv2FigureWalk(4, 40.0f)));
    writeBytes(dir / "two.mdl", qv2ModelFileBytes(twoJointDesc()));
    viewerView();
    const auto bindDraw = [] { g_qv2Model.renderBindPose(); };
    const auto animatedDraw = [] { g_qv2Model.renderAnimated(false); };
    const auto translationDraw = [] { g_qv2Model.renderAnimated(true); };
    const auto smallDraw = [] { g_qv2Model.renderSmallBindPose(); };

    ASSERT_NE(g_qv2Model.loadData((dir / "fig.mdl").c_str()), 0);
    const std::vector<uint8_t> bind = frame(bindDraw);
    EXPECT_EQ(bind, frame());
    ASSERT_EQ(g_qv2Model.loadAnim(&g_animLoader, (dir / "fig.anm").c_str()), 4);
    g_qv2Model.nextFrame();
    const std::vector<uint8_t> walking = frame();
    EXPECT_NE(walking, bind);
    EXPECT_EQ(frame(animatedDraw), walking);
    EXPECT_EQ(frame(bindDraw), bind) << "the bind-pose draw ignores the animation";
    frame(translationDraw);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    ASSERT_NE(g_qv2Model.loadData((dir / "two.mdl").c_str()), 0);
    frame(animatedDraw);
    frame(bindDraw);
    frame(smallDraw);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const std::string log = qvtest::readFile(cwd_.path() / "Error.txt");
    EXPECT_TRUE(contains(log, "Generating Large Prim 0 of 2\n\tNum Mat = 1")) << log;
    EXPECT_TRUE(contains(log, "CHECK: j = 0\ti = 0\tlast_i = -1\tnumIndex = ")) << log;
    EXPECT_TRUE(contains(log, "CHECK: There are 3 verts and 3 indicies")) << log;
    EXPECT_TRUE(contains(log, "CHECK: Generated 0x")) << log;
}

} // namespace
