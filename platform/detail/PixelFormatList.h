#pragma once
// The screen's RGBA GLX frame-buffer configurations; pixel format n is entry n - 1. Each
// attribute query costs the driver a search of its whole configuration list, so an entry learns
// its attributes only when something asks: which configurations count, and their visuals, at the
// first use; the rest when an entry is looked at or a choice needs them.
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
    unsigned known;         // the attributes queried so far, one bit each (internal)
};

// Every entry with all its attributes.
const std::vector<PixelFormatEntry>& pixelFormatList();
// The number of entries, without querying their attributes.
int pixelFormatCount();
// Colour bits as a pixel format descriptor reports them.
int reportedColorBits(const PixelFormatEntry& entry);
// The entry with all its attributes; null for a number outside the list.
const PixelFormatEntry* pixelFormatEntry(int format);

struct PixelFormatRequest {
    bool drawToWindow = true;
    bool doubleBuffer = true;
    bool doubleBufferDontCare = false;
    int colorBits = 24, alphaBits = 0, depthBits = 24, stencilBits = 8;
};
// 0 when no configuration fits. The best format scores lowest, the first of equals winning;
// choosing queries of each entry only the attributes needed to tell it from the best so far.
int choosePixelFormat(const PixelFormatRequest& request);

// The visual of a configuration, to free with XFree; null when it has none.
XVisualInfo* visualOf(const PixelFormatEntry& entry);

} // namespace qvplatform
