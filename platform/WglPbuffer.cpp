// Pbuffers over GLX pbuffers: one per face for a cube map, the device context following the face.
#include <GL/glx.h>

#include <cstring>
#include <set>

#include "platform/WglContext.h"
#include "platform/WglPbuffer.h"
#include "platform/detail/PbufferHandle.h"
#include "platform/detail/PixelFormatList.h"
#include "platform/detail/XConnection.h"

namespace {

std::set<HPBUFFERARB__*>& livePbuffers() {
    static std::set<HPBUFFERARB__*> pbuffers;
    return pbuffers;
}

void destroyFaces(Display* display, HPBUFFERARB__& pbuffer) {
    for (int i = 0; i < pbuffer.faceCount; ++i)
        if (pbuffer.faces[i]) glXDestroyPbuffer(display, pbuffer.faces[i]);
}

// Keeps the current binding on the pbuffer when the face it is drawn through changes.
void switchFace(HPBUFFERARB__& pbuffer, int face) {
    GLXDrawable previous = pbuffer.dc.drawable;
    pbuffer.face = face;
    pbuffer.dc.drawable = pbuffer.faces[face];
    Display* display = qvplatform::xDisplay();
    GLXContext context = glXGetCurrentContext();
    if (display && context && glXGetCurrentDrawable() == previous)
        glXMakeContextCurrent(display, pbuffer.dc.drawable, pbuffer.dc.drawable, context);
}

} // namespace

namespace qvplatform {

HPBUFFERARB__* livePbuffer(HPBUFFERARB handle) {
    return handle && livePbuffers().count(handle) ? handle : nullptr;
}

void registerPbuffer(HPBUFFERARB__* pbuffer) { livePbuffers().insert(pbuffer); }

void unregisterPbuffer(HPBUFFERARB__* pbuffer) { livePbuffers().erase(pbuffer); }

} // namespace qvplatform

HPBUFFERARB WINAPI wglCreatePbufferARB(HDC, int format, int width, int height, const int* attributes) {
    Display* display = qvplatform::xDisplay();
    const qvplatform::PixelFormatEntry* entry = qvplatform::pixelFormatEntry(format);
    if (!display || !entry || !entry->drawToPbuffer || width <= 0 || height <= 0) return nullptr;

    auto* pbuffer = new HPBUFFERARB__;
    pbuffer->pixelFormat = format;
    pbuffer->textureFormat = WGL_NO_TEXTURE_ARB;
    pbuffer->textureTarget = WGL_NO_TEXTURE_ARB;
    bool largest = false;
    for (const int* a = attributes; a && a[0] != 0; a += 2) {
        switch (a[0]) {
        case WGL_TEXTURE_FORMAT_ARB: pbuffer->textureFormat = a[1]; break;
        case WGL_TEXTURE_TARGET_ARB: pbuffer->textureTarget = a[1]; break;
        case WGL_MIPMAP_TEXTURE_ARB: pbuffer->mipmapTexture = a[1]; break;
        case WGL_PBUFFER_LARGEST_ARB: largest = a[1] != 0; break;
        default: delete pbuffer; return nullptr;
        }
    }
    bool validFormat = pbuffer->textureFormat == WGL_NO_TEXTURE_ARB || pbuffer->textureFormat == WGL_TEXTURE_RGB_ARB ||
                       pbuffer->textureFormat == WGL_TEXTURE_RGBA_ARB;
    bool validTarget = pbuffer->textureTarget == WGL_NO_TEXTURE_ARB || pbuffer->textureTarget == WGL_TEXTURE_2D_ARB ||
                       pbuffer->textureTarget == WGL_TEXTURE_CUBE_MAP_ARB;
    bool cube = pbuffer->textureTarget == WGL_TEXTURE_CUBE_MAP_ARB;
    if (!validFormat || !validTarget || (cube && width != height)) {
        delete pbuffer;
        return nullptr;
    }

    pbuffer->faceCount = cube ? 6 : 1;
    const int glxAttributes[] = {GLX_PBUFFER_WIDTH,  width, GLX_PBUFFER_HEIGHT, height, GLX_LARGEST_PBUFFER,
                                 largest ? True : False, GLX_PRESERVED_CONTENTS, True, None};
    qvplatform::beginXErrorTrap();
    for (int i = 0; i < pbuffer->faceCount; ++i) pbuffer->faces[i] = glXCreatePbuffer(display, entry->config, glxAttributes);
    bool created = qvplatform::endXErrorTrap();
    for (int i = 0; i < pbuffer->faceCount; ++i) created = created && pbuffer->faces[i];
    if (!created) {
        destroyFaces(display, *pbuffer);
        delete pbuffer;
        return nullptr;
    }
    unsigned int realWidth = 0, realHeight = 0;
    glXQueryDrawable(display, pbuffer->faces[0], GLX_WIDTH, &realWidth);
    glXQueryDrawable(display, pbuffer->faces[0], GLX_HEIGHT, &realHeight);
    pbuffer->width = static_cast<int>(realWidth);
    pbuffer->height = static_cast<int>(realHeight);
    pbuffer->dc.drawable = pbuffer->faces[0];
    pbuffer->dc.pixelFormat = format;
    qvplatform::registerPbuffer(pbuffer);
    return pbuffer;
}

HDC WINAPI wglGetPbufferDCARB(HPBUFFERARB handle) {
    HPBUFFERARB__* pbuffer = qvplatform::livePbuffer(handle);
    return pbuffer ? &pbuffer->dc : nullptr;
}

int WINAPI wglReleasePbufferDCARB(HPBUFFERARB handle, HDC dc) {
    HPBUFFERARB__* pbuffer = qvplatform::livePbuffer(handle);
    return pbuffer && dc == &pbuffer->dc ? 1 : 0;
}

BOOL WINAPI wglDestroyPbufferARB(HPBUFFERARB handle) {
    HPBUFFERARB__* pbuffer = qvplatform::livePbuffer(handle);
    if (!pbuffer) return FALSE;
    // A pbuffer still current is left first, so no current device context outlives it.
    if (wglGetCurrentDC() == &pbuffer->dc) wglMakeCurrent(nullptr, nullptr);
    destroyFaces(qvplatform::xDisplay(), *pbuffer);
    qvplatform::unregisterPbuffer(pbuffer);
    delete pbuffer;
    return TRUE;
}

BOOL WINAPI wglQueryPbufferARB(HPBUFFERARB handle, int attribute, int* value) {
    HPBUFFERARB__* pbuffer = qvplatform::livePbuffer(handle);
    if (!pbuffer || !value) return FALSE;
    switch (attribute) {
    case WGL_PBUFFER_WIDTH_ARB: *value = pbuffer->width; return TRUE;
    case WGL_PBUFFER_HEIGHT_ARB: *value = pbuffer->height; return TRUE;
    // GLX pbuffers made with preserved contents are never lost.
    case WGL_PBUFFER_LOST_ARB: *value = 0; return TRUE;
    case WGL_TEXTURE_FORMAT_ARB: *value = pbuffer->textureFormat; return TRUE;
    case WGL_TEXTURE_TARGET_ARB: *value = pbuffer->textureTarget; return TRUE;
    case WGL_MIPMAP_TEXTURE_ARB: *value = pbuffer->mipmapTexture; return TRUE;
    case WGL_MIPMAP_LEVEL_ARB: *value = pbuffer->mipmapLevel; return TRUE;
    case WGL_CUBE_MAP_FACE_ARB: *value = WGL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB + pbuffer->face; return TRUE;
    default: return FALSE;
    }
}

BOOL WINAPI wglSetPbufferAttribARB(HPBUFFERARB handle, const int* attributes) {
    HPBUFFERARB__* pbuffer = qvplatform::livePbuffer(handle);
    if (!pbuffer) return FALSE;
    // Checked in full before anything changes, so a refused list changes nothing.
    for (const int* a = attributes; a && a[0] != 0; a += 2) {
        if (a[0] == WGL_CUBE_MAP_FACE_ARB) {
            int face = a[1] - WGL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB;
            if (pbuffer->faceCount != 6 || face < 0 || face > 5) return FALSE;
        } else if (a[0] == WGL_MIPMAP_LEVEL_ARB) {
            if (a[1] != 0) return FALSE;  // one level is drawn
        } else {
            return FALSE;
        }
    }
    for (const int* a = attributes; a && a[0] != 0; a += 2)
        if (a[0] == WGL_CUBE_MAP_FACE_ARB) switchFace(*pbuffer, a[1] - WGL_TEXTURE_CUBE_MAP_POSITIVE_X_ARB);
    return TRUE;
}
