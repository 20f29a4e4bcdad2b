// A render target with real pbuffer objects leaves the texture manager together with them.
#include <gtest/gtest.h>

#include "Kestrun/GLProc/glProcTable.h"
#include "Kestrun/Renderer/TexMgr.h"
#include "platform/WglConstants.h"
#include "tests/platform/TestWindow.h"
#include "tests/support/TempDir.h"

namespace {

RenderTarget pbufferTarget(HDC windowDC, const char* name) {
    const int formatRequest[] = {WGL_DRAW_TO_PBUFFER_ARB, 1, WGL_SUPPORT_OPENGL_ARB, 1,
                                 WGL_BIND_TO_TEXTURE_RGBA_ARB, 1, 0, 0};
    int format = 0;
    UINT count = 0;
    RenderTarget target;
    target.name = name;
    if (!wglChoosePixelFormatARB(windowDC, formatRequest, nullptr, 1, &format, &count) || count != 1)
        return target;
    const int attributes[] = {WGL_TEXTURE_FORMAT_ARB, WGL_TEXTURE_RGBA_ARB, WGL_TEXTURE_TARGET_ARB,
                              WGL_TEXTURE_2D_ARB, 0, 0};
    target.pbuffer = wglCreatePbufferARB(windowDC, format, 32, 32, attributes);
    target.pbufferDC = wglGetPbufferDCARB(target.pbuffer);
    target.renderContext = wglCreateContext(target.pbufferDC);
    target.width = target.height = 32;
    glGenTextures(1, &target.texture);
    glBindTexture(GL_TEXTURE_2D, target.texture);
    target.flags = 0x8000 | kTexFlag2D;
    return target;
}

bool pbufferAlive(HPBUFFERARB pbuffer) {
    int width = 0;
    return wglQueryPbufferARB(pbuffer, WGL_PBUFFER_WIDTH_ARB, &width) && width == 32;
}

} // namespace

TEST(RenderTargetRelease, DeleteAndReleaseAllDestroyThePbufferAndTheTexture) {
    qvtest::ScopedTempCwd cwd;
    qvtest::TestWindow window;
    ASSERT_TRUE(window.makeGlCurrent());
    TexMgr mgr;
    mgr.renderTargets.push_back(pbufferTarget(window.dc(), "shadow"));
    mgr.renderTargets.push_back(pbufferTarget(window.dc(), "cube"));
    const RenderTarget first = mgr.renderTargets[0], second = mgr.renderTargets[1];
    ASSERT_NE(first.renderContext, nullptr);
    ASSERT_NE(second.renderContext, nullptr);
    ASSERT_TRUE(pbufferAlive(first.pbuffer));

    EXPECT_EQ(mgr.DeleteTexture("shadow"), 1);
    EXPECT_FALSE(pbufferAlive(first.pbuffer));
    EXPECT_FALSE(glIsTexture(first.texture));
    ASSERT_EQ(mgr.renderTargets.size(), 1u);
    EXPECT_TRUE(pbufferAlive(second.pbuffer));

    mgr.ReleaseAll();
    EXPECT_FALSE(pbufferAlive(second.pbuffer));
    EXPECT_FALSE(glIsTexture(second.texture));
    EXPECT_TRUE(mgr.renderTargets.empty());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_FALSE(std::filesystem::exists("Error.txt"));  // every entry point was there
}
