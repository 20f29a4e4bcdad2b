// Binding a pbuffer as a texture by copying its colour buffer, and the extension string.
#include <GL/gl.h>
#include <GL/glx.h>

#include "platform/WglPbuffer.h"
#include "platform/detail/PbufferHandle.h"
#include "platform/detail/XConnection.h"

namespace {

GLenum readBufferOf(int buffer) {
    switch (buffer) {
    case WGL_FRONT_LEFT_ARB: return GL_FRONT_LEFT;
    case WGL_FRONT_RIGHT_ARB: return GL_FRONT_RIGHT;
    case WGL_BACK_LEFT_ARB: return GL_BACK_LEFT;
    case WGL_BACK_RIGHT_ARB: return GL_BACK_RIGHT;
    default: return GL_NONE;
    }
}

// Copies each face's colour buffer into the texture bound in the current context, reading
// through that context with the face as its read drawable.
bool copyIntoBoundTexture(const HPBUFFERARB__& pbuffer, GLenum readBuffer) {
    Display* display = qvplatform::xDisplay();
    GLXContext context = glXGetCurrentContext();
    if (!display || !context) return false;
    GLXDrawable draw = glXGetCurrentDrawable();
    GLXDrawable read = glXGetCurrentReadDrawable();
    GLint previousReadBuffer = GL_BACK;
    glGetIntegerv(GL_READ_BUFFER, &previousReadBuffer);

    bool cube = pbuffer.textureTarget == WGL_TEXTURE_CUBE_MAP_ARB;
    GLenum internalFormat = pbuffer.textureFormat == WGL_TEXTURE_RGB_ARB ? GL_RGB8 : GL_RGBA8;
    bool copied = true;
    for (int i = 0; i < pbuffer.faceCount && copied; ++i) {
        qvplatform::beginXErrorTrap();
        bool switched = glXMakeContextCurrent(display, draw, pbuffer.faces[i], context);
        switched = qvplatform::endXErrorTrap() && switched;
        if (!switched) {
            copied = false;
            break;
        }
        glReadBuffer(readBuffer);
        GLenum target = cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(i) : GL_TEXTURE_2D;
        glCopyTexImage2D(target, 0, internalFormat, 0, 0, pbuffer.width, pbuffer.height, 0);
    }
    glXMakeContextCurrent(display, draw, read, context);
    glReadBuffer(static_cast<GLenum>(previousReadBuffer));
    return copied;
}

} // namespace

const char* WINAPI wglGetExtensionsStringARB(HDC) {
    return "WGL_ARB_extensions_string WGL_ARB_pixel_format WGL_ARB_pbuffer WGL_ARB_render_texture";
}

BOOL WINAPI wglBindTexImageARB(HPBUFFERARB handle, int buffer) {
    HPBUFFERARB__* pbuffer = qvplatform::livePbuffer(handle);
    GLenum readBuffer = readBufferOf(buffer);
    if (!pbuffer || pbuffer->bound || readBuffer == GL_NONE) return FALSE;
    if (pbuffer->textureFormat == WGL_NO_TEXTURE_ARB || pbuffer->textureTarget == WGL_NO_TEXTURE_ARB) return FALSE;
    if (!copyIntoBoundTexture(*pbuffer, readBuffer)) return FALSE;
    pbuffer->bound = true;
    return TRUE;
}

BOOL WINAPI wglReleaseTexImageARB(HPBUFFERARB handle, int buffer) {
    HPBUFFERARB__* pbuffer = qvplatform::livePbuffer(handle);
    if (!pbuffer || readBufferOf(buffer) == GL_NONE) return FALSE;
    // The copy stays in the texture; releasing only allows the next bind.
    pbuffer->bound = false;
    return TRUE;
}
