#include "platform/detail/PixelFormatList.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <initializer_list>

#include "platform/detail/XConnection.h"

namespace qvplatform {

namespace {

int attribute(Display* display, GLXFBConfig config, int name) {
    int value = 0;
    glXGetFBConfigAttrib(display, config, name, &value);
    return value;
}

int shiftOf(unsigned long mask) { return mask ? std::countr_zero(mask) : 0; }

// The attributes an entry learns on demand, in the order of their bits in `known`.
enum LazyAttribute {
    kDoubleBuffer, kDepth, kStencil, kBufferSize, kRed, kGreen, kBlue, kAlpha, kSamples, kCaveat,
    kAux, kAccumRed, kAccumGreen, kAccumBlue, kAccumAlpha, kStereo, kLazyAttributes
};

constexpr int kGlxName[kLazyAttributes] = {
    GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, GLX_STENCIL_SIZE, GLX_BUFFER_SIZE, GLX_RED_SIZE, GLX_GREEN_SIZE,
    GLX_BLUE_SIZE, GLX_ALPHA_SIZE, GLX_SAMPLES, GLX_CONFIG_CAVEAT, GLX_AUX_BUFFERS, GLX_ACCUM_RED_SIZE,
    GLX_ACCUM_GREEN_SIZE, GLX_ACCUM_BLUE_SIZE, GLX_ACCUM_ALPHA_SIZE, GLX_STEREO};

void store(PixelFormatEntry& e, int which, int value) {
    switch (which) {
    case kDoubleBuffer: e.doubleBuffer = value != 0; break;
    case kDepth: e.depthBits = value; break;
    case kStencil: e.stencilBits = value; break;
    case kBufferSize: e.bufferBits = value; break;
    case kRed: e.redBits = value; break;
    case kGreen: e.greenBits = value; break;
    case kBlue: e.blueBits = value; break;
    case kAlpha: e.alphaBits = value; break;
    case kSamples: e.samples = value; break;
    case kCaveat: e.slow = value == GLX_SLOW_CONFIG; break;
    case kAux: e.auxBuffers = value; break;
    case kAccumRed: e.accumRedBits = value; break;
    case kAccumGreen: e.accumGreenBits = value; break;
    case kAccumBlue: e.accumBlueBits = value; break;
    case kAccumAlpha: e.accumAlphaBits = value; break;
    case kStereo: e.stereo = value != 0; break;
    }
}

PixelFormatEntry& need(PixelFormatEntry& e, std::initializer_list<int> which) {
    Display* display = xDisplay();
    for (int a : which) {
        if (e.known & (1u << a)) continue;
        store(e, a, display ? attribute(display, e.config, kGlxName[a]) : 0);
        e.known |= 1u << a;
    }
    return e;
}

PixelFormatEntry& complete(PixelFormatEntry& e) {
    for (int a = 0; a < kLazyAttributes; ++a) need(e, {a});
    return e;
}

// Which configurations count, with their visuals; the other attributes wait.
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

std::vector<PixelFormatEntry>& entries() {
    static std::vector<PixelFormatEntry> list = enumerate();
    return list;
}

// Part k of an entry's score for a request, lowest best; the parts compare in order.
constexpr int kScoreParts = 10;

int scorePart(PixelFormatEntry& e, int k, const PixelFormatRequest& request, int screenDepth) {
    switch (k) {
    case 0:   // a requested buffer that is missing altogether weighs more than one that is smaller
        need(e, {kDepth, kStencil});
        return (request.depthBits > 0 && e.depthBits == 0) + (request.stencilBits > 0 && e.stencilBits == 0);
    case 1:
        need(e, {kBufferSize, kRed, kGreen, kBlue, kAlpha});
        return (reportedColorBits(e) < request.colorBits) + (e.alphaBits < request.alphaBits) +
               (e.depthBits < request.depthBits) + (e.stencilBits < request.stencilBits);
    case 2: return need(e, {kSamples}).samples > 0;
    case 3: return need(e, {kCaveat}).slow;
    case 4: return e.visualDepth != screenDepth;
    case 5: return std::abs(e.depthBits - request.depthBits);
    case 6: return std::abs(e.stencilBits - request.stencilBits);
    case 7: return std::abs(reportedColorBits(e) - request.colorBits);
    case 8: return std::abs(e.alphaBits - request.alphaBits);
    default:
        need(e, {kAccumRed, kAccumGreen, kAccumBlue, kAccumAlpha, kAux});
        return e.accumRedBits + e.accumGreenBits + e.accumBlueBits + e.accumAlphaBits + e.auxBuffers;
    }
}

} // namespace

const std::vector<PixelFormatEntry>& pixelFormatList() {
    std::vector<PixelFormatEntry>& list = entries();
    for (PixelFormatEntry& e : list) complete(e);
    return list;
}

int pixelFormatCount() { return static_cast<int>(entries().size()); }

const PixelFormatEntry* pixelFormatEntry(int format) {
    std::vector<PixelFormatEntry>& list = entries();
    if (format < 1 || static_cast<size_t>(format) > list.size()) return nullptr;
    return &complete(list[static_cast<size_t>(format) - 1]);
}

int reportedColorBits(const PixelFormatEntry& entry) {
    // Eight bits per channel occupy 32 bits per pixel, as the display settings report it.
    int rgb = entry.redBits + entry.greenBits + entry.blueBits;
    return rgb == 24 ? 32 : std::max(entry.bufferBits, rgb + entry.alphaBits);
}

int choosePixelFormat(const PixelFormatRequest& request) {
    std::vector<PixelFormatEntry>& list = entries();
    Display* display = xDisplay();
    int screenDepth = display ? DefaultDepth(display, xScreen()) : 24;
    int best = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        PixelFormatEntry& e = list[i];
        if (request.drawToWindow && !e.drawToWindow) continue;
        if (!request.doubleBufferDontCare && need(e, {kDoubleBuffer}).doubleBuffer != request.doubleBuffer) continue;
        if (best == 0) {
            best = static_cast<int>(i) + 1;
            continue;
        }
        PixelFormatEntry& leader = list[static_cast<size_t>(best) - 1];
        for (int k = 0; k < kScoreParts; ++k) {
            const int mine = scorePart(e, k, request, screenDepth), theirs = scorePart(leader, k, request, screenDepth);
            if (mine == theirs) continue;
            if (mine < theirs) best = static_cast<int>(i) + 1;
            break;
        }
    }
    return best;
}

XVisualInfo* visualOf(const PixelFormatEntry& entry) {
    Display* display = xDisplay();
    return display ? glXGetVisualFromFBConfig(display, entry.config) : nullptr;
}

} // namespace qvplatform
