// The actor's bind-pose draw and the animated draw on a GL context: where the skinned strip lands,
// the alternative primitives' alpha test and the skeleton display.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "Kestrun/Host/HostGlobals.h"
#include "Kestrun/Renderer/TexMgr.h"
#include "QV_initial_loader/QV3_Actor/QV3Actor.h"
#include "QV_initial_loader/QV3_Actor/QV3ActorEarlyReader.h"
#include "QV_initial_loader/QV3_Textures/TextureBatch.h"
#include "QV_initial_loader/QV_Model_Anim/QVAnimLoader.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "tests/qv3_actor/ActorTestArchive.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/GlTestContext.h"
#include "tools/writers/QV3ActorFigureWriter.h"

using namespace qv3actortest;

namespace {

constexpr int kSize = 128;

class ActorDraw : public testing::Test {
protected:
    // The driver draws on this thread, and leaves nothing on threads of its own at exit.
    static void SetUpTestSuite() {
        setenv("LP_NUM_THREADS", "0", 1);
        context_ = std::make_unique<qvtest::GlTestContext>(kSize, kSize);
    }
    static void TearDownTestSuite() {
        context_.reset();
    }

    void SetUp() override {
        ASSERT_TRUE(context_->ok());
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        displayMatrices = 0;
    }
    void TearDown() override {
        if (texture_) glDeleteTextures(1, &texture_);
        texture_ = 0;
        while (!g_texMgr.textures.empty()) g_texMgr.DeleteTexture(g_texMgr.textures.back().name.c_str());
        o_dumpmeshdata = false;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // The red byte of the first pixel of a GL texture.
    static int redOf(GLuint texture) {
        uint8_t rgba[4 * 65535] = {};
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return rgba[0];
    }

    // One quad of half size 0.2 around the origin on palette slot 0, in a texture of one colour.
    model_primitive quad(uint8_t alpha) {
        if (!texture_) glGenTextures(1, &texture_);
        const uint8_t pixel[16] = {255, 0, 0, alpha, 255, 0, 0, alpha, 255, 0, 0, alpha, 255, 0, 0, alpha};
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        model_primitive p;
        p.header.numSeq1 = 1;
        p.seqData1 = {0};
        p.vertSize = 48;
        const float corners[4][2] = {{-0.2f, -0.2f}, {-0.2f, 0.2f}, {0.2f, -0.2f}, {0.2f, 0.2f}};
        for (const auto& c : corners) {
            qv3_model_vertex v{};
            v.position[0] = c[0];
            v.position[1] = c[1];
            v.weights[0] = 1.0f;
            v.uv[0] = 0.5f;
            v.uv[1] = 0.5f;
            p.verts48.push_back(v);
        }
        p.indices = {0, 1, 2, 3};
        p.indicesInRange = true;
        p.texture = texture_;
        return p;
    }

    void actorWith(const model_primitive& p, int32_t mainPrimitives, float shiftX) {
        actor_.release();
        actor_.primitives = {p};
        actor_.numPrimitives = 1;
        actor_.dataHeader.numVertexArrays = mainPrimitives;
        actor_.dataHeader.numMatSet1 = 1;
        Matrix4 bind;
        bind.m[3] = shiftX;
        actor_.matSet1 = {bind};
        actor_.matSeq1 = {0xFF};
    }

    // Red at window coordinates (x, y) from -1 to 1.
    bool redAt(float x, float y) {
        uint8_t rgba[4] = {};
        glReadPixels(static_cast<int>((x + 1) * kSize / 2), static_cast<int>((y + 1) * kSize / 2), 1, 1, GL_RGBA,
                     GL_UNSIGNED_BYTE, rgba);
        return rgba[0] > 200 && rgba[1] < 50 && rgba[2] < 50;
    }

    static std::unique_ptr<qvtest::GlTestContext> context_;
    GLuint texture_ = 0;
    QV3_Actor actor_;
};

std::unique_ptr<qvtest::GlTestContext> ActorDraw::context_;

// One joint and a primitive of four vertices per texture pair named.
QV3ActorModel texturedModel(const std::vector<std::array<int32_t, 2>>& pairs, const std::vector<int16_t>& texNums,
                            const std::vector<QV3TexImage>& textures) {
    QV3ActorModel m;
    m.set1 = {qv3Identity()};
    m.parents = {0xFF};
    m.texSeq = pairs;
    m.textures = textures;
    for (int16_t texNum : texNums) {
        QV3ActorPrimitive p;
        p.seqData1 = {0};
        p.texNum = texNum;
        p.vertices.resize(4);
        p.indices = {0, 1, 2, 3};
        m.primitives.push_back(p);
    }
    return m;
}

QV3TexImage red(uint8_t r) { return qv3UniformTexture32(2, 2, 0, 0, r, 255); }

int tgaFiles() {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(".")) n += entry.path().extension() == ".tga";
    return n;
}

} // namespace

TEST_F(ActorDraw, BindPoseIsShiftedByThePaletteMatrix) {
    actorWith(quad(255), 1, 0.5f);
    actor_.draw(-1);
    EXPECT_TRUE(redAt(0.5f, 0.0f));
    EXPECT_FALSE(redAt(0.0f, 0.0f));
}

TEST_F(ActorDraw, AnimatedDrawFollowsTheEvaluatedJoint) {
    actorWith(quad(255), 1, -0.5f);
    QV_Anim_Loader holder;
    holder.m_pcActor = &actor_;
    QV_AnimSet frame;
    frame.m_lNumSet1 = 1;
    Matrix4 lift;
    lift.m[7] = 0.4f;  // the frame moves the root up
    frame.m_pcSet1Mat = {lift};
    frame.m_pcJointPose = {JointPose{quatIdentity, Vector3(0, 0.4f, 0)}};
    holder.m_pcFrames = {frame};
    holder.m_lNumFrames = 1;
    holder.m_bLoaded = 1;
    animTestMode = 4;
    holder.setFrame(0);
    holder.render(-1);
    EXPECT_TRUE(redAt(-0.5f, 0.4f));
    EXPECT_FALSE(redAt(-0.5f, -0.3f));
}

TEST_F(ActorDraw, AlternativePrimitivesDropLowAlpha) {
    struct Case { uint8_t alpha; int32_t mainPrimitives; bool drawn; };
    const Case cases[] = {{128, 0, false}, {166, 0, true}, {128, 1, true}};
    for (const Case& c : cases) {
        glClear(GL_COLOR_BUFFER_BIT);
        actorWith(quad(c.alpha), c.mainPrimitives, 0.0f);
        actor_.draw(-1);
        EXPECT_EQ(redAt(0.0f, 0.0f), c.drawn) << int(c.alpha) << " " << c.mainPrimitives;
        EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    }
}

TEST_F(ActorDraw, SkeletonDisplayDrawsNoTriangles) {
    actorWith(quad(255), 1, 0.0f);
    QV_Anim_Loader holder;
    holder.m_pcActor = &actor_;
    QV_AnimSet frame;
    frame.m_lNumSet1 = 1;
    frame.m_pcSet1Mat = {Matrix4()};
    frame.m_pcJointPose = {JointPose{quatIdentity, Vector3(0, 0, 0)}};
    holder.m_pcFrames = {frame};
    holder.m_lNumFrames = 1;
    holder.m_bLoaded = 1;
    holder.setFrame(0);
    displayMatrices = 1;
    holder.render(-1);
    displayMatrices = 0;
    EXPECT_FALSE(redAt(-0.1f, -0.1f));  // inside the quad, off the axes
    // The axes were drawn: something lies on the x axis.
    uint8_t rgba[4] = {};
    glReadPixels(kSize / 2 + 20, kSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    EXPECT_GT(rgba[0] + rgba[1] + rgba[2], 0);
}

// A pair's texIndex: its low 16 bits with their sign, modulo the model's texture count; -1 the
// batch's last texture; an index past the batch remapped through the pairs with all 32 bits.
// Textures are shared by name, also by a later load of the same model.
TEST_F(ActorDraw, TextureChoiceAndSharing) {
    qvtest::ScopedTempCwd cwd;
    QV3ActorModel model = texturedModel({{0x00050002, 7}, {0x0001FFFE, 0}, {0x0000FFFF, 0}, {4, 0}, {0x00010005, 0}},
                                        {0, 1, 2, 3, 0}, {red(10), red(20), red(30)});
    model.numTex = 5;
    model.totalModelTex = 8;
    Archive arc(oneModel(model));
    o_dumpmeshdata = true;
    ASSERT_EQ(actor_.loadModelFrom(arc.in, "x.arc", 0, ActorTextures::Upload), 1);
    const std::string m = std::to_string(actor_.modelOffset);
    struct Expected {
        std::string name;
        int red;
    };
    const Expected expected[] = {{m + "_2", 30}, {m + "_-2", 10}, {m + "_-1", 30}, {m + "_4", 20}, {m + "_2", 30}};
    std::vector<GLuint> first;
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const model_primitive& prim = actor_.primitives[i];
        ASSERT_NE(prim.texture, 0u);
        EXPECT_EQ(g_texMgr.GetTextureName(prim.texture), expected[i].name);
        EXPECT_EQ(redOf(prim.texture), expected[i].red);
        first.push_back(prim.texture);
    }
    EXPECT_EQ(actor_.primitives[0].texModify, 7);
    EXPECT_EQ(actor_.primitives[4].texture, actor_.primitives[0].texture);
    EXPECT_EQ(g_texMgr.textures.size(), 4u);
    const std::string log = errorLog();
    EXPECT_EQ(occurrences(log, "SceneMap::loadTex - NOTE: There is a -1 texture index.  Assuming it is last texture"), 1);
    EXPECT_NE(log.find("QV3_Actor::loadTex - WARNING: TexIndex is out of range of batch Header(4 of 3) but is within range "
                       "of model texture count (4 of 8)\n\tSetting value to 1"),
              std::string::npos);
    // Each decoded texture was dumped through saveTexture.
    EXPECT_EQ(occurrences(log, "saveTexture:\n"), 4);
    EXPECT_EQ(occurrences(log, "TexData: W:2 H:2  bytes:16  pixelDepth:32  components:4"), 4);
    EXPECT_EQ(tgaFiles(), 4);
    EXPECT_TRUE(std::filesystem::exists(m + "_-2.tga"));

    ASSERT_EQ(actor_.loadModelFrom(arc.in, "x.arc", 0, ActorTextures::Upload), 1);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(actor_.primitives[i].texture, first[i]);
    EXPECT_EQ(occurrences(errorLog(), "saveTexture:\n"), 4);
    EXPECT_EQ(tgaFiles(), 4);
}

// A texture the driver refuses is dropped with a line, and one still pending from before the
// upload is reported as every check reports one, not taken for the upload's.
TEST_F(ActorDraw, RefusedUploadIsSeen) {
    qvtest::ScopedTempCwd cwd;
    QV3TexImage tooWide = qv3UniformTexture32(65535, 1, 0, 0, 40, 255);
    QV3ActorModel model = texturedModel({{0, 0}, {1, 0}}, {0, 1}, {tooWide, red(50)});
    model.numTex = 2;
    Archive arc(oneModel(model));
    glEnable(0x1234);  // an error of someone else's, pending
    ASSERT_EQ(actor_.loadModelFrom(arc.in, "x.arc", 0, ActorTextures::Upload), 1);
    const std::string m = std::to_string(actor_.modelOffset);
    const std::string log = errorLog();
    EXPECT_EQ(actor_.primitives[0].texture, 0u);
    EXPECT_NE(log.find("SceneMap::loadTex:ERROR: The 65535 x 1 texture was not uploaded (GL error 0x0501)"), std::string::npos) << log;
    EXPECT_NE(log.find("QV3_Actor::loadModelPrimitive - ERROR: Couldn't load texture " + m + "_0"), std::string::npos);
    EXPECT_EQ(occurrences(log, "'QV3_Loader'(2155) openGL ERROR::Before actor texture upload  :"), 1) << log;
    ASSERT_NE(actor_.primitives[1].texture, 0u) << log;
    EXPECT_EQ(redOf(actor_.primitives[1].texture), 50);
    ASSERT_EQ(g_texMgr.textures.size(), 1u);
    EXPECT_EQ(g_texMgr.textures[0].name, m + "_1");
}

TEST_F(ActorDraw, MeshFileHoldsTheSkinnedStrip) {
    qvtest::ScopedTempCwd cwd;
    actorWith(quad(255), 1, 0.5f);
    actor_.modelOffset = 4096;
    actor_.fileName = "C:\\data\\chr.arc";
    o_dumpmeshdata = true;
    actor_.draw(-1);
    const std::string texture = std::to_string(static_cast<int>(texture_) - 1);
    char column[16];
    std::snprintf(column, sizeof column, "%2d", static_cast<int>(texture_) - 1);
    EXPECT_EQ(qvtest::readFile("qv3_model_chr.arc_4096_0.txt"),
              "num_verts 4\nnum_index 2\nvert_size 48\n" + texture + " NAME NOT FOUND\n"
              "  0: ( 0.3000\t-0.2000\t0.0000\t1.0000 )\t( 0.5000\t0.5000 )\n"
              "  1: ( 0.3000\t0.2000\t0.0000\t1.0000 )\t( 0.5000\t0.5000 )\n"
              "  2: ( 0.7000\t-0.2000\t0.0000\t1.0000 )\t( 0.5000\t0.5000 )\n"
              "  3: ( 0.7000\t0.2000\t0.0000\t1.0000 )\t( 0.5000\t0.5000 )\n"
              "  0: (    0    1    2 ) " + column + "  0\n"
              "  1: (    1    2    3 ) " + column + "  0\n");
}

TEST_F(ActorDraw, MeshFileCutShortIsReportedOnce) {
    qvtest::ScopedTempCwd cwd;
    actorWith(quad(255), 1, 0.5f);
    actor_.modelOffset = 4096;
    actor_.fileName = "C:\\data\\chr.arc";
    o_dumpmeshdata = true;
    {
        qvtest::ScopedFileSizeLimit limit(200);
        ASSERT_TRUE(limit.ok());
        actor_.draw(-1);
    }
    EXPECT_EQ(qvtest::occurrences(errorLog(), "QV3_Actor::draw - ERROR: Unable to write 'qv3_model_chr.arc_4096_0.txt' - File too large"),
              1u)
        << errorLog();
    EXPECT_EQ(qvtest::readFile("qv3_model_chr.arc_4096_0.txt").size(), 200u);
}

// The traces of a load, its animation and a frame of each draw, with the trace switches on.
TEST_F(ActorDraw, TracedLoadAndFrame) {
    qvtest::ScopedTempCwd cwd;
    QV3ArcWriter writer;
    writer.addItem(qv3ActorItemBytes(qv3FigureModel(7)), kModelSize);
    writer.addItem(qv3FigureAnimItem(7, 3, 0.5f));
    ASSERT_TRUE(writer.writeSparse("chr.arc"));
    o_debug = true;
    o_anim_debug = true;
    ASSERT_EQ(actor_.loadModel("chr.arc", 0), 1);
    QV_Anim_Loader holder;
    holder.m_pcActor = &actor_;
    EXPECT_EQ(holder.LoadAnim(nullptr, -1, 0), 3);
    holder.setFrame(1);
    holder.render(-1);
    actor_.draw(-1);
    o_debug = false;
    o_anim_debug = false;
    const std::string errors = errorLog();
    for (const char* text : {"QV3_Actor::loadModel - Loading Alt Primitive 5", "TEXTURE LOAD PORTION",
                             "QV_AnimSet::LoadAnim(  ) ---------------[ S T A R T ]------------"}) {
        EXPECT_NE(errors.find(text), std::string::npos) << text;
    }
    EXPECT_NE(testLog().find("QV_Anim_Loader::LoadAnim( ) - Read 13 matricies for 3 anim frame."), std::string::npos);
    EXPECT_EQ(errors.find("openGL ERROR"), std::string::npos);
}

// The early reader's model: vertices with a bone byte set are placed by the second header
// matrix, the others by the first; the dumps hold its indices and vertices.
TEST_F(ActorDraw, EarlyReaderDrawsAndDumps) {
    qvtest::ScopedTempCwd cwd;
    QV3EarlyModel model;
    model.still = qv3Translation(-0.5f, 0, 0);
    model.moved = qv3Translation(0.5f, 0, 0);
    const float corners[4][2] = {{-0.2f, -0.2f}, {-0.2f, 0.2f}, {0.2f, -0.2f}, {0.2f, 0.2f}};
    for (int side = 0; side < 2; ++side) {
        for (const auto& c : corners) {
            QV3ActorVertex v;
            v.position[0] = c[0];
            v.position[1] = c[1] + 0.5f * static_cast<float>(side);
            v.bones[3] = static_cast<uint8_t>(side);
            v.uv[0] = v.uv[1] = 0.5f;
            model.vertices.push_back(v);
        }
    }
    // Two quads joined by a degenerate pair.
    model.indices = {0, 1, 2, 3, 3, 4, 4, 5, 6, 7};
    model.rgba = {255, 0, 0, 255};
    ASSERT_TRUE(writeFileBytes("early.mdl", qv3EarlyModelFileBytes(model)));
    {
        QV3_Loader reader;
        ASSERT_EQ(reader.LoadModel("early.mdl", 1), 0);
        EXPECT_EQ(reader.texWidth, 1);
        ASSERT_EQ(reader.vertices.size(), 8u);
        reader.render();
        EXPECT_TRUE(redAt(-0.5f, 0.0f));
        EXPECT_TRUE(redAt(0.5f, 0.5f));
        EXPECT_FALSE(redAt(0.5f, 0.0f));
        EXPECT_FALSE(redAt(-0.5f, 0.5f));
        reader.dumpToFiles();
    }
    EXPECT_EQ(qvtest::readFile("wpnIndexAscii.mdl").substr(0, 18), "0:  0\n1:  1\n2:  2\n");
    EXPECT_EQ(qvtest::readFile("wpnIndexBinary.mdl").size(), 20u);
    EXPECT_EQ(qvtest::readFile("wpnVertexBinary.mdl").size(), 8u * 48);
    const std::string ascii = qvtest::readFile("wpnVertexAscii.mdl");
    EXPECT_EQ(ascii.substr(0, ascii.find('\n')),
              "0: ( -0.200000\t-0.200000\t0.000000\t) ( 1.000000\t0.000000\t0.000000\t) [ 0 0 0 0 ] "
              "(0.000000\t0.000000\t0.000000\t) ( 0.500000\t0.500000 )");
    EXPECT_NE(testLog().find("Done..."), std::string::npos);
}

// Each edition-3 upload gives its texture the parameters every edition's does: linear filters
// without mipmaps (a new texture's own minifying filter takes mipmaps) and the texture's colour
// replacing the fragment's (set to modulate before each upload here).
TEST_F(ActorDraw, EveryUploadGivesItsTextureTheSharedParameters) {
    qvtest::ScopedTempCwd cwd;
    QV3EarlyModel early;
    early.vertices.resize(4);
    early.indices = {0, 1, 2, 3};
    ASSERT_TRUE(writeFileBytes("early.mdl", qv3EarlyModelFileBytes(early)));
    QV3_Loader reader;
    qv3_tex_sub_header sub{};
    sub.width = sub.height = 2;
    std::vector<uint8_t> bgra(16, 200);
    GLuint uploaded = 0;
    struct Case {
        const char* upload;
        std::function<GLuint()> texture;
    } cases[] = {
        {"the early reader's model texture",
         [&] { return reader.LoadModel("early.mdl", 1) == 0 ? reader.texNames[0] : 0u; }},
        {"a batch texture of a scene or an actor", [&] { return uploaded = uploadTexture(bgra.data(), sub, {}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.upload);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        const GLuint texture = c.texture();
        ASSERT_NE(texture, 0u) << errorLog();
        glBindTexture(GL_TEXTURE_2D, texture);
        GLint minFilter = 0, magFilter = 0, wrapS = 0, wrapT = 0, env = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
        EXPECT_EQ(minFilter, GL_LINEAR);
        EXPECT_EQ(magFilter, GL_LINEAR);
        EXPECT_EQ(wrapS, GL_REPEAT);
        EXPECT_EQ(wrapT, GL_REPEAT);
        EXPECT_EQ(env, GL_REPLACE);
    }
    if (uploaded) glDeleteTextures(1, &uploaded);
}
