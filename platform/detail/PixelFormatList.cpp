#include "platform/detail/PixelFormatList.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <tuple>

#include "platform/detail/XConnection.h"

namespace qvplatform {

namespace {

int attribute(Display* display, GLXFBConfig config, int name) {
    int value = 0;
    glXGetFBConfigAttrib(display, config, name, &value);
    return value;
}

int shiftOf(unsigned long mask) { return mask ? std::countr_zero(mask) : 0; }

std::vector<PixelFormatEntry> enumerate() {
    std::vector<PixelFormatEntry> list;
    Display* display = xDisplay();
    if (!display) return list;
    int count = 0;
    GLXFBConfig* configs = glXGetFBConfigs(display, xScreen(), &count);
    for (int i = 0; i < count; ++i) {
        GLXFBConfig config = configs[i];
        if (!(attribute(display, config, GLX_RENDER_TYPE) & GLX_RGBA_BIT)) continue;
        int drawables = attribute(display, config, GLX_DRAWABLE_TYPE);
        PixelFormatEntry e{};
        e.config = config;
        e.bufferBits = attribute(display, config, GLX_BUFFER_SIZE);
        e.redBits = attribute(display, config, GLX_RED_SIZE);
        e.greenBits = attribute(display, config, GLX_GREEN_SIZE);
        e.blueBits = attribute(display, config, GLX_BLUE_SIZE);
        e.alphaBits = attribute(display, config, GLX_ALPHA_SIZE);
        e.depthBits = attribute(display, config, GLX_DEPTH_SIZE);
        e.stencilBits = attribute(display, config, GLX_STENCIL_SIZE);
        e.auxBuffers = attribute(display, config, GLX_AUX_BUFFERS);
        e.accumRedBits = attribute(display, config, GLX_ACCUM_RED_SIZE);
        e.accumGreenBits = attribute(display, config, GLX_ACCUM_GREEN_SIZE);
        e.accumBlueBits = attribute(display, config, GLX_ACCUM_BLUE_SIZE);
        e.accumAlphaBits = attribute(display, config, GLX_ACCUM_ALPHA_SIZE);
        e.samples = attribute(display, config, GLX_SAMPLES);
        e.doubleBuffer = attribute(display, config, GLX_DOUBLEBUFFER) != 0;
        e.stereo = attribute(display, config, GLX_STEREO) != 0;
        e.slow = attribute(display, config, GLX_CONFIG_CAVEAT) == GLX_SLOW_CONFIG;
        e.drawToPbuffer = (drawables & GLX_PBUFFER_BIT) != 0;
        if (XVisualInfo* visual = glXGetVisualFromFBConfig(display, config)) {
            e.visualId = visual->visualid;
            e.visualDepth = visual->depth;
            e.drawToWindow = (drawables & GLX_WINDOW_BIT) != 0;
            e.redShift = shiftOf(visual->red_mask);
            e.greenShift = shiftOf(visual->green_mask);
            e.blueShift = shiftOf(visual->blue_mask);
            XFree(visual);
        }
        if (!e.drawToWindow && !e.drawToPbuffer) continue;
        list.push_back(e);
    }
    if (configs) XFree(configs);
    return list;
}

} // namespace

const std::vector<PixelFormatEntry>& pixelFormatList() {
    static const std::vector<PixelFormatEntry> list = enumerate();
    return list;
}

const PixelFormatEntry* pixelFormatEntry(int format) {
    const auto& list = pixelFormatList();
    if (format < 1 || static_cast<size_t>(format) > list.size()) return nullptr;
    return &list[static_cast<size_t>(format) - 1];
}

int reportedColorBits(const PixelFormatEntry& entry) {
    // Eight bits per channel occupy 32 bits per pixel, as the display settings report it.
    int rgb = entry.redBits + entry.greenBits + entry.blueBits;
    return rgb == 24 ? 32 : std::max(entry.bufferBits, rgb + entry.alphaBits);
}

int choosePixelFormat(const PixelFormatRequest& request) {
    const auto& list = pixelFormatList();
    Display* display = xDisplay();
    int screenDepth = display ? DefaultDepth(display, xScreen()) : 24;
    int best = 0;
    std::tuple<int, int, bool, bool, bool, int, int, int, int, int> bestScore{};
    for (size_t i = 0; i < list.size(); ++i) {
        const PixelFormatEntry& e = list[i];
        if (request.drawToWindow && !e.drawToWindow) continue;
        if (!request.doubleBufferDontCare && e.doubleBuffer != request.doubleBuffer) continue;
        int colorBits = reportedColorBits(e);
        // A requested buffer that is missing altogether weighs more than one that is smaller.
        int absent = (request.depthBits > 0 && e.depthBits == 0) + (request.stencilBits > 0 && e.stencilBits == 0);
        int missing = (colorBits < request.colorBits) + (e.alphaBits < request.alphaBits) +
                      (e.depthBits < request.depthBits) + (e.stencilBits < request.stencilBits);
        auto score = std::make_tuple(
            absent, missing, e.samples > 0, e.slow, e.visualDepth != screenDepth,
            std::abs(e.depthBits - request.depthBits), std::abs(e.stencilBits - request.stencilBits),
            std::abs(colorBits - request.colorBits), std::abs(e.alphaBits - request.alphaBits),
            e.accumRedBits + e.accumGreenBits + e.accumBlueBits + e.accumAlphaBits + e.auxBuffers);
        if (best == 0 || score < bestScore) {
            best = static_cast<int>(i) + 1;
            bestScore = score;
        }
    }
    return best;
}

XVisualInfo* visualOf(const PixelFormatEntry& entry) {
    Display* display = xDisplay();
    return display ? glXGetVisualFromFBConfig(display, entry.config) : nullptr;
}

} // namespace qvplatform
