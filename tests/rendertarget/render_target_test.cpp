// Render targets of the texture manager under Xvfb: drawing into a pbuffer, binding it as a
// texture, cube faces, plain targets, the test cube map and the mended misuse paths.
#include <gtest/gtest.h>

#include <GL/glu.h>

#include <array>
#include <string>

#include "Kestrun/Renderer/ReflectionAttr.h"
#include "Kestrun/Renderer/RenderTargetFlags.h"
#include "Kestrun/Renderer/TexMgr.h"
#include "platform/WglConstants.h"
#include "platform/win32.h"
#include "tests/platform/TestWindow.h"
#include "tests/support/LogText.h"
#include "tests/support/TempDir.h"
// The table's names last: they stand for its slots from here on.
#include "Kestrun/GLProc/glProcTable.h"

namespace {

using Rgba = std::array<int, 4>;

Rgba readPixel(int x, int y) {
    unsigned char px[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return {px[0], px[1], px[2], px[3]};
}

Rgba texel(GLenum target, int size, int x, int y) {
    std::vector<unsigned char> pixels(static_cast<size_t>(size) * size * 4);
    glGetTexImage(target, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    const unsigned char* p = &pixels[(static_cast<size_t>(y) * size + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void loadIdentities() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// The lower-left half of the viewport, below the diagonal, in green.
void drawGreenTriangle() {
    glColor3f(0, 1, 0);
    glBegin(GL_TRIANGLES);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(-1, 1);
    glEnd();
}

void drawTexturedQuad() {
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
}

class RenderTargets : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.makeGlCurrent());
        glViewport(0, 0, 64, 64);
    }
    std::string errorLog() const { return qvtest::errorLog(cwd.path()); }

    qvtest::ScopedTempCwd cwd;
    qvtest::TestWindow window{64, 64};
    TexMgr mgr;
};

} // namespace

TEST_F(RenderTargets, PbufferPictureBindsAsATextureAndDrawsInTheWindow) {
    const GLuint texture = mgr.SetupRender("scene", 32, 32, kRenderPbuffer | kRenderTexture2D);
    ASSERT_NE(texture, 0u);
    const int index = mgr.GetRenderTargetIndex("scene");
    ASSERT_EQ(index, 0);
    EXPECT_EQ(mgr.renderTargets[0].width, 32);
    EXPECT_NE(mgr.renderTargets[0].pbuffer, nullptr);
    EXPECT_EQ(mgr.TestLost(index), 0);
    const std::string report = qvtest::readFile(cwd.path() / "Test.txt");
    EXPECT_NE(report.find("Current Pixel Format::OpenGL: Yes  PBuff: "), std::string::npos) << report;
    EXPECT_NE(report.find("PBUFF Format::OpenGL: Yes  PBuff: Yes  Bind2Tex: Yes  PixType: 202b Accel: Yes  "
                          "ColorBits: 32  Alp: 8  Depth: 24  Stencil:  8  Float: No...\n"),
              std::string::npos)
        << report;

    const HGLRC outer = wglGetCurrentContext();
    mgr.TexRender(index);
    EXPECT_EQ(wglGetCurrentContext(), mgr.renderTargets[0].renderContext);
    glViewport(0, 0, 32, 32);
    loadIdentities();
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    drawGreenTriangle();
    glFinish();
    mgr.TexRender(-1);
    EXPECT_EQ(wglGetCurrentContext(), outer);

    // A textured quad over the window shows the pbuffer's picture.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(mgr.BindRenderTextureAt(index, 0), index);
    EXPECT_TRUE(mgr.RebindRenderTexture(index));
    loadIdentities();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    drawTexturedQuad();
    glFinish();
    glDisable(GL_TEXTURE_2D);
    EXPECT_EQ(readPixel(8, 8), (Rgba{0, 255, 0, 255}));    // inside the triangle
    EXPECT_EQ(readPixel(56, 56), (Rgba{255, 0, 0, 255}));  // the cleared colour
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderTargets, PbufferContextSharesTheOuterContextsTextures) {
    GLuint outerTexture = 0;
    glGenTextures(1, &outerTexture);
    glBindTexture(GL_TEXTURE_2D, outerTexture);
    const unsigned char yellow[4] = {255, 255, 0, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, yellow);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);

    const int index = mgr.GetRenderTargetIndex("none");
    EXPECT_EQ(index, -1);
    ASSERT_NE(mgr.SetupRender("shared", 16, 16, kRenderPbuffer | kRenderTexture2D), 0u);
    mgr.TexRender(0);
    glViewport(0, 0, 16, 16);
    loadIdentities();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, outerTexture);
    drawTexturedQuad();
    glDisable(GL_TEXTURE_2D);
    EXPECT_EQ(readPixel(8, 8), (Rgba{255, 255, 0, 255}));
    mgr.TexRender(-1);
    glDeleteTextures(1, &outerTexture);
}

TEST_F(RenderTargets, CubeReflectionMapRendersSixFaces) {
    const float params[4] = {1, 2, 3, 4};
    const float eye[3] = {0, 0, 0};
    const int index = mgr.CreateCubeReflectionMap("cube", params, eye, kReflectionSize128);
    ASSERT_EQ(index, 0);
    const RenderTarget& target = mgr.renderTargets[0];
    EXPECT_EQ(target.width, 128);
    EXPECT_EQ(target.flags & (kRenderCubeMap | kRenderPbuffer | kReflectionMarks),
              kRenderCubeMap | kRenderPbuffer | kReflectionMarks);
    ASSERT_NE(target.attr, nullptr);
    EXPECT_NE(errorLog().find("EXTENSION: WGL_ARB_render_texture is supported!!"), std::string::npos);
    EXPECT_NE(errorLog().find(" DIAG: The texID is "), std::string::npos);

    const Rgba colours[6] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                             {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};
    for (int face = 0; face < 6; ++face) {
        mgr.RenderCubeFace(index, face);
        glViewport(0, 0, 128, 128);
        glClearColor(colours[face][0] / 255.0f, colours[face][1] / 255.0f, colours[face][2] / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // Each face looks down its own axis: a point one unit along it lands in the middle.
        GLdouble model[16], proj[16], x, y, z;
        GLint viewport[4] = {0, 0, 128, 128};
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        const double axis[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        gluProject(axis[face][0] * 5, axis[face][1] * 5, axis[face][2] * 5, model, proj, viewport, &x, &y, &z);
        EXPECT_NEAR(x, 64, 1e-3) << face;
        EXPECT_NEAR(y, 64, 1e-3) << face;
    }
    glFinish();
    mgr.TexRender(-1);

    EXPECT_EQ(mgr.BindRenderTextureAt(index, 0), index);
    ASSERT_TRUE(mgr.RebindRenderTexture(index));
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(texel(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 128, 64, 64), colours[face]) << face;
    glDisable(GL_TEXTURE_CUBE_MAP);
}

TEST_F(RenderTargets, CubeReflectionMapSizeFollowsTheFirstSizeFlag) {
    const float params[4] = {};
    const float eye[3] = {};
    struct Case {
        uint32_t flags;
        int size;
    } cases[] = {{kReflectionSize128 | kReflectionSize512, 128},
                 {kReflectionSize512 | kReflectionSize1024, 512},
                 {kReflectionSize1024, 1024},
                 {0, 512}};
    for (const Case& c : cases) {
        const int index = mgr.CreateCubeReflectionMap("sized", params, eye, c.flags);
        ASSERT_GE(index, 0);
        EXPECT_EQ(mgr.renderTargets[static_cast<size_t>(index)].width, c.size) << std::hex << c.flags;
        EXPECT_EQ(mgr.DeleteRenderTargetAt(index), 1);
    }
    EXPECT_TRUE(mgr.renderTargets.empty());
}

TEST_F(RenderTargets, PlainTargetHasItsStorageButNoPbufferToSwitchInto) {
    const GLuint texture = mgr.SetupRender("plain", 24, 40, kRenderTexture2D);
    ASSERT_NE(texture, 0u);
    GLint width = 0, height = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    EXPECT_EQ(width, 24);
    EXPECT_EQ(height, 40);
    EXPECT_EQ(mgr.renderTargets[0].pbuffer, nullptr);

    const HGLRC outer = wglGetCurrentContext();
    mgr.TexRender(0);
    EXPECT_EQ(wglGetCurrentContext(), outer);
    EXPECT_NE(errorLog().find("WARNING: Render Tex[0] does not have a PBUFFER, HDC, or HGLRC"), std::string::npos);
    EXPECT_EQ(mgr.DeleteTexture("plain"), 1);
    EXPECT_FALSE(glIsTexture(texture));
}

TEST_F(RenderTargets, IndexOutsideTheListIsReportedOrRefused) {
    mgr.TexRender(-1);
    EXPECT_NE(errorLog().find("'Renderer'(423): Render target '-1' out of range - current max is -1.\n\tDoing nothing.\n"),
              std::string::npos);
    ASSERT_NE(mgr.SetupRender("a", 8, 8, kRenderTexture2D), 0u);
    ASSERT_NE(mgr.SetupRender("a", 8, 8, kRenderTexture2D), 0u);
    EXPECT_EQ(mgr.renderTargets.size(), 2u);
    EXPECT_EQ(mgr.GetRenderTargetIndex("a"), 0);
    for (int index : {-1, 2}) {
        EXPECT_EQ(mgr.TestLost(index), -1);
        EXPECT_EQ(mgr.BindRenderTextureAt(index, 0), -1);
        EXPECT_EQ(mgr.RebindRenderTexture(index), 0);
        EXPECT_EQ(mgr.DeleteRenderTargetAt(index), 0);
        mgr.InitRenderTargetState(index);
        mgr.RenderCubeFace(index, 0);
    }
    EXPECT_EQ(mgr.BindRenderTexture("missing", 0), -1);
    EXPECT_EQ(mgr.renderTargets.size(), 2u);
}

TEST_F(RenderTargets, CubeFaceOutsideTheSixOrWithoutEyeDoesNothing) {
    const float params[4] = {};
    const float eye[3] = {};
    const int cube = mgr.CreateCubeReflectionMap("cube", params, eye, kReflectionSize128);
    ASSERT_EQ(cube, 0);
    ASSERT_NE(mgr.SetupRender("bare", 16, 16, kRenderPbuffer | kRenderCubeMap), 0u);
    const HGLRC outer = wglGetCurrentContext();
    for (auto [index, face] : {std::pair{cube, 6}, std::pair{cube, -1}, std::pair{1, 0}}) {
        mgr.RenderCubeFace(index, face);
        EXPECT_EQ(wglGetCurrentContext(), outer) << index << " " << face;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderTargets, FailedReflectionMapLeavesNoTargetAndFreesItsBlock) {
    const float params[4] = {};
    const float eye[3] = {};
    // No pbuffer format offers floating-point pixels.
    EXPECT_EQ(mgr.CreateCubeReflectionMap("float", params, eye, kRenderFloat), -1);
    EXPECT_TRUE(mgr.renderTargets.empty());
    EXPECT_NE(errorLog().find("Renderer(621)TexMgr::SetupRender - No formats supported!!"), std::string::npos);
    EXPECT_NE(errorLog().find(" DIAG: The texID is 0, and the texNum is -1"), std::string::npos);

    // Failing under the name of an older map, the new block replaces the older one's.
    ASSERT_EQ(mgr.CreateCubeReflectionMap("twice", params, eye, kReflectionSize128), 0);
    const float elsewhere[3] = {5, 6, 7};
    EXPECT_EQ(mgr.CreateCubeReflectionMap("twice", params, elsewhere, kReflectionSize128 | kRenderFloat), 0);
    ASSERT_EQ(mgr.renderTargets.size(), 1u);
    EXPECT_EQ(mgr.renderTargets[0].attr->eye.z, 7.0f);
}

TEST_F(RenderTargets, InitStateLeavesTheOuterContextCurrent) {
    ASSERT_NE(mgr.SetupRender("state", 16, 16, kRenderPbuffer | kRenderTexture2D), 0u);
    const HGLRC outer = wglGetCurrentContext();
    mgr.InitRenderTargetState(0);
    EXPECT_EQ(wglGetCurrentContext(), outer);
    mgr.TexRender(0);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLint cull = 0, viewport[4] = {};
    glGetIntegerv(GL_CULL_FACE_MODE, &cull);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(cull, GL_BACK);
    EXPECT_EQ(viewport[2], 16);
    mgr.TexRender(-1);
}

TEST_F(RenderTargets, TestCubeMapFacesCarryTheGradient) {
    const GLuint texture = mgr.CreateTestCubeMap(7, 256, 9);
    ASSERT_NE(texture, 0u);
    ASSERT_EQ(mgr.textures.size(), 1u);
    EXPECT_EQ(mgr.textures[0].name, "");
    EXPECT_EQ(mgr.textures[0].id, texture);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_R));
    std::vector<unsigned char> face(256 * 256 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int f = 0; f < 6; ++f) {
        glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGB, GL_UNSIGNED_BYTE, face.data());
        for (int j = 0; j < 256; j += 51) {
            EXPECT_EQ(face[j * 3 + 0], 0) << f;
            EXPECT_EQ(face[j * 3 + 1], 255 - (j >> 1)) << f;
            EXPECT_EQ(face[j * 3 + 2], j) << f;
        }
        EXPECT_EQ(face[(10 * 256 + 4) * 3], 10) << "row 10 has red 10";
    }
    // An edge whose rows are not a multiple of four bytes is read without overrun.
    EXPECT_NE(mgr.CreateTestCubeMap(0, 5, 0), 0u);
    EXPECT_EQ(mgr.CreateTestCubeMap(0, -3, 0), 0u);
    glDisable(GL_TEXTURE_CUBE_MAP);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
}

TEST_F(RenderTargets, DeletingATargetReleasesItsPbuffer) {
    ASSERT_NE(mgr.SetupRender("gone", 16, 16, kRenderPbuffer | kRenderTexture2D), 0u);
    const HPBUFFERARB pbuffer = mgr.renderTargets[0].pbuffer;
    const GLuint texture = mgr.renderTargets[0].texture;
    int width = 0;
    ASSERT_TRUE(wglQueryPbufferARB(pbuffer, WGL_PBUFFER_WIDTH_ARB, &width));
    EXPECT_EQ(mgr.DeleteTexture("gone"), 1);
    EXPECT_FALSE(wglQueryPbufferARB(pbuffer, WGL_PBUFFER_WIDTH_ARB, &width));
    EXPECT_FALSE(glIsTexture(texture));
}

TEST_F(RenderTargets, UnwrittenServicesSayTheyNeedWriting) {
    EXPECT_EQ(mgr.GetEnvironmentMap(), 0);
    EXPECT_EQ(mgr.GetReflectionMap(), 0);
    EXPECT_EQ(mgr.SetReflectionMap(1, 2), 0);
    const std::string log = errorLog();
    for (const char* name : {"GetEnvironmentMap", "GetReflectionMap", "SetReflectionMap"})
        EXPECT_NE(log.find(std::string("This Function TexMgr::") + name + " Needs to be Written\n"), std::string::npos);
}
