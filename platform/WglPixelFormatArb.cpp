// Pixel formats by WGL attribute over the screen's GLX configurations.
#include <limits>

#include "platform/PixelFormat.h"
#include "platform/WglPbuffer.h"
#include "platform/detail/PixelFormatList.h"

namespace {

using qvplatform::PixelFormatEntry;

// Largest pbuffer the layer creates on a side.
constexpr int kMaxPbufferSide = 4096;

bool isRenderTextureFormat(const PixelFormatEntry& entry) { return entry.drawToPbuffer; }

// The value of one attribute for a format; false for an attribute the layer does not know.
bool attributeValue(const PixelFormatEntry& entry, int attribute, int& value) {
    switch (attribute) {
    case WGL_NUMBER_PIXEL_FORMATS_ARB: value = qvplatform::pixelFormatCount(); return true;
    case WGL_DRAW_TO_WINDOW_ARB: value = entry.drawToWindow; return true;
    case WGL_DRAW_TO_PBUFFER_ARB: value = entry.drawToPbuffer; return true;
    case WGL_SUPPORT_OPENGL_ARB: value = 1; return true;
    case WGL_ACCELERATION_ARB: value = entry.slow ? WGL_NO_ACCELERATION_ARB : WGL_FULL_ACCELERATION_ARB; return true;
    case WGL_DOUBLE_BUFFER_ARB: value = entry.doubleBuffer; return true;
    case WGL_PIXEL_TYPE_ARB: value = WGL_TYPE_RGBA_ARB; return true;
    case WGL_COLOR_BITS_ARB: value = entry.bufferBits; return true;
    case WGL_RED_BITS_ARB: value = entry.redBits; return true;
    case WGL_GREEN_BITS_ARB: value = entry.greenBits; return true;
    case WGL_BLUE_BITS_ARB: value = entry.blueBits; return true;
    case WGL_ALPHA_BITS_ARB: value = entry.alphaBits; return true;
    case WGL_DEPTH_BITS_ARB: value = entry.depthBits; return true;
    case WGL_STENCIL_BITS_ARB: value = entry.stencilBits; return true;
    case WGL_BIND_TO_TEXTURE_RGBA_ARB: value = isRenderTextureFormat(entry) && entry.alphaBits > 0; return true;
    case WGL_BIND_TO_TEXTURE_RGB_ARB: value = isRenderTextureFormat(entry); return true;
    case WGL_MAX_PBUFFER_WIDTH_ARB:
    case WGL_MAX_PBUFFER_HEIGHT_ARB: value = entry.drawToPbuffer ? kMaxPbufferSide : 0; return true;
    case WGL_MAX_PBUFFER_PIXELS_ARB: value = entry.drawToPbuffer ? kMaxPbufferSide * kMaxPbufferSide : 0; return true;
    default: return false;
    }
}

// Attributes whose requested value is a minimum; all others must match exactly.
bool isMinimumAttribute(int attribute) {
    switch (attribute) {
    case WGL_COLOR_BITS_ARB:
    case WGL_RED_BITS_ARB:
    case WGL_GREEN_BITS_ARB:
    case WGL_BLUE_BITS_ARB:
    case WGL_ALPHA_BITS_ARB:
    case WGL_DEPTH_BITS_ARB:
    case WGL_STENCIL_BITS_ARB: return true;
    default: return false;
    }
}

bool knownRequestAttribute(int attribute) {
    int ignored;
    static const PixelFormatEntry probe{};
    return attribute != WGL_NUMBER_PIXEL_FORMATS_ARB && attributeValue(probe, attribute, ignored);
}

} // namespace

BOOL WINAPI wglChoosePixelFormatARB(HDC, const int* intAttributes, const FLOAT*, UINT maxFormats, int* formats,
                                    UINT* formatCount) {
    if (!formatCount || (maxFormats > 0 && !formats)) return FALSE;
    bool wantsDoubleBuffer = false;
    for (const int* a = intAttributes; a && a[0] != 0; a += 2) {
        if (!knownRequestAttribute(a[0])) return FALSE;
        if (a[0] == WGL_DOUBLE_BUFFER_ARB) wantsDoubleBuffer = a[1] != 0;
    }

    const auto& list = qvplatform::pixelFormatList();
    int best = 0;
    long bestExcess = std::numeric_limits<long>::max();
    for (size_t i = 0; i < list.size(); ++i) {
        const PixelFormatEntry& entry = list[i];
        bool fits = true;
        long excess = 0;
        for (const int* a = intAttributes; fits && a && a[0] != 0; a += 2) {
            int value = 0;
            attributeValue(entry, a[0], value);
            if (isMinimumAttribute(a[0])) {
                fits = value >= a[1];
                excess += value - a[1];
            } else {
                fits = value == a[1];
            }
        }
        // A pbuffer the caller did not ask to double-buffer is single-buffered, so that its one
        // colour buffer holds the picture.
        if (fits && entry.doubleBuffer && !wantsDoubleBuffer) excess += 1000;
        // The server keeps a pbuffer at its configuration's full colour depth; presenting into one
        // whose visual is shallower fails on the server, so such configurations come last.
        if (fits && entry.drawToPbuffer && entry.visualDepth != entry.bufferBits) excess += 100000;
        if (fits && excess < bestExcess) {
            best = static_cast<int>(i) + 1;
            bestExcess = excess;
        }
    }
    *formatCount = 0;
    if (best && maxFormats > 0) {
        formats[0] = best;
        *formatCount = 1;
    }
    return TRUE;
}

BOOL WINAPI wglGetPixelFormatAttribivARB(HDC, int format, int, UINT count, const int* attributes, int* values) {
    if (count > 0 && (!attributes || !values)) return FALSE;
    const PixelFormatEntry* entry = qvplatform::pixelFormatEntry(format);
    if (!entry) return FALSE;
    for (UINT i = 0; i < count; ++i) {
        int value = 0;
        if (!attributeValue(*entry, attributes[i], value)) return FALSE;
    }
    for (UINT i = 0; i < count; ++i) attributeValue(*entry, attributes[i], values[i]);
    return TRUE;
}
