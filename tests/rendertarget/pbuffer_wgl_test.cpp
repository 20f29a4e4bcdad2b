// The pbuffer functions of the platform layer, reached through the entry-point table as the
// engine reaches them: formats by attribute, creation and queries, face selection, stale handles.
#include <gtest/gtest.h>

#include <string>

#include "platform/WglConstants.h"
#include "platform/win32.h"
#include "tests/platform/TestWindow.h"
// The table's names last: they stand for its slots from here on.
#include "Kestrun/GLProc/glProcTable.h"

namespace {

class PbufferWgl : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(window.makeGlCurrent()); }

    int choose(const int* attributes, UINT* count, BOOL* result) {
        int format = -7;
        *result = wglChoosePixelFormatARB(window.dc(), attributes, nullptr, 1, &format, count);
        return format;
    }

    HPBUFFERARB create(int width, int height, int target) {
        const int request[] = {WGL_DRAW_TO_PBUFFER_ARB, 1, WGL_COLOR_BITS_ARB, 32, WGL_ALPHA_BITS_ARB, 8, 0, 0};
        UINT count = 0;
        BOOL ok = FALSE;
        int format = choose(request, &count, &ok);
        if (!ok || count != 1) return nullptr;
        const int attributes[] = {WGL_TEXTURE_FORMAT_ARB, WGL_TEXTURE_RGBA_ARB, WGL_TEXTURE_TARGET_ARB, target, 0, 0};
        return wglCreatePbufferARB(window.dc(), format, width, height, attributes);
    }

    qvtest::TestWindow window{64, 64};
};

} // namespace

TEST_F(PbufferWgl, ExtensionStringNamesWhatTheLayerImplements) {
    EXPECT_NE(wglGetProcAddress("wglCreatePbufferARB"), nullptr);
    EXPECT_NE(wglGetProcAddress("wglBindTexImageARB"), nullptr);
    const std::string extensions = wglGetExtensionsStringARB(window.dc());
    for (const char* name : {"WGL_ARB_extensions_string", "WGL_ARB_pixel_format", "WGL_ARB_pbuffer",
                             "WGL_ARB_render_texture"})
        EXPECT_NE(extensions.find(name), std::string::npos) << name;
    EXPECT_EQ(extensions.find("WGL_ATI_pixel_format_float"), std::string::npos);
}

TEST_F(PbufferWgl, FormatRequests) {
    struct Case {
        const char* what;
        std::vector<int> attributes;
        BOOL result;
        UINT count;
    } cases[] = {
        {"eight-bit RGBA pbuffer with depth and stencil",
         {WGL_DRAW_TO_PBUFFER_ARB, 1, WGL_SUPPORT_OPENGL_ARB, 1, WGL_ACCELERATION_ARB, WGL_FULL_ACCELERATION_ARB,
          WGL_COLOR_BITS_ARB, 32, WGL_RED_BITS_ARB, 8, WGL_ALPHA_BITS_ARB, 8, WGL_DEPTH_BITS_ARB, 24,
          WGL_STENCIL_BITS_ARB, 8, WGL_BIND_TO_TEXTURE_RGBA_ARB, 1, WGL_PIXEL_TYPE_ARB, WGL_TYPE_RGBA_ARB, 0, 0},
         TRUE, 1},
        {"floating-point pixels: no format",
         {WGL_DRAW_TO_PBUFFER_ARB, 1, WGL_COLOR_BITS_ARB, 128, WGL_PIXEL_TYPE_ARB, WGL_TYPE_RGBA_FLOAT_ATI, 0, 0},
         TRUE, 0},
        {"more colour bits than any format: no format", {WGL_COLOR_BITS_ARB, 256, 0, 0}, TRUE, 0},
        {"unknown attribute fails the call", {0x7777, 1, 0, 0}, FALSE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UINT count = 99;
        BOOL result = FALSE;
        int format = choose(c.attributes.data(), &count, &result);
        EXPECT_EQ(result, c.result);
        if (!c.result) continue;
        EXPECT_EQ(count, c.count);
        if (c.count == 0) continue;
        const int asked[] = {WGL_DRAW_TO_PBUFFER_ARB, WGL_COLOR_BITS_ARB, WGL_DEPTH_BITS_ARB, WGL_STENCIL_BITS_ARB,
                             WGL_DOUBLE_BUFFER_ARB};
        int values[5] = {};
        ASSERT_TRUE(wglGetPixelFormatAttribivARB(window.dc(), format, 0, 5, asked, values));
        EXPECT_EQ(values[0], 1);
        EXPECT_GE(values[1], 32);
        EXPECT_GE(values[2], 24);
        EXPECT_GE(values[3], 8);
        EXPECT_EQ(values[4], 0) << "a pbuffer format holds its picture in one buffer";
    }
}

TEST_F(PbufferWgl, AttributeQueryOfAnUnknownAttributeOrFormatWritesNothing) {
    const int asked[] = {WGL_COLOR_BITS_ARB, 0};
    int values[2] = {-5, -5};
    EXPECT_FALSE(wglGetPixelFormatAttribivARB(window.dc(), GetPixelFormat(window.dc()), 0, 2, asked, values));
    EXPECT_FALSE(wglGetPixelFormatAttribivARB(window.dc(), 100000, 0, 1, asked, values));
    EXPECT_EQ(values[0], -5);
    EXPECT_TRUE(wglGetPixelFormatAttribivARB(window.dc(), GetPixelFormat(window.dc()), 0, 1, asked, values));
    EXPECT_GE(values[0], 24);
}

TEST_F(PbufferWgl, PbufferReportsItsSizeTakesSixFacesOnlyAsACubeAndForgetsItsHandle) {
    HPBUFFERARB flat = create(40, 24, WGL_TEXTURE_2D_ARB);
    ASSERT_NE(flat, nullptr);
    int value = 0;
    ASSERT_TRUE(wglQueryPbufferARB(flat, WGL_PBUFFER_WIDTH_ARB, &value));
    EXPECT_EQ(value, 40);
    ASSERT_TRUE(wglQueryPbufferARB(flat, WGL_PBUFFER_HEIGHT_ARB, &value));
    EXPECT_EQ(value, 24);
    ASSERT_TRUE(wglQueryPbufferARB(flat, WGL_PBUFFER_LOST_ARB, &value));
    EXPECT_EQ(value, 0);
    const int face2[] = {WGL_CUBE_MAP_FACE_ARB, WGL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB + 2, 0, 0};
    EXPECT_FALSE(wglSetPbufferAttribARB(flat, face2));

    HPBUFFERARB cube = create(16, 16, WGL_TEXTURE_CUBE_MAP_ARB);
    ASSERT_NE(cube, nullptr);
    EXPECT_TRUE(wglSetPbufferAttribARB(cube, face2));
    const int face6[] = {WGL_CUBE_MAP_FACE_ARB, WGL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB + 6, 0, 0};
    EXPECT_FALSE(wglSetPbufferAttribARB(cube, face6));
    ASSERT_TRUE(wglQueryPbufferARB(cube, WGL_CUBE_MAP_FACE_ARB, &value));
    EXPECT_EQ(value, WGL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB + 2);
    EXPECT_EQ(create(16, 8, WGL_TEXTURE_CUBE_MAP_ARB), nullptr) << "cube faces are square";

    HDC dc = wglGetPbufferDCARB(flat);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(wglReleasePbufferDCARB(flat, dc), 1);
    EXPECT_EQ(wglReleasePbufferDCARB(flat, window.dc()), 0);
    EXPECT_TRUE(wglDestroyPbufferARB(flat));
    EXPECT_TRUE(wglDestroyPbufferARB(cube));
    // Destroyed handles are refused, not followed.
    EXPECT_FALSE(wglDestroyPbufferARB(flat));
    EXPECT_FALSE(wglQueryPbufferARB(cube, WGL_PBUFFER_WIDTH_ARB, &value));
    EXPECT_EQ(wglGetPbufferDCARB(flat), nullptr);
    EXPECT_FALSE(wglBindTexImageARB(cube, WGL_FRONT_LEFT_ARB));
    EXPECT_FALSE(wglQueryPbufferARB(nullptr, WGL_PBUFFER_WIDTH_ARB, &value));
}

TEST_F(PbufferWgl, DestroyingTheCurrentPbufferLeavesNoCurrentDeviceContext) {
    HPBUFFERARB pbuffer = create(8, 8, WGL_TEXTURE_2D_ARB);
    ASSERT_NE(pbuffer, nullptr);
    HDC dc = wglGetPbufferDCARB(pbuffer);
    HGLRC context = wglCreateContext(dc);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    EXPECT_EQ(wglGetCurrentDC(), dc);
    EXPECT_TRUE(wglDestroyPbufferARB(pbuffer));
    EXPECT_EQ(wglGetCurrentDC(), nullptr);
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    wglDeleteContext(context);
}
