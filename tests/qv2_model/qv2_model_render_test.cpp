// The skinned draw with GL: textured figures where their skinned positions put them, the frame
// keys change the picture, and every sample model draws without a GL error.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "QV_initial_loader/QV2_Loader/QV2TexIndex.h"
#include "QV_initial_loader/QV2_Model/QV2Model.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLoader.h"
#include "QV_initial_loader/ViewerCore/EditionHooks.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "QV_initial_loader/ViewerGlobals/ViewerGlobals.h"
#include "tests/qv2_model/QV2ModelFixture.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/TempDir.h"
#include "tools/writers/QV2ModelFigureWriter.h"
#include "tools/writers/QV2ModelTextureWriter.h"
#include "tools/writers/QV2TexSectionWriter.h"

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
    // The walking figure of three textures and its walk of `frames` frames, in dir.
    static void writeFigure(const fs::path& dir, int frames) {
        QV2FigureOptions options;
        options.texSetIDs = {31, 32, 33};
        writeBytes(dir / "fig.mdl", qv2ModelFileBytes(qv2FigureModel(options)));
        writeBytes(dir / "fig.anm", qv2FigureAnimation(qv2FigureWalk(frames, 40.0f)));
    }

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
    const fs::path dir = cwd_.path() / "fig";
    writeFigure(dir, 4);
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

// A one-joint model 50 units ahead whose large primitives are quads of 10 x 10 units centred at
// the given x (their own texture each); texture sets 1, 2, 3, ... in order.
QV2ModelDesc quadsModel(const std::vector<float>& centres) {
    QV2ModelDesc desc;
    QV4Skeleton& s = desc.skeleton;
    s.joints = {qv4Translation(0, 0, -50)};
    s.parents = {255};
    for (size_t q = 0; q < centres.size(); ++q) {
        s.texSetIDs.push_back(static_cast<int32_t>(q + 1));
        s.texIDMapping.push_back(static_cast<int32_t>(q));
        s.texIDMapping.push_back(0);
        for (int i = 0; i < 4; ++i) {
            QV2LargeVertexDesc v;
            v.position[0] = centres[q] + ((i & 1) ? 5.0f : -5.0f);
            v.position[1] = (i & 2) ? 5.0f : -5.0f;
            v.palette[0] = 0;
            desc.largeVerts.push_back(v);
            desc.largeIndices.push_back(static_cast<int16_t>(4 * q + static_cast<size_t>(i)));
        }
        QV2LargePrimDesc prim;
        prim.seqData1 = {0};
        prim.texID = static_cast<int32_t>(q);
        prim.startIndex = static_cast<int32_t>(4 * q);
        prim.numIndex = 4;
        desc.largePrims.push_back(prim);
    }
    return desc;
}

// Loads the model from its own directory, its textures indexed as the viewer does.
void loadModel(const fs::path& dir, const QV2ModelDesc& desc) {
    writeBytes(dir / "m.mdl", qv2ModelFileBytes(desc));
    g_qv2TexIndex.ReleaseAllTex();
    g_qv2TexIndex.BuildTexList((dir.string() + "/").c_str());
    ASSERT_NE(g_qv2Model.loadData((dir / "m.mdl").c_str()), 0);
}

// Where a model point lands in the window, in the viewer's view.
std::pair<int, int> windowOf(float x, float y, float z) {
    GLdouble model[16], projection[16], wx, wy, wz;
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    gluProject(x, y, z, model, projection, viewport, &wx, &wy, &wz);
    return {static_cast<int>(wx), static_cast<int>(wy)};
}

bool isColour(const uint8_t* p, uint8_t r, uint8_t g, uint8_t b) {
    return std::abs(p[0] - r) <= 8 && std::abs(p[1] - g) <= 8 && std::abs(p[2] - b) <= 8;
}

TEST_F(QV2ModelRender, TheTracesBelongToTheFirstDrawAfterALoad) {
    const fs::path dir = cwd_.path() / "fig";
    writeFigure(dir, 4);
    viewerView();
    o_debug = o_debug_render = true;
    for (int load = 1; load <= 2; ++load) {
        ASSERT_NE(g_qv2Model.loadData((dir / "fig.mdl").c_str()), 0);
        ASSERT_EQ(g_qv2Model.loadAnim(&g_animLoader, (dir / "fig.anm").c_str()), 4);
        for (int f = 0; f < 3; ++f) frame();
        const std::string log = qvtest::readFile(cwd_.path() / "Error.txt");
        EXPECT_EQ(occurrences(log, "Starting animation mat setup\n"), load);
        EXPECT_EQ(occurrences(log, "Finished data computations...\n"), load);
        EXPECT_EQ(occurrences(log, "matricies: "), load * g_qv2Model.m_largeSet.m_pPrims[0].m_dataHeader.numIndex)
            << "one line per vertex of the first primitive";
    }
    o_debug = o_debug_render = false;
}

TEST_F(QV2ModelRender, AMissingTextureKeyIsReportedInTheFirstDrawOnly) {
    // The index holds set 7 only; the model asks for 1.
    const fs::path dir = cwd_.path() / "m";
    QV2ModelDesc desc = quadsModel({0});
    loadModel(dir, desc);
    writeBytes(cwd_.path() / "other/o.mdl", [] {
        QV2ModelDesc other = quadsModel({0});
        other.skeleton.texSetIDs = {7};
        other.texSection = qv2SampleTextureSection({{7, {0, 255, 0}}});
        return qv2ModelFileBytes(other);
    }());
    g_qv2TexIndex.BuildTexList((cwd_.path() / "other/").c_str());
    viewerView();
    o_debug = true;
    for (int f = 0; f < 4; ++f) frame();
    o_debug = false;
    EXPECT_EQ(occurrences(qvtest::readFile(cwd_.path() / "Error.txt"),
                      "qv2_tex_index::GetTex( 1 ) - ERROR: Texture [ 1 ] does not exist in texture list: Only one texture in list - 7\n"),
              1);
}

TEST_F(QV2ModelRender, TheAlphaTestIsOffOnlyForPrimitivesWhoseFirstFlagIsOne) {
    // Both quads carry a texture of alpha 0 that the alpha test discards.
    QV2ModelDesc desc = quadsModel({-7, 7});
    desc.largePrims[0].q1_vpdh = 1;
    desc.largePrims[1].q1_vpdh = 2;
    QV2TexBatch clear;
    clear.width = clear.height = 8;
    clear.compFormat = 5;
    clear.rgba.assign(8 * 8 * 4, 0);
    for (size_t i = 0; i < clear.rgba.size(); i += 4) clear.rgba[i] = 255;
    std::vector<QV2TexBatch> batches(2, clear);
    batches[0].texSetID = 1;
    batches[1].texSetID = 2;
    desc.texSection = qv2TexSectionBytes(batches);
    loadModel(cwd_.path() / "m", desc);
    viewerView();
    const std::vector<uint8_t> pixels = frame();
    const auto [leftX, leftY] = windowOf(-7, 0, -50);
    const auto [rightX, rightY] = windowOf(7, 0, -50);
    EXPECT_TRUE(isColour(at(pixels, leftX, leftY), 255, 0, 0)) << "flag 1: drawn, alpha test off";
    EXPECT_TRUE(isColour(at(pixels, rightX, rightY), 0, 0, 0)) << "flag 2: alpha-tested away";
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
}

TEST_F(QV2ModelRender, ASmallPrimitiveIsDrawnRightAfterTheLargeOneItNames) {
    // Two large quads over one another (red, then blue) and a green small quad over both: the
    // last drawn shows.
    QV2ModelDesc desc = quadsModel({0, 0});
    desc.skeleton.texSetIDs.push_back(3);
    desc.skeleton.texIDMapping.insert(desc.skeleton.texIDMapping.end(), {2, 0});
    for (int i = 0; i < 4; ++i) {
        QV2SmallVertexDesc v;
        v.position[0] = (i & 1) ? 3.0f : -3.0f;
        v.position[1] = (i & 2) ? 3.0f : -3.0f;
        desc.smallVerts.push_back(v);
        desc.smallIndices.push_back(static_cast<int16_t>(i));
    }
    QV2SmallPrimDesc small;
    small.texID = 2;
    small.numIndex = 4;
    desc.smallPrims = {small};
    desc.texSection = qv2SampleTextureSection({{1, {255, 0, 0}}, {2, {0, 0, 255}}, {3, {0, 255, 0}}});
    viewerView();
    struct Case {
        int32_t after;
        uint8_t r, g, b;
    };
    for (const Case& c : {Case{0, 0, 0, 255}, Case{1, 0, 255, 0}, Case{5, 0, 0, 255}}) {
        SCOPED_TRACE(c.after);
        desc.smallPrims[0].afterLarge = c.after;
        loadModel(cwd_.path() / std::string("m").append(std::to_string(c.after)), desc);
        const std::vector<uint8_t> pixels = frame();
        const auto [x, y] = windowOf(0, 0, -50);
        EXPECT_TRUE(isColour(at(pixels, x, y), c.r, c.g, c.b))
            << int(at(pixels, x, y)[0]) << " " << int(at(pixels, x, y)[1]) << " " << int(at(pixels, x, y)[2]);
    }
}

TEST_F(QV2ModelRender, TheSkeletonOverlayDrawsEachJointsLineThenItsAxes) {
    // Joint 1 hangs 20 units along x from joint 0: its white line runs over joint 0's red x axis,
    // so the line shows there only when it is drawn after joint 0's axes. The mesh lies far away.
    QV2ModelDesc desc = quadsModel({1000});
    desc.skeleton.joints.push_back(qv4Translation(20, 0, -50));
    desc.skeleton.parents.push_back(0);
    loadModel(cwd_.path() / "m", desc);
    viewerView();
    displayMatrices = 1;
    const std::vector<uint8_t> pixels = frame();
    displayMatrices = 0;
    const auto [x, y] = windowOf(4.5f, 0, -50);
    EXPECT_TRUE(isColour(at(pixels, x, y), 255, 255, 255))
        << int(at(pixels, x, y)[0]) << " " << int(at(pixels, x, y)[1]) << " " << int(at(pixels, x, y)[2]);
    const auto [farX, farY] = windowOf(15, 0, -50);
    EXPECT_TRUE(isColour(at(pixels, farX, farY), 255, 255, 255)) << "the line itself";
}

TEST_F(QV2ModelRender, TheTraceSwitchesOverALoadAnAnimationAndAFrame) {
    // A model with a small set, and a figure with its walk.
    QV2ModelDesc two = twoJointDesc();
    two.texSection = qv2SampleTextureSection({{4711, {0, 0, 255}}, {4712, {0, 255, 0}}});
    writeBytes(cwd_.path() / "two/two.mdl", qv2ModelFileBytes(two));
    writeFigure(cwd_.path() / "fig", 3);
    viewerView();
    o_debug = o_anim_debug = o_debug_render = true;
    for (const char* name : {"two/two", "fig/fig"}) {
        const fs::path model = cwd_.path() / (std::string(name) + ".mdl");
        g_qv2TexIndex.ReleaseAllTex();
        g_qv2TexIndex.BuildTexList((model.parent_path().string() + "/").c_str());
        ASSERT_NE(g_qv2Model.loadData(model.c_str()), 0) << name;
        const fs::path anim = fs::path(model).replace_extension(".anm");
        if (fs::exists(anim)) {
            ASSERT_EQ(g_qv2Model.loadAnim(&g_animLoader, anim.c_str()), 3);
        }
        frame();
        g_qv2Model.nextFrame();
        frame();
    }
    o_debug = o_anim_debug = o_debug_render = false;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const std::string log = qvtest::readFile(cwd_.path() / "Error.txt");
    for (const char* line : {"V E R T E X   O F F S E T   H E A D E R (size 48)", "V E R T E X   P R I M   L O N G (size 168)",
                             "V E R T E X   P R I M   S H O R T (size 144)", "h->seqData1", "matricies: ",
                             "qv2_tex_index::LoadTex( ", "QV_AnimSet::LoadAnimQV2(  ) - DEBUG: Loaded 3 sets for model",
                             "Starting animation mat setup", " 0. Final Animation Matrix", "Deleted extra maticies"})
        EXPECT_TRUE(contains(log, line)) << line;
    EXPECT_TRUE(contains(qvtest::readFile(cwd_.path() / "Data.txt"), "\tMat index: ")) << "the small set's render trace";
}

} // namespace
