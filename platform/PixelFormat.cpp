#include "platform/PixelFormat.h"

#include "platform/Errors.h"
#include "platform/detail/Handles.h"
#include "platform/detail/PixelFormatList.h"
#include "platform/detail/WindowInternals.h"
#include "platform/detail/XConnection.h"

namespace {

PIXELFORMATDESCRIPTOR describe(const qvplatform::PixelFormatEntry& e) {
    auto bits = [](int value) { return static_cast<BYTE>(value); };
    PIXELFORMATDESCRIPTOR d{};
    d.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    d.nVersion = 1;
    d.dwFlags = PFD_SUPPORT_OPENGL | PFD_GENERIC_ACCELERATED;
    if (e.drawToWindow) d.dwFlags |= PFD_DRAW_TO_WINDOW;
    if (e.doubleBuffer) d.dwFlags |= PFD_DOUBLEBUFFER;
    if (e.stereo) d.dwFlags |= PFD_STEREO;
    d.iPixelType = PFD_TYPE_RGBA;
    d.cColorBits = bits(qvplatform::reportedColorBits(e));
    d.cRedBits = bits(e.redBits);
    d.cRedShift = bits(e.redShift);
    d.cGreenBits = bits(e.greenBits);
    d.cGreenShift = bits(e.greenShift);
    d.cBlueBits = bits(e.blueBits);
    d.cBlueShift = bits(e.blueShift);
    d.cAlphaBits = bits(e.alphaBits);
    d.cAlphaShift = bits(e.alphaBits ? 24 : 0);
    d.cAccumRedBits = bits(e.accumRedBits);
    d.cAccumGreenBits = bits(e.accumGreenBits);
    d.cAccumBlueBits = bits(e.accumBlueBits);
    d.cAccumAlphaBits = bits(e.accumAlphaBits);
    d.cAccumBits = bits(e.accumRedBits + e.accumGreenBits + e.accumBlueBits + e.accumAlphaBits);
    d.cDepthBits = bits(e.depthBits);
    d.cStencilBits = bits(e.stencilBits);
    d.cAuxBuffers = bits(e.auxBuffers);
    d.iLayerType = PFD_MAIN_PLANE;
    return d;
}

} // namespace

int WINAPI ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* request) {
    if (!dc || !request || request->iPixelType != PFD_TYPE_RGBA) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    qvplatform::PixelFormatRequest wanted;
    wanted.drawToWindow = (request->dwFlags & PFD_DRAW_TO_WINDOW) != 0;
    wanted.doubleBuffer = (request->dwFlags & PFD_DOUBLEBUFFER) != 0;
    wanted.doubleBufferDontCare = (request->dwFlags & PFD_DOUBLEBUFFER_DONTCARE) != 0;
    wanted.colorBits = request->cColorBits;
    wanted.alphaBits = request->cAlphaBits;
    wanted.depthBits = (request->dwFlags & PFD_DEPTH_DONTCARE) ? 0 : request->cDepthBits;
    wanted.stencilBits = request->cStencilBits;
    int format = qvplatform::choosePixelFormat(wanted);
    if (!format) SetLastError(ERROR_INVALID_PIXEL_FORMAT);
    return format;
}

BOOL WINAPI SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*) {
    const qvplatform::PixelFormatEntry* entry = qvplatform::pixelFormatEntry(format);
    if (!dc || !entry || (dc->pixelFormat && dc->pixelFormat != format)) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return FALSE;
    }
    if (dc->window) {
        if (!entry->drawToWindow || !qvplatform::useVisualOfPixelFormat(dc->window, format)) {
            SetLastError(ERROR_INVALID_PIXEL_FORMAT);
            return FALSE;
        }
    }
    dc->pixelFormat = format;
    return TRUE;
}

int WINAPI GetPixelFormat(HDC dc) {
    if (!dc || !dc->pixelFormat) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return 0;
    }
    return dc->pixelFormat;
}

int WINAPI DescribePixelFormat(HDC dc, int format, UINT bytes, LPPIXELFORMATDESCRIPTOR descriptor) {
    if (!dc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int count = qvplatform::pixelFormatCount();
    if (!descriptor) return count;
    const qvplatform::PixelFormatEntry* entry = qvplatform::pixelFormatEntry(format);
    if (!entry || bytes < sizeof(PIXELFORMATDESCRIPTOR)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    *descriptor = describe(*entry);
    return count;
}

BOOL WINAPI SwapBuffers(HDC dc) {
    Display* display = qvplatform::xDisplay();
    GLXDrawable drawable = qvplatform::drawableOf(dc);
    if (!display || !drawable) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    glXSwapBuffers(display, drawable);
    return TRUE;
}
