// Creating render targets: the pbuffer with its own context sharing the caller's objects, or a
// plain texture; the cube reflection map and the test cube map built on them.
#include "Kestrun/Renderer/TexMgr.h"

#include <GL/glu.h>

#include <set>
#include <vector>

#include "Kestrun/Diagnostics/GLErrorCheck.h"
#include "Kestrun/Log/LogMessage.h"
#include "Kestrun/Renderer/PbufferChoice.h"
#include "Kestrun/Renderer/ReflectionAttr.h"
#include "Kestrun/Renderer/RenderTargetFlags.h"
#include "platform/WglConstants.h"
#include "platform/WglShareLists.h"
#include "platform/win32.h"
// The table's names last: they stand for its slots from here on.
#include "Kestrun/GLProc/glProcTable.h"

namespace {

std::set<ReflectionAttr*>& ownedReflectionAttrs() {
    static std::set<ReflectionAttr*> blocks;
    return blocks;
}

const char* yesNo(int value) { return value ? "Yes" : "NO"; }

// The attributes of the format reports, in their order in the lines.
const int kReportAttributes[] = {
    WGL_SUPPORT_OPENGL_ARB, WGL_DRAW_TO_PBUFFER_ARB, WGL_BIND_TO_TEXTURE_RGBA_ARB,
    WGL_PIXEL_TYPE_ARB,     WGL_ACCELERATION_ARB,    WGL_COLOR_BITS_ARB,
    WGL_ALPHA_BITS_ARB,     WGL_DEPTH_BITS_ARB,      WGL_STENCIL_BITS_ARB,
};
constexpr UINT kReportCount = sizeof kReportAttributes / sizeof kReportAttributes[0];

// Zeros stand for values a failed query did not give.
void queryReport(HDC dc, int format, int values[kReportCount]) {
    for (UINT i = 0; i < kReportCount; ++i) values[i] = 0;
    wglGetPixelFormatAttribivARB(dc, format, 0, kReportCount, kReportAttributes, values);
}

void reportCurrentFormat(HDC dc) {
    int v[kReportCount];
    queryReport(dc, GetPixelFormat(dc), v);
    logMessage(3,
               "Current Pixel Format::OpenGL: %s  PBuff: %s  Bind2Tex: %s  PixType: %d Accel: %s  Color Bits: %d  "
               "Alp: %d  Depth: %d  Stencil:  %d\n",
               yesNo(v[0]), yesNo(v[1]), yesNo(v[2]), v[3], yesNo(v[4]), v[5], v[6], v[7], v[8]);
}

void reportChosenFormat(HDC dc, int format) {
    int v[kReportCount];
    queryReport(dc, format, v);
    logMessage(3,
               "PBUFF Format::OpenGL: %s  PBuff: %s  Bind2Tex: %s  PixType: %x Accel: %s  ColorBits: %d  Alp: %d  "
               "Depth: %d  Stencil:  %d  Float: %s\n",
               yesNo(v[0]), yesNo(v[1]), yesNo(v[2]), v[3], yesNo(v[4]), v[5], v[6], v[7], v[8],
               v[3] == WGL_TYPE_RGBA_FLOAT_ATI ? "YES" : "No...");
}

// Frees what a failed pbuffer set-up made so far.
void releasePartialPbuffer(RenderTarget& target) {
    if (target.renderContext) wglDeleteContext(target.renderContext);
    if (target.pbuffer && target.pbufferDC) wglReleasePbufferDCARB(target.pbuffer, target.pbufferDC);
    if (target.pbuffer) wglDestroyPbufferARB(target.pbuffer);
}

// The pbuffer, its device context and its context sharing the objects of sharedWith; false, with
// nothing left behind, when one of them cannot be made.
bool createPbuffer(RenderTarget& target, HDC dc, HGLRC sharedWith, int32_t width, int32_t height, uint32_t flags) {
    const bool floating = flags & kRenderFloat;
    const int request[] = {
        WGL_DRAW_TO_PBUFFER_ARB, 1,
        WGL_SUPPORT_OPENGL_ARB, 1,
        WGL_ACCELERATION_ARB, WGL_FULL_ACCELERATION_ARB,
        WGL_COLOR_BITS_ARB, floating ? 128 : 32,
        WGL_RED_BITS_ARB, floating ? 32 : 8,
        WGL_GREEN_BITS_ARB, floating ? 32 : 8,
        WGL_BLUE_BITS_ARB, floating ? 32 : 8,
        WGL_ALPHA_BITS_ARB, floating ? 32 : 8,
        WGL_DEPTH_BITS_ARB, 24,
        WGL_STENCIL_BITS_ARB, floating ? 0 : 8,
        WGL_BIND_TO_TEXTURE_RGBA_ARB, 1,
        WGL_PIXEL_TYPE_ARB, floating ? WGL_TYPE_RGBA_FLOAT_ATI : WGL_TYPE_RGBA_ARB,
        0, 0,
    };
    const FLOAT noFloatAttributes[] = {0, 0};
    int format = 0;
    UINT formatCount = 0;
    if (!wglChoosePixelFormatARB(dc, request, noFloatAttributes, 1, &format, &formatCount)) {
        logMessage(1, "%s(%d)TexMgr::SetupRender - wglChoosePixelFormatARB() failed!!\n", "Renderer", 613);
        checkGLError(615, "Renderer", "TexMgr::SetupRender()");
        return false;
    }
    if (formatCount == 0) {
        logMessage(1, "%s(%d)TexMgr::SetupRender - No formats supported!!\n", "Renderer", 621);
        checkGLError(623, "Renderer", "TexMgr::SetupRender()");
        return false;
    }
    reportChosenFormat(dc, format);

    const int pbufferAttributes[] = {
        WGL_TEXTURE_FORMAT_ARB, WGL_TEXTURE_RGBA_ARB,
        WGL_TEXTURE_TARGET_ARB, (flags & kRenderCubeMap) ? WGL_TEXTURE_CUBE_MAP_ARB : WGL_TEXTURE_2D_ARB,
        0, 0,
    };
    target.pbuffer = wglCreatePbufferARB(dc, format, width, height, pbufferAttributes);
    checkGLError(645, "Renderer", "TexMgr::SetupRender() - after the CreatePbuffer");
    if (target.pbuffer) target.pbufferDC = wglGetPbufferDCARB(target.pbuffer);
    checkGLError(647, "Renderer", "TexMgr::SetupRender()");
    if (target.pbufferDC) target.renderContext = wglCreateContext(target.pbufferDC);
    if (!target.renderContext) {
        logMessage(1, "%s(%d)TexMgr::SetupRender - the pbuffer, its DC or its context could not be made!!\n",
                   "Renderer", 649);
        releasePartialPbuffer(target);
        return false;
    }
    wglQueryPbufferARB(target.pbuffer, WGL_PBUFFER_WIDTH_ARB, &target.width);
    wglQueryPbufferARB(target.pbuffer, WGL_PBUFFER_HEIGHT_ARB, &target.height);
    if (sharedWith) wglShareLists(sharedWith, target.renderContext);
    logMessage(1, "The values of the HDC and HGLRC are %d, %d\nThe dims are %d, %d\n The P-Buffer is %d\nThe type is %s",
               static_cast<int>(reinterpret_cast<intptr_t>(target.pbufferDC)),
               static_cast<int>(reinterpret_cast<intptr_t>(target.renderContext)), target.width, target.height,
               static_cast<int>(reinterpret_cast<intptr_t>(target.pbuffer)),
               (flags & kRenderCubeMap) ? "CUBE" : "2D");
    return true;
}

// Cube images are defined in the order -X, +X, -Y, +Y, -Z, +Z.
const GLenum kCubeDefinitionOrder[6] = {
    GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
    GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, GL_TEXTURE_CUBE_MAP_POSITIVE_Z,
};

} // namespace

ReflectionAttr* createReflectionAttr(const float eye[3], const float params[4]) {
    auto* attr = new ReflectionAttr{Vector3(eye[0], eye[1], eye[2]), {params[0], params[1], params[2], params[3]}};
    ownedReflectionAttrs().insert(attr);
    return attr;
}

void releaseReflectionAttr(ReflectionAttr* attr) {
    if (attr && ownedReflectionAttrs().erase(attr)) delete attr;
}

GLuint TexMgr::SetupRender(const char* name, int32_t width, int32_t height, uint32_t flags) {
    HDC dc = wglGetCurrentDC();
    HGLRC current = wglGetCurrentContext();
    RenderTarget target;
    target.name = name ? name : "";
    if (!dc) {
        logMessage(1, "%s(%d)TexMgr::SetupRender - wglGetCurrentDC() failed!!\n", "Renderer", 550);
        return 0;
    }
    reportCurrentFormat(dc);

    if (flags & kRenderPbuffer) {
        if (!createPbuffer(target, dc, current, width, height, flags)) return 0;
    } else {
        target.width = width;
        target.height = height;
    }

    target.flags = flags;
    const GLenum textureTarget = (flags & kRenderCubeMap) ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    glGenTextures(1, &target.texture);
    glBindTexture(textureTarget, target.texture);
    if (!(flags & kRenderPbuffer)) {
        // Storage only: the content stays undefined until something is copied in.
        if (flags & kRenderCubeMap) {
            for (GLenum face : kCubeDefinitionOrder)
                glTexImage2D(face, 0, 4, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, 4, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        }
    }
    const GLint filter = (flags & kRenderFloat) ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(textureTarget, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(textureTarget, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(textureTarget, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(textureTarget, GL_TEXTURE_MIN_FILTER, filter);

    renderTargets.push_back(target);
    logMessage(1, "The value of the textureID is %d\n", static_cast<int>(target.texture));
    return target.texture;
}

int TexMgr::CreateCubeReflectionMap(const char* name, const float params[4], const float eye[3], uint32_t flags) {
    uint32_t f = flags | kRenderCubeMap | kReflectionMarks;
    int32_t edge = 512;
    if (flags & kReflectionSize128) edge = 128;
    else if (flags & kReflectionSize512) edge = 512;
    else if (flags & kReflectionSize1024) edge = 1024;
    ReflectionAttr* attr = createReflectionAttr(eye, params);

    f = choosePbuffer(f);
    GLuint texture = SetupRender(name, edge, edge, f);
    int index = GetRenderTargetIndex(name);
    // A failed set-up finds no target, or an older one of the name, whose block gives way.
    if (index >= 0) {
        RenderTarget& target = renderTargets[static_cast<size_t>(index)];
        releaseReflectionAttr(target.attr);
        target.attr = attr;
    } else {
        releaseReflectionAttr(attr);
    }

    std::string text = " DIAG: The texID is " + std::to_string(texture) + ", and the texNum is " + std::to_string(index);
    if (TestLost(index) == 1) text += "\nERROR - CreateCubeReflectionMap::TestLost - PBuff lost in the Init Func";
    logMessage(1, "%s", text.c_str());
    return index;
}

GLuint TexMgr::CreateTestCubeMap(int32_t, int32_t edge, int32_t) {
    if (edge < 0) return 0;
    const size_t n = static_cast<size_t>(edge);
    std::vector<GLubyte> texels(n * n * 3);
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j) {
            GLubyte* texel = &texels[(i * n + j) * 3];
            texel[0] = static_cast<GLubyte>(i % 256);
            texel[1] = static_cast<GLubyte>((255 - ((i + j) >> 1)) % 256);
            texel[2] = static_cast<GLubyte>(j % 256);
        }
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glEnable(GL_TEXTURE_CUBE_MAP);
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
    glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glEnable(GL_TEXTURE_GEN_R);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (GLenum face : kCubeDefinitionOrder)
        glTexImage2D(face, 0, GL_RGB8, edge, edge, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    textures.push_back({"", texture, 0});
    return texture;
}

int TexMgr::GetEnvironmentMap() {
    logMessage(1, "This Function TexMgr::GetEnvironmentMap Needs to be Written\n");
    return 0;
}

int TexMgr::GetReflectionMap() {
    logMessage(1, "This Function TexMgr::GetReflectionMap Needs to be Written\n");
    return 0;
}

int TexMgr::SetReflectionMap(int32_t, int32_t) {
    logMessage(1, "This Function TexMgr::SetReflectionMap Needs to be Written\n");
    return 0;
}
