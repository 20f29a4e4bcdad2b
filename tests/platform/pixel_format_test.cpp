// The pixel-format list learns its configurations' attributes only when asked: its numbering,
// its entries and its choices must be those of querying every attribute of every configuration
// up front, as the driver reports them.
#include <gtest/gtest.h>

#include <GL/glx.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <tuple>
#include <vector>

#include "platform/detail/PixelFormatList.h"
#include "platform/detail/XConnection.h"

namespace {

using qvplatform::PixelFormatEntry;
using qvplatform::PixelFormatRequest;

int query(GLXFBConfig config, int name) {
    int value = 0;
    glXGetFBConfigAttrib(qvplatform::xDisplay(), config, name, &value);
    return value;
}

// Every RGBA configuration that draws to a window or a pbuffer, every attribute asked at once.
std::vector<PixelFormatEntry> queryEverything() {
    Display* display = qvplatform::xDisplay();
    std::vector<PixelFormatEntry> list;
    int count = 0;
    GLXFBConfig* configs = glXGetFBConfigs(display, qvplatform::xScreen(), &count);
    for (int i = 0; i < count; ++i) {
        const GLXFBConfig c = configs[i];
        if (!(query(c, GLX_RENDER_TYPE) & GLX_RGBA_BIT)) continue;
        const int drawables = query(c, GLX_DRAWABLE_TYPE);
        PixelFormatEntry e{};
        e.config = c;
        e.bufferBits = query(c, GLX_BUFFER_SIZE);
        e.redBits = query(c, GLX_RED_SIZE);
        e.greenBits = query(c, GLX_GREEN_SIZE);
        e.blueBits = query(c, GLX_BLUE_SIZE);
        e.alphaBits = query(c, GLX_ALPHA_SIZE);
        e.depthBits = query(c, GLX_DEPTH_SIZE);
        e.stencilBits = query(c, GLX_STENCIL_SIZE);
        e.auxBuffers = query(c, GLX_AUX_BUFFERS);
        e.accumRedBits = query(c, GLX_ACCUM_RED_SIZE);
        e.accumGreenBits = query(c, GLX_ACCUM_GREEN_SIZE);
        e.accumBlueBits = query(c, GLX_ACCUM_BLUE_SIZE);
        e.accumAlphaBits = query(c, GLX_ACCUM_ALPHA_SIZE);
        e.samples = query(c, GLX_SAMPLES);
        e.doubleBuffer = query(c, GLX_DOUBLEBUFFER) != 0;
        e.stereo = query(c, GLX_STEREO) != 0;
        e.slow = query(c, GLX_CONFIG_CAVEAT) == GLX_SLOW_CONFIG;
        e.drawToPbuffer = (drawables & GLX_PBUFFER_BIT) != 0;
        if (XVisualInfo* v = glXGetVisualFromFBConfig(display, c)) {
            e.visualId = v->visualid;
            e.visualDepth = v->depth;
            e.drawToWindow = (drawables & GLX_WINDOW_BIT) != 0;
            e.redShift = v->red_mask ? std::countr_zero(v->red_mask) : 0;
            e.greenShift = v->green_mask ? std::countr_zero(v->green_mask) : 0;
            e.blueShift = v->blue_mask ? std::countr_zero(v->blue_mask) : 0;
            XFree(v);
        }
        if (e.drawToWindow || e.drawToPbuffer) list.push_back(e);
    }
    XFree(configs);
    return list;
}

auto fields(const PixelFormatEntry& e) {
    return std::make_tuple(e.config, e.visualId, e.visualDepth, e.bufferBits, e.redBits, e.greenBits, e.blueBits,
                           e.alphaBits, e.redShift, e.greenShift, e.blueShift, e.alphaShift, e.depthBits, e.stencilBits,
                           e.auxBuffers, e.accumRedBits, e.accumGreenBits, e.accumBlueBits, e.accumAlphaBits, e.samples,
                           e.doubleBuffer, e.stereo, e.drawToWindow, e.drawToPbuffer, e.slow);
}

// The choice scored over complete entries: the lowest score, the first of equals.
int chooseFromComplete(const std::vector<PixelFormatEntry>& list, const PixelFormatRequest& r) {
    const int screenDepth = DefaultDepth(qvplatform::xDisplay(), qvplatform::xScreen());
    int best = 0;
    std::tuple<int, int, bool, bool, bool, int, int, int, int, int> bestScore{};
    for (size_t i = 0; i < list.size(); ++i) {
        const PixelFormatEntry& e = list[i];
        if (r.drawToWindow && !e.drawToWindow) continue;
        if (!r.doubleBufferDontCare && e.doubleBuffer != r.doubleBuffer) continue;
        const int colour = qvplatform::reportedColorBits(e);
        const auto score = std::make_tuple(
            (r.depthBits > 0 && e.depthBits == 0) + (r.stencilBits > 0 && e.stencilBits == 0),
            (colour < r.colorBits) + (e.alphaBits < r.alphaBits) + (e.depthBits < r.depthBits) + (e.stencilBits < r.stencilBits),
            e.samples > 0, e.slow, e.visualDepth != screenDepth, std::abs(e.depthBits - r.depthBits),
            std::abs(e.stencilBits - r.stencilBits), std::abs(colour - r.colorBits), std::abs(e.alphaBits - r.alphaBits),
            e.accumRedBits + e.accumGreenBits + e.accumBlueBits + e.accumAlphaBits + e.auxBuffers);
        if (best == 0 || score < bestScore) {
            best = static_cast<int>(i) + 1;
            bestScore = score;
        }
    }
    return best;
}

} // namespace

TEST(PixelFormatList, LazyAnswersAreThoseOfQueryingEverything) {
    ASSERT_NE(qvplatform::xDisplay(), nullptr);
    const std::vector<PixelFormatEntry> everything = queryEverything();
    ASSERT_FALSE(everything.empty());
    EXPECT_EQ(qvplatform::pixelFormatCount(), static_cast<int>(everything.size()));

    // Choices first, while the entries still know little.
    struct Case { bool window, doubleBuffer, dontCare; int colour, alpha, depth, stencil; };
    const Case cases[] = {
        {true, true, false, 24, 0, 24, 8},  {true, true, false, 32, 0, 24, 8}, {true, false, false, 32, 8, 16, 0},
        {true, true, true, 16, 0, 0, 0},    {false, true, false, 32, 8, 24, 8}, {false, false, true, 24, 0, 32, 8},
        {true, true, false, 64, 16, 32, 16}, {true, true, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        PixelFormatRequest r;
        r.drawToWindow = c.window;
        r.doubleBuffer = c.doubleBuffer;
        r.doubleBufferDontCare = c.dontCare;
        r.colorBits = c.colour;
        r.alphaBits = c.alpha;
        r.depthBits = c.depth;
        r.stencilBits = c.stencil;
        EXPECT_EQ(qvplatform::choosePixelFormat(r), chooseFromComplete(everything, r))
            << c.colour << " " << c.alpha << " " << c.depth << " " << c.stencil;
    }

    // One entry on its own, then the whole list.
    const int middle = static_cast<int>(everything.size()) / 2 + 1;
    EXPECT_EQ(fields(*qvplatform::pixelFormatEntry(middle)), fields(everything[static_cast<size_t>(middle) - 1]));
    EXPECT_EQ(qvplatform::pixelFormatEntry(0), nullptr);
    EXPECT_EQ(qvplatform::pixelFormatEntry(static_cast<int>(everything.size()) + 1), nullptr);
    const std::vector<PixelFormatEntry>& list = qvplatform::pixelFormatList();
    ASSERT_EQ(list.size(), everything.size());
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(fields(list[i]), fields(everything[i])) << "format " << i + 1;
}
