#include "platform/detail/XConnection.h"

#include <X11/XKBlib.h>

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

} // namespace

Display* xDisplay() {
    if (!triedToOpen) {
        triedToOpen = true;
        display = XOpenDisplay(nullptr);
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
