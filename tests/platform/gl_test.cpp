#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glx.h>

#include <cstring>

#include "platform/win32.h"
#include "tests/platform/TestWindow.h"

using qvtest::TestWindow;

namespace {

GLint glInteger(GLenum name) {
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

} // namespace

TEST(PixelFormat, DescribeReportsWhatTheContextHas) {
    struct Case {
        BYTE depth, stencil;
    };
    for (Case c : {Case{24, 8}, Case{16, 0}, Case{32, 8}}) {
        SCOPED_TRACE(testing::Message() << int(c.depth) << "/" << int(c.stencil));
        TestWindow window;
        PIXELFORMATDESCRIPTOR wanted = qvtest::windowFormatRequest(c.depth, c.stencil);
        int format = ChoosePixelFormat(window.dc(), &wanted);
        ASSERT_GT(format, 0);
        ASSERT_TRUE(SetPixelFormat(window.dc(), format, &wanted));
        EXPECT_EQ(GetPixelFormat(window.dc()), format);

        PIXELFORMATDESCRIPTOR got{};
        ASSERT_GT(DescribePixelFormat(window.dc(), GetPixelFormat(window.dc()), sizeof(got), &got), 0);
        EXPECT_TRUE(got.dwFlags & PFD_DOUBLEBUFFER);
        EXPECT_TRUE(got.dwFlags & PFD_SUPPORT_OPENGL);
        EXPECT_EQ(got.iPixelType, PFD_TYPE_RGBA);

        HGLRC context = wglCreateContext(window.dc());
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(wglMakeCurrent(window.dc(), context));
        EXPECT_EQ(got.cDepthBits, glInteger(GL_DEPTH_BITS));
        EXPECT_EQ(got.cStencilBits, glInteger(GL_STENCIL_BITS));
        EXPECT_EQ(got.cRedBits, glInteger(GL_RED_BITS));
        if (c.depth <= 24) {
            EXPECT_GE(got.cDepthBits, c.depth);
        }
        EXPECT_GE(got.cStencilBits, c.stencil);
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(context);
    }
}

TEST(PixelFormat, FormatIsSetOnceAndDescribeRejectsUnknownFormats) {
    TestWindow window;
    PIXELFORMATDESCRIPTOR wanted = qvtest::windowFormatRequest(24, 8);
    int format = ChoosePixelFormat(window.dc(), &wanted);
    ASSERT_TRUE(SetPixelFormat(window.dc(), format, &wanted));
    int count = DescribePixelFormat(window.dc(), 0, 0, nullptr);
    ASSERT_GT(count, 0);
    int other = format == 1 ? 2 : 1;
    if (count > 1) {
        EXPECT_FALSE(SetPixelFormat(window.dc(), other, &wanted));
    }
    EXPECT_TRUE(SetPixelFormat(window.dc(), format, &wanted));
    PIXELFORMATDESCRIPTOR got{};
    EXPECT_EQ(DescribePixelFormat(window.dc(), count + 1, sizeof(got), &got), 0);
    EXPECT_EQ(DescribePixelFormat(window.dc(), 0, sizeof(got), &got), 0);
}

TEST(Contexts, MakeCurrentTracksContextAndDeviceContext) {
    TestWindow window;
    EXPECT_EQ(wglCreateContext(window.dc()), nullptr) << "no pixel format yet";
    ASSERT_TRUE(window.makeGlCurrent());
    HGLRC current = wglGetCurrentContext();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(wglGetCurrentDC(), window.dc());
    EXPECT_NE(glXGetCurrentContext(), nullptr);

    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    glReadPixels(5, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_TRUE(SwapBuffers(window.dc()));

    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_EQ(wglGetCurrentDC(), nullptr);
    EXPECT_EQ(glXGetCurrentContext(), nullptr);
}

TEST(ProcAddress, OffersOnlyWhatTheContextHas) {
    EXPECT_EQ(wglGetProcAddress("glActiveTextureARB"), nullptr) << "no current context";
    TestWindow window;
    ASSERT_TRUE(window.makeGlCurrent());
    struct Case {
        const char* name;
        bool offered;
    };
    const Case cases[] = {
        {"glActiveTextureARB", true},         // ARB multitexture
        {"glClientActiveTextureARB", true},
        {"glCompressedTexImage2DARB", true},  // ARB texture compression
        {"glActiveTexture", true},            // core 1.3
        {"glTbufferMask3DFX", false},         // 3DFX tbuffer, not in this driver
        {"glNoSuchEntryPoint", false},
        {"wglCreatePbufferARB", true},        // WGL names come from the layer alone:
        {"wglSwapIntervalEXT", false},        // offered only where it has them
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PROC proc = wglGetProcAddress(c.name);
        EXPECT_EQ(proc != nullptr, c.offered);
    }
    EXPECT_EQ(wglGetProcAddress(nullptr), nullptr);
}

TEST(ProcAddress, ResolvedEntryWorksOnTheContext) {
    TestWindow window;
    ASSERT_TRUE(window.makeGlCurrent());
    using ActiveTexture = void (*)(GLenum);
    auto activeTexture = reinterpret_cast<ActiveTexture>(wglGetProcAddress("glActiveTextureARB"));
    ASSERT_NE(activeTexture, nullptr);
    activeTexture(GL_TEXTURE1);
    EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
    activeTexture(GL_TEXTURE0);
}

TEST(Font, BitmapListsDrawTextAndAdvance) {
    TestWindow window(256, 64);
    ASSERT_TRUE(window.makeGlCurrent());
    HFONT font = CreateFont(-20, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_TT_PRECIS,
                            CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, FF_DONTCARE | DEFAULT_PITCH, "Arial");
    ASSERT_NE(font, nullptr);
    HGDIOBJ previous = SelectObject(window.dc(), font);
    GLuint base = glGenLists(128);
    ASSERT_TRUE(wglUseFontBitmapsA(window.dc(), 0, 128, base));
    SelectObject(window.dc(), previous);
    EXPECT_TRUE(DeleteObject(font));

    glViewport(0, 0, 256, 64);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 256, 0, 64, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
    glRasterPos2i(10, 20);
    glListBase(base);
    glCallLists(3, GL_UNSIGNED_BYTE, "FPS");

    GLfloat raster[4] = {};
    glGetFloatv(GL_CURRENT_RASTER_POSITION, raster);
    EXPECT_GT(raster[0], 10 + 3 * 8) << "each character advances the raster position";
    EXPECT_EQ(raster[1], 20);

    std::vector<unsigned char> pixels(256 * 64 * 4);
    glReadPixels(0, 0, 256, 64, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int lit = 0, minX = 256, maxX = -1, maxY = -1;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
            if (pixels[(y * 256 + x) * 4] > 128) {
                ++lit;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                maxY = std::max(maxY, y);
            }
    EXPECT_GT(lit, 50);
    EXPECT_GE(minX, 10);
    EXPECT_LE(maxX, static_cast<int>(raster[0]));
    EXPECT_GT(maxY, 20 + 8) << "capitals rise above the baseline";
    EXPECT_LE(maxY, 20 + 20);
    glDeleteLists(base, 128);
}

TEST(Font, UnknownHandlesAreRejected) {
    TestWindow window;
    int notAFont = 0;
    EXPECT_EQ(SelectObject(window.dc(), &notAFont), nullptr);
    EXPECT_FALSE(DeleteObject(&notAFont));
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH))) << "stock objects stay";
    EXPECT_NE(GetStockObject(BLACK_BRUSH), nullptr);
}

TEST(PixelFormat, WindowShownBeforeItsFormatIsSetStillDraws) {
    // The X window may have to be made again for the format's visual; it must stay shown.
    for (BYTE depth : {BYTE(16), BYTE(24)}) {
        TestWindow window(64, 64);
        window.show();
        ASSERT_TRUE(window.makeGlCurrent(depth, 0));
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        unsigned char pixel[4] = {};
        glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(pixel[0], 255);
        MSG message{};
        ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(message.message, WM_PAINT);
        EXPECT_EQ(message.hwnd, window.hwnd());
    }
}
