#pragma once
// The screen's RGBA GLX frame-buffer configurations; pixel format n is entry n - 1.
#include <GL/glx.h>

#include <vector>

namespace qvplatform {

struct PixelFormatEntry {
    GLXFBConfig config;
    VisualID visualId;      // 0 when the configuration has no X visual
    int visualDepth;
    int bufferBits, redBits, greenBits, blueBits, alphaBits;
    int redShift, greenShift, blueShift, alphaShift;
    int depthBits, stencilBits, auxBuffers;
    int accumRedBits, accumGreenBits, accumBlueBits, accumAlphaBits;
    int samples;
    bool doubleBuffer, stereo, drawToWindow, drawToPbuffer, slow;
};

const std::vector<PixelFormatEntry>& pixelFormatList();
// Colour bits as a pixel format descriptor reports them.
int reportedColorBits(const PixelFormatEntry& entry);
// Null for a number outside the list.
const PixelFormatEntry* pixelFormatEntry(int format);

struct PixelFormatRequest {
    bool drawToWindow = true;
    bool doubleBuffer = true;
    bool doubleBufferDontCare = false;
    int colorBits = 24, alphaBits = 0, depthBits = 24, stencilBits = 8;
};
// 0 when no configuration fits.
int choosePixelFormat(const PixelFormatRequest& request);

// The visual of a configuration, to free with XFree; null when it has none.
XVisualInfo* visualOf(const PixelFormatEntry& entry);

} // namespace qvplatform
