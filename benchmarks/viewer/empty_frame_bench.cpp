// The viewer's empty frame against a bare GLX loop, side by side in one run: the real window in
// test mode with nothing loaded (so the frame is the overlay and the axes), pumped through its own
// message loop, against a window of the same size that only clears and swaps. Needs an X display.
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "Kestrun/Host/HostGlobals.h"
#include "QV_initial_loader/Viewer/FrameLoop.h"
#include "QV_initial_loader/Viewer/Overlay.h"
#include "QV_initial_loader/ViewerCore/ViewerState.h"
#include "QV_initial_loader/Viewer/WindowContext.h"
#include "benchmarks/viewer/SideBySide.h"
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

private:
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
    auto bareTurn = [&](bool withLine) {
        bare.raise(true);
        bare.makeCurrent();
        for (int i = 0; i < 2; ++i) bare.frame(withLine);
        glFinish();
        bare.sync();
        const auto start = qvbench::Clock::now();
        for (int i = 0; i < kFramesPerTurn; ++i) bare.frame(withLine);
        glFinish();
        bare.sync();
        return qvbench::secondsSince(start) / kFramesPerTurn;
    };
    const std::vector<double> m =
        qvbench::interleave(kTurns, {viewerTurn, [&] { return bareTurn(false); }, [&] { return bareTurn(true); }});

    std::printf("empty frame: %dx%d double-buffered window, test mode, nothing loaded; %d turns of %d frames each side, "
                "medians; one process, one screen, the driver's swap interval on both (Xvfb has no vertical blank); GL: %s\n",
                kWidth, kHeight, kTurns, kFramesPerTurn, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("per frame: viewer %.3f ms, bare loop %.3f ms, bare loop with one line %.3f ms\n", m[0] * 1e3,
                m[1] * 1e3, m[2] * 1e3);
    std::printf("viewer empty frame / bare GLX clear and swap:   %.2f\n", m[0] / m[1]);
    std::printf("viewer empty frame / bare GLX clear, one line and swap:   %.2f\n", m[0] / m[2]);
    wglMakeCurrent(deviceContext, glContext);
    ShutdownViewer();
    return 0;
}
