#include "tests/support/GlTestContext.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace qvtest {

namespace {

// The leak check suppresses what the GL driver keeps by the name of the library that allocated it.
// Closing the display unloads the driver before that check runs at exit, and a frame in an unloaded
// library has no name to match, so every library loaded once a context exists (the driver among
// them) stays loaded until the process ends.
void keepLoadedLibrariesUntilExit() {
    for (const std::string& name : loadedLibraries()) {
        if (void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(handle);
    }
}

} // namespace

std::vector<std::string> loadedLibraries() {
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
                static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &names);
    return names;
}

struct GlTestContext::Impl {
    Display* display = nullptr;
    Window window = 0;
    Colormap colormap = 0;
    GLXContext context = nullptr;
};

GlTestContext::GlTestContext(int width, int height) : impl_(new Impl) {
    Impl& s = *impl_;
    // A busy server can refuse a connection now and then (EAGAIN on its socket); try again, for
    // minutes at most (a hang guard), and say so when it took more than one attempt.
    const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    int attempts = 0;
    while (!s.display && std::chrono::steady_clock::now() < guard) {
        ++attempts;
        s.display = XOpenDisplay(nullptr);
        if (!s.display) usleep(50 * 1000);
    }
    if (attempts > 1) {
        std::fprintf(stderr, "GlTestContext: %s after %d attempts to connect to the X server\n",
                     s.display ? "connected" : "hang guard: no connection within 2 min", attempts);
    }
    if (!s.display) return;
    int attribs[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8,
                     GLX_BLUE_SIZE, 8, GLX_DEPTH_SIZE, 24, GLX_STENCIL_SIZE, 8, None};
    XVisualInfo* visual = glXChooseVisual(s.display, DefaultScreen(s.display), attribs);
    if (!visual) return;
    Window root = RootWindow(s.display, visual->screen);
    s.colormap = XCreateColormap(s.display, root, visual->visual, AllocNone);
    XSetWindowAttributes swa{};
    swa.colormap = s.colormap;
    s.window = XCreateWindow(s.display, root, 0, 0, width, height, 0, visual->depth, InputOutput,
                             visual->visual, CWColormap, &swa);
    s.context = glXCreateContext(s.display, visual, nullptr, True);
    XFree(visual);
    if (s.context) glXMakeCurrent(s.display, s.window, s.context);
    keepLoadedLibrariesUntilExit();
}

GlTestContext::~GlTestContext() {
    Impl& s = *impl_;
    if (!s.display) return;
    if (s.context) {
        glXMakeCurrent(s.display, None, nullptr);
        glXDestroyContext(s.display, s.context);
    }
    if (s.window) XDestroyWindow(s.display, s.window);
    if (s.colormap) XFreeColormap(s.display, s.colormap);
    XCloseDisplay(s.display);
}

bool GlTestContext::ok() const { return impl_->context != nullptr; }

void GlTestContext::swap() {
    if (ok()) glXSwapBuffers(impl_->display, impl_->window);
}

} // namespace qvtest
