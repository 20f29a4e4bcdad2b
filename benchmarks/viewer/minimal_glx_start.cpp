// The least a program does to show a first frame as the viewer's start-up does: a window of the
// viewer's size (1024 x 768 at the top left) in the pixel format it chooses (8 bits a colour
// channel, double-buffered, 24 depth and 8 stencil bits), its context made current, one frame
// cleared to the tour's screen colour and shown. Then it waits to be ended. The start-up
// benchmark's reference.
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    const int attributes[] = {GLX_X_RENDERABLE, True, GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                              GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_DEPTH_SIZE, 24,
                              GLX_STENCIL_SIZE, 8, GLX_DOUBLEBUFFER, True, None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
    if (!configs || count == 0) return 1;
    XVisualInfo* visual = glXGetVisualFromFBConfig(display, configs[0]);
    if (!visual) return 1;
    const Window root = RootWindow(display, visual->screen);
    XSetWindowAttributes swa{};
    swa.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    swa.override_redirect = True;
    swa.event_mask = StructureNotifyMask;
    const Window window = XCreateWindow(display, root, 0, 0, 1024, 768, 0, visual->depth, InputOutput, visual->visual,
                                        CWColormap | CWOverrideRedirect | CWEventMask, &swa);
    GLXContext context = glXCreateNewContext(display, configs[0], GLX_RGBA_TYPE, nullptr, True);
    XMapWindow(display, window);
    for (XEvent event; XNextEvent(display, &event) == 0 && event.type != MapNotify;) {
    }
    glXMakeCurrent(display, window, context);
    glClearColor(0.2f, 0.4f, 0.2f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glXSwapBuffers(display, window);
    glFinish();
    XSync(display, False);
    for (;;) pause();
}
