#include "platform/detail/XConnection.h"

#include <X11/XKBlib.h>

#include <cstdlib>
#include <unistd.h>

namespace qvplatform {

namespace {

Display* display = nullptr;
bool triedToOpen = false;

bool errorSeen = false;
int (*previousHandler)(Display*, XErrorEvent*) = nullptr;

int recordError(Display*, XErrorEvent*) {
    errorSeen = true;
    return 0;
}

// A busy server can refuse a connection now and then (its listen queue is full); when a display
// is named at all, try again for a short while before giving up.
Display* openDisplay() {
    Display* opened = XOpenDisplay(nullptr);
    const char* name = std::getenv("DISPLAY");
    for (int attempt = 0; !opened && name && *name && attempt < 10; ++attempt) {
        usleep(50 * 1000);
        opened = XOpenDisplay(nullptr);
    }
    return opened;
}

} // namespace

Display* xDisplay() {
    if (!triedToOpen) {
        triedToOpen = true;
        display = openDisplay();
        // Held keys then report one press and one release, not a stream of both.
        if (display) XkbSetDetectableAutoRepeat(display, True, nullptr);
    }
    return display;
}

Window xRootWindow() { return xDisplay() ? DefaultRootWindow(display) : 0; }

int xScreen() { return xDisplay() ? DefaultScreen(display) : 0; }

void beginXErrorTrap() {
    if (!xDisplay()) return;
    XSync(display, False);
    errorSeen = false;
    previousHandler = XSetErrorHandler(recordError);
}

bool endXErrorTrap() {
    if (!display) return false;
    XSync(display, False);
    XSetErrorHandler(previousHandler);
    return !errorSeen;
}

} // namespace qvplatform
