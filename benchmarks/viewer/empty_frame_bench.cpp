// The viewer's empty frame against bare GLX loops, side by side in one run: the real window in
// test mode with nothing loaded (so the frame is the overlay and the axes), pumped through its own
// message loop, against a window of the same size that only clears and swaps, and against one that
// draws the same lines and the same glyphs with the same state: the viewer's projection and view,
// the axes at the origin, the overlay's lines of text through display lists of the same font, and
// nothing else. Needs an X display.
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <GL/glu.h>

#include <string>

#include "Kestrun/Diagnostics/DebugDraw.h"
#include "Kestrun/Host/HostGlobals.h"
#include "Kestrun/Log/LogFiles.h"
#include "Kestrun/Renderer/TexMgr.h"
#include "QV_initial_loader/Viewer/FrameLoop.h"
#include "QV_initial_loader/Viewer/Overlay.h"
#include "QV_initial_loader/ViewerCore/ViewerConfig.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "QV_initial_loader/Viewer/WindowContext.h"
#include "benchmarks/reference/OverlayText.h"
#include "benchmarks/support/SideBySide.h"
#include "platform/detail/XConnection.h"
#include "platform/win32.h"
#include "tests/support/TempDir.h"
#include "tests/viewer/InProcessViewer.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kFramesPerTurn = 60;
constexpr int kTurns = 15;

// A mapped window of the viewer's size and pixel format with its own context, drawing nothing
// but the clear.
class BareGlxWindow {
public:
    BareGlxWindow() {
        display_ = XOpenDisplay(nullptr);
        if (!display_) return;
        int attribs[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                         GLX_DEPTH_SIZE, 24, GLX_STENCIL_SIZE, 8, None};
        XVisualInfo* visual = glXChooseVisual(display_, DefaultScreen(display_), attribs);
        if (!visual) return;
        const Window root = RootWindow(display_, visual->screen);
        XSetWindowAttributes swa{};
        swa.colormap = XCreateColormap(display_, root, visual->visual, AllocNone);
        swa.override_redirect = True;
        swa.event_mask = StructureNotifyMask;
        window_ = XCreateWindow(display_, root, 0, 0, kWidth, kHeight, 0, visual->depth, InputOutput, visual->visual,
                                CWColormap | CWOverrideRedirect | CWEventMask, &swa);
        context_ = glXCreateContext(display_, visual, nullptr, True);
        XFree(visual);
        XMapWindow(display_, window_);
        for (XEvent event; XNextEvent(display_, &event) == 0 && event.type != MapNotify;) {
        }
    }
    ~BareGlxWindow() {
        if (!display_) return;
        glXMakeCurrent(display_, None, nullptr);
        if (context_) glXDestroyContext(display_, context_);
        if (window_) XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }
    bool ok() const { return context_ != nullptr; }

    // On top of the viewer's window while it draws, below it while the viewer draws, so that
    // neither side's swap lands on a covered window.
    void raise(bool onTop) {
        if (onTop) XRaiseWindow(display_, window_); else XLowerWindow(display_, window_);
        XSync(display_, False);
    }

    void makeCurrent() {
        glXMakeCurrent(display_, window_, context_);
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0.2f, 0.4f, 0.2f, 0.0f);
        glClearDepth(1.0);
    }
    // withLine: one short line as well, so the driver has a scene to bin and rasterise at all.
    void frame(bool withLine) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (withLine) {
            glBegin(GL_LINES);
            glVertex2f(-0.5f, 0.0f);
            glVertex2f(0.5f, 0.0f);
            glEnd();
        }
        glXSwapBuffers(display_, window_);
    }
    void sync() { XSync(display_, False); }

    // The viewer's state for its frame: its matrices, as read from its context, and the same font
    // in this context's display lists (the platform's rasteriser; untimed).
    void takeViewerState(const GLfloat projection[16], const GLfloat view[16], bool texturing,
                         const std::vector<std::string>& lines, const std::vector<std::pair<float, float>>& at) {
        makeCurrent();
        texturing_ = texturing;
        std::copy(projection, projection + 16, projection_);
        std::copy(view, view + 16, view_);
        lines_.clear();
        for (size_t i = 0; i < lines.size() && i < at.size(); ++i) lines_.push_back({at[i].first, at[i].second, lines[i]});
        HFONT font = CreateFont(-20, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial");
        HGDIOBJ previous = SelectObject(deviceContext, font);
        fontLists_ = glGenLists(128);
        wglUseFontBitmapsA(deviceContext, 0, 128, fontLists_);
        SelectObject(deviceContext, previous);
        DeleteObject(font);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glShadeModel(GL_SMOOTH);
        glClearColor(d_screen_color[0], d_screen_color[1], d_screen_color[2], 0.0f);
    }
    // What the viewer asks the X server every frame besides drawing: the keyboard's state, and the
    // pointer, read and put back at the centre for mouse look.
    void inputQueries() {
        char keys[32];
        XQueryKeymap(display_, keys);
        Window root, child;
        int rootX, rootY, x, y;
        unsigned mask;
        XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &x, &y, &mask);
        XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, kWidth / 2, kHeight / 2);
    }
    // The viewer's empty frame, minimally: the axes, the lines of text, the swap.
    void sameFrame() {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(projection_);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(view_);
        const uint32_t savedBase = fontBase;
        fontBase = fontLists_;
        drawJointAxes(Matrix4(), 20.0f, 0, -1);
        fontBase = savedBase;
        drawOverlayLines(fontLists_, lines_, texturing_);
        glXSwapBuffers(display_, window_);
    }

private:
    GLfloat projection_[16] = {}, view_[16] = {};
    bool texturing_ = false;   // what the viewer's scene leaves, which its text restores after each line
    std::vector<OverlayLine> lines_;
    GLuint fontLists_ = 0;
    Display* display_ = nullptr;
    Window window_ = 0;
    GLXContext context_ = nullptr;
};

// The viewer's frames as its message loop runs them: one WM_PAINT each.
void viewerFrames(int count) {
    MSG message{};
    for (int frames = 0; frames < count;) {
        if (!PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) continue;
        TranslateMessage(&message);
        DispatchMessage(&message);
        if (message.message == WM_PAINT) ++frames;
    }
}

} // namespace

int main() {
    askForLogFiles();   // the log files the viewer writes, as it writes them
    if (!getenv("DISPLAY")) {
        std::fputs("empty_frame_bench: needs an X display\n", stderr);
        return 1;
    }
    qvtest::ScopedTempCwd cwd;
    std::filesystem::create_directories(cwd.path() / "data");
    qvtest::writeFile(cwd.path() / "default.cfg",
                      qvviewertest::testConfig(cwd.path() / "data", "d_fullscreen 0\no_test_mode 1\n"));

    const std::string failure = qvviewertest::openViewerWindow();
    if (!failure.empty()) {
        std::fprintf(stderr, "empty_frame_bench: the viewer's window did not start: %s\n", failure.c_str());
        return 1;
    }
    Display* viewerDisplay = qvplatform::xDisplay();

    BareGlxWindow bare;
    if (!bare.ok()) {
        std::fputs("empty_frame_bench: no GLX window for the reference\n", stderr);
        ShutdownViewer();
        return 1;
    }
    // What the viewer's empty frame shows: its matrices and its overlay's lines, where it puts them.
    wglMakeCurrent(deviceContext, glContext);
    viewerFrames(2);
    GLfloat projection[16], view[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, view);
    const bool texturing = glIsEnabled(GL_TEXTURE_2D);   // as the overlay's last line put it back
    char texLine[64], testLine[128];
    std::snprintf(texLine, sizeof texLine, "Tex In Mem: %3.3ld", static_cast<long>(g_texMgr.textures.size()));
    std::snprintf(testLine, sizeof testLine, "Tests: Trnsps 0: %c  8: %c   Swap 0: %c  8: %c   Use1st 0: %c  8: %c",
                  'N', 'N', 'N', 'N', 'N', 'N');
    bare.takeViewerState(projection, view, texturing,
                         {statusLine, fpsText, texLine, "Hold 'HOME' For Help", "No Animation For Model", testLine},
                         {{0, 748}, {0, 708}, {0, 728}, {0, 10}, {0, 668}, {0, 28}});

    auto viewerTurn = [&] {
        bare.raise(false);
        wglMakeCurrent(deviceContext, glContext);
        viewerFrames(2);   // the first frames after a switch pay for it
        glFinish();
        XSync(viewerDisplay, False);
        const auto start = qvbench::Clock::now();
        viewerFrames(kFramesPerTurn);
        glFinish();
        XSync(viewerDisplay, False);
        return qvbench::secondsSince(start) / kFramesPerTurn;
    };
    // mode 0: clear and swap; 1: one line as well; 2: the viewer's lines and glyphs; 3: those and
    // the viewer's input queries.
    auto bareTurn = [&](int mode) {
        bare.raise(true);
        bare.makeCurrent();
        auto frame = [&] {
            if (mode == 3) bare.inputQueries();
            if (mode >= 2) bare.sameFrame(); else bare.frame(mode == 1);
        };
        for (int i = 0; i < 2; ++i) frame();
        glFinish();
        bare.sync();
        const auto start = qvbench::Clock::now();
        for (int i = 0; i < kFramesPerTurn; ++i) frame();
        glFinish();
        bare.sync();
        return qvbench::secondsSince(start) / kFramesPerTurn;
    };
    const std::vector<double> m =
        qvbench::interleave(kTurns, {viewerTurn, [&] { return bareTurn(0); }, [&] { return bareTurn(1); },
                                     [&] { return bareTurn(2); }, [&] { return bareTurn(3); }});

    std::printf("empty frame: %dx%d double-buffered window, test mode, nothing loaded; %d turns of %d frames each side, "
                "medians; one process, one screen, the driver's swap interval on both (Xvfb has no vertical blank); GL: %s\n",
                kWidth, kHeight, kTurns, kFramesPerTurn, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("per frame: viewer %.3f ms, bare loop %.3f ms, bare loop with one line %.3f ms, the same lines and "
                "glyphs %.3f ms, and the viewer's input queries %.3f ms\n", m[0] * 1e3, m[1] * 1e3, m[2] * 1e3, m[3] * 1e3,
                m[4] * 1e3);
    std::printf("viewer empty frame / bare GLX clear and swap:   %.2f\n", m[0] / m[1]);
    std::printf("viewer empty frame / bare GLX clear, one line and swap:   %.2f\n", m[0] / m[2]);
    std::printf("viewer empty frame / minimal frame drawing the same lines and glyphs:   %.2f\n", m[0] / m[3]);
    std::printf("viewer empty frame / the same with the viewer's keyboard and pointer queries:   %.2f\n", m[0] / m[4]);
    wglMakeCurrent(deviceContext, glContext);
    ShutdownViewer();
    return 0;
}
