#include "platform/WglContext.h"

#include "platform/Errors.h"
#include "platform/detail/Handles.h"
#include "platform/detail/PixelFormatList.h"
#include "platform/detail/XConnection.h"

namespace {

HGLRC currentContext = nullptr;
HDC currentDC = nullptr;

} // namespace

HGLRC WINAPI wglCreateContext(HDC dc) {
    Display* display = qvplatform::xDisplay();
    const qvplatform::PixelFormatEntry* entry = dc ? qvplatform::pixelFormatEntry(dc->pixelFormat) : nullptr;
    if (!display || !entry) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return nullptr;
    }
    qvplatform::beginXErrorTrap();
    GLXContext context = glXCreateNewContext(display, entry->config, GLX_RGBA_TYPE, nullptr, True);
    if (!qvplatform::endXErrorTrap() || !context) {
        if (context) glXDestroyContext(display, context);
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return nullptr;
    }
    auto* handle = new HGLRC__;
    handle->context = context;
    handle->pixelFormat = dc->pixelFormat;
    return handle;
}

BOOL WINAPI wglMakeCurrent(HDC dc, HGLRC context) {
    Display* display = qvplatform::xDisplay();
    if (!display) return FALSE;
    if (!context) {
        glXMakeContextCurrent(display, None, None, nullptr);
        currentContext = nullptr;
        currentDC = nullptr;
        return TRUE;
    }
    GLXDrawable drawable = qvplatform::drawableOf(dc);
    if (!drawable || dc->pixelFormat != context->pixelFormat) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return FALSE;
    }
    qvplatform::beginXErrorTrap();
    Bool made = glXMakeContextCurrent(display, drawable, drawable, context->context);
    if (!qvplatform::endXErrorTrap() || !made) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    currentContext = context;
    currentDC = dc;
    return TRUE;
}

BOOL WINAPI wglDeleteContext(HGLRC context) {
    Display* display = qvplatform::xDisplay();
    if (!display || !context) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (context == currentContext) wglMakeCurrent(nullptr, nullptr);
    glXDestroyContext(display, context->context);
    delete context;
    return TRUE;
}

HGLRC WINAPI wglGetCurrentContext() { return currentContext; }

HDC WINAPI wglGetCurrentDC() { return currentDC; }
