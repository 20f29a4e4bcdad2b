// The shadow map: texture matrices against GLM, program parameters, map sizes, the light's aspect,
// and depth passes through the pbuffer and through the frame buffer.
#include <gtest/gtest.h>

#include <string>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "Kestrun/RShadow/ShadowMap.h"
#include "Kestrun/Renderer/TexMgr.h"
#include "Kestrun/ShaderObj/ShaderObj.h"
#include "Kestrun/Host/HostGlobals.h"
#include "platform/win32.h"
#include "tests/platform/TestWindow.h"
#include "tests/shader/ArbProgramFixture.h"
#include "tests/support/LogText.h"
#include "tests/support/TempDir.h"
// The table's names last: they stand for its slots from here on.
#include "Kestrun/GLProc/glProcTable.h"

namespace {

const char* kGreenFragment = "!!ARBfp1.0\nMOV result.color, { 0, 1, 0, 1 };\nEND\n";

glm::mat4 bias(float sShift, float tShift) {
    glm::mat4 b = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f + sShift, 0.5f + tShift, 0.5f));
    return glm::scale(b, glm::vec3(0.5f));
}

void expectGlOrder(const Matrix4& actual, const glm::mat4& expected, const char* what) {
    const float* e = glm::value_ptr(expected);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], e[i], 1e-4f * (1.0f + std::fabs(e[i]))) << what << " element " << i;
}

class ShadowMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.makeGlCurrent());
        light = {0, Vector3(3, 4, 5), Vector3(-1, -1, -2), 60.0f, 1.0f};
    }
    void TearDown() override {
        while (!g_texMgr.renderTargets.empty()) g_texMgr.DeleteRenderTargetAt(0);
        d_dispmode = 2;
    }
    std::string errorLog() const { return qvtest::errorLog(cwd.path()); }

    // The depth-pass programs: positions through the light's matrices, every fragment green.
    void loadDepthPrograms(ShadowMap& map) {
        qvtest::writeFile("depth.vp", qvtest::kPassVertexProgram);
        qvtest::writeFile("depth.fp", kGreenFragment);
        vertexProgram = ShaderObj("depth.vp", GL_VERTEX_PROGRAM_ARB);
        fragmentProgram = ShaderObj("depth.fp", GL_FRAGMENT_PROGRAM_ARB);
        vertexProgram.Disable();
        fragmentProgram.Disable();
        map.depthVertexProgram = vertexProgram.id;
        map.depthFragmentProgram = fragmentProgram.id;
    }

    // A quad in front of the light, filling its view.
    void drawCaster() {
        const glm::vec3 eye(3, 4, 5);
        const glm::vec3 ahead = eye + 10.0f * glm::normalize(glm::vec3(-1, -1, -2));
        const glm::vec3 side = glm::normalize(glm::cross(ahead - eye, glm::vec3(0, 1, 0)));
        const glm::vec3 up = glm::cross(side, ahead - eye);
        glBegin(GL_QUADS);
        for (auto [s, u] : {std::pair{-1, -1}, std::pair{1, -1}, std::pair{1, 1}, std::pair{-1, 1}}) {
            glm::vec3 p = ahead + 100.0f * (float(s) * side + float(u) * glm::normalize(up));
            glVertex3f(p.x, p.y, p.z);
        }
        glEnd();
    }

    qvtest::ScopedTempCwd cwd;
    qvtest::TestWindow window{128, 128};
    LightAttr light{};
    ShaderObj vertexProgram;
    ShaderObj fragmentProgram;
};

} // namespace

TEST_F(ShadowMapTest, TextureMatricesAreBiasTimesProjectionTimesView) {
    ShadowMap map;
    map.init("shadow", 0x0008, &light);
    ASSERT_EQ(map.mapSize, 256);
    map.computeTexMatrices();

    const glm::vec3 eye(3, 4, 5);
    const glm::mat4 view = glm::lookAt(eye, eye + glm::normalize(glm::vec3(-1, -1, -2)), glm::vec3(0, 1, 0));
    const glm::mat4 projection = glm::perspective(glm::radians(60.0f), 1.0f, 1.0f, 1000.0f);
    expectGlOrder(map.lightView, view, "lightView");
    const float texel = 1.0f / 256.0f;
    EXPECT_EQ(texel, 0.00390625f);
    expectGlOrder(map.texMatrix, bias(0, 0) * projection * view, "texMatrix");
    expectGlOrder(map.texMatrixS, bias(texel, 0) * projection * view, "texMatrixS");
    expectGlOrder(map.texMatrixT, bias(0, texel) * projection * view, "texMatrixT");

    // A point on the light's axis lands in the middle of the map.
    const glm::vec4 onAxis = glm::make_mat4(map.texMatrix.m) * glm::vec4(eye + glm::vec3(-1, -1, -2), 1.0f);
    EXPECT_NEAR(onAxis.x / onAxis.w, 0.5f, 1e-5f);
    EXPECT_NEAR(onAxis.y / onAxis.w, 0.5f, 1e-5f);
}

TEST_F(ShadowMapTest, ProgramParametersCarryTheMatrixRows) {
    ShadowMap map;
    map.init("shadow", 0, &light);
    map.computeTexMatrices();
    qvtest::writeFile("params.vp", qvtest::kPassVertexProgram);
    ShaderObj program("params.vp", GL_VERTEX_PROGRAM_ARB);
    map.paramMatrix.m[12] = 7.0f;  // translation x of the OpenGL matrix: row 0, column 3
    map.setTexMatrixParams(4, GL_VERTEX_PROGRAM_ARB);
    map.setMatrixParams(20, GL_VERTEX_PROGRAM_ARB);

    const Matrix4* matrices[3] = {&map.texMatrix, &map.texMatrixS, &map.texMatrixT};
    for (int k = 0; k < 3; ++k) {
        for (int r = 0; r < 4; ++r) {
            float row[4];
            glGetProgramLocalParameterfvARB(GL_VERTEX_PROGRAM_ARB, 4 + 4 * k + r, row);
            for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(row[c], matrices[k]->m[4 * c + r]) << k << r << c;
        }
    }
    float row0[4];
    glGetProgramLocalParameterfvARB(GL_VERTEX_PROGRAM_ARB, 20, row0);
    EXPECT_EQ(row0[0], 1.0f);
    EXPECT_EQ(row0[3], 7.0f);
    program.Disable();
    glDeleteProgramsARB(1, &program.id);
}

TEST_F(ShadowMapTest, SizeFlagsAndTheRenderTextureBit) {
    struct Case {
        uint32_t flags;
        int size;
    } cases[] = {{0, 512}, {0x0004, 128}, {0x0008, 256}, {0x000C, 128}, {0x0080, 512}, {0x4000, 512}};
    for (const Case& c : cases) {
        ShadowMap map;
        map.init("sized", c.flags, &light);
        EXPECT_EQ(map.mapSize, c.size) << std::hex << c.flags;
        ASSERT_GE(map.targetIndex, 0);
        const RenderTarget& target = g_texMgr.renderTargets[static_cast<size_t>(map.targetIndex)];
        EXPECT_EQ(target.width, c.size);
        // The layer offers render-to-texture: the pbuffer path, whatever the caller asked.
        EXPECT_TRUE(map.flags & 0x8000);
        EXPECT_EQ(target.flags, map.flags | 0x80000000u);
        EXPECT_EQ(target.attr, nullptr);
        g_texMgr.DeleteRenderTargetAt(map.targetIndex);
    }
}

TEST_F(ShadowMapTest, AspectIsFittedToTheSquareTarget) {
    ShadowMap square;
    square.init("square", 0x0004, &light);
    EXPECT_EQ(errorLog().find("WARNING: Aspect ratio"), std::string::npos);
    EXPECT_NE(errorLog().find("        : New Aspect ratio is set at 1.000000"), std::string::npos);

    LightAttr wide = light;
    wide.aspect = 1.333f;
    ShadowMap fitted;
    fitted.init("wide", 0x0004, &wide);
    EXPECT_EQ(wide.aspect, 1.0f);
    EXPECT_NE(errorLog().find(" WARNING: Aspect ratio was set at 1.333000, the Pbuffer created has a ratio of 1.000000"),
              std::string::npos);
}

TEST_F(ShadowMapTest, LightAlreadySetWinsAndNoLightAtAllQuitsWithMinusOne) {
    LightAttr other = light;
    other.viewAngle = 90.0f;
    ShadowMap map;
    map.setLight(&light);
    map.init("first", 0x0004, &other);
    EXPECT_EQ(map.light, &light);

    ShadowMap empty;
    empty.flags = 0x1234;
    const size_t targets = g_texMgr.renderTargets.size();
    empty.init("nolight", 0, nullptr);
    EXPECT_EQ(empty.flags, 0x1234u);
    EXPECT_EQ(g_texMgr.renderTargets.size(), targets);
    EXPECT_NE(errorLog().find("ERROR: ShadowMap::init() - Light Attribute Ptr invalid!!\n\texiting..."), std::string::npos);
    MSG quit{};
    qvtest::TestWindow::pumpUntilPaint(&quit);
    EXPECT_EQ(quit.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(static_cast<int>(quit.wParam), -1);
}

TEST_F(ShadowMapTest, DepthPassThroughThePbufferReachesTheShadowTexture) {
    ShadowMap map;
    map.init("pass", 0x0004, &light);
    loadDepthPrograms(map);
    const HGLRC outer = wglGetCurrentContext();
    map.render();
    EXPECT_NE(wglGetCurrentContext(), outer);
    drawCaster();
    map.finishRender();
    EXPECT_EQ(wglGetCurrentContext(), outer);
    map.unbindPrograms();

    map.loadShadowMapTex(0, GL_TEXTURE_2D);
    unsigned char texels[128 * 128 * 4];
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    const unsigned char* middle = &texels[(64 * 128 + 64) * 4];
    EXPECT_EQ(middle[0], 0);
    EXPECT_EQ(middle[1], 255);
    map.unloadShadowMapTex(0, GL_TEXTURE_2D);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), map.shadowTexture);
    EXPECT_EQ(errorLog().find("WE WERE NOT ABLE"), std::string::npos);
    glDeleteProgramsARB(1, &vertexProgram.id);
    glDeleteProgramsARB(1, &fragmentProgram.id);
}

TEST_F(ShadowMapTest, FrameBufferPassCopiesTheCornerAndRestoresTheScreenViewport) {
    ShadowMap map;
    map.init("copy", 0x0004, &light);
    loadDepthPrograms(map);
    map.flags &= ~0x8000u;  // as without render-to-texture
    glViewport(0, 0, 128, 128);
    for (uint8_t mode : {uint8_t{2}, uint8_t{9}}) {
        d_dispmode = mode;
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        map.render();
        drawCaster();
        map.finishRender();
        map.unbindPrograms();
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        if (mode == 2) {
            EXPECT_EQ(viewport[2], 1024);
            EXPECT_EQ(viewport[3], 768);
        } else {
            // A display mode without a table row leaves the viewport as the pass set it.
            EXPECT_EQ(viewport[2], 128);
            EXPECT_NE(errorLog().find("display mode 9 has no screen size"), std::string::npos);
        }
    }
    glBindTexture(GL_TEXTURE_2D, map.shadowTexture);
    unsigned char texels[128 * 128 * 4];
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    EXPECT_EQ(texels[(10 * 128 + 10) * 4 + 1], 255);
    glDeleteProgramsARB(1, &vertexProgram.id);
    glDeleteProgramsARB(1, &fragmentProgram.id);
}

TEST_F(ShadowMapTest, MissingRenderTargetIsReportedAndNeverIndexed) {
    ShadowMap map;
    // No pbuffer format has floating-point pixels, so no render target is made.
    map.init("float", 0x0800, &light);
    EXPECT_EQ(map.targetIndex, -1);
    EXPECT_NE(errorLog().find("ShadowMap::CheckLost - The texNum is invalid.  No Pbuffer has been created"),
              std::string::npos);
    map.render();
    map.finishRender();
    map.loadShadowMapTex(0, GL_TEXTURE_2D);
    map.unloadShadowMapTex(0, GL_TEXTURE_2D);
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
