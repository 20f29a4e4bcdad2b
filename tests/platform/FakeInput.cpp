#include "tests/platform/FakeInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace qvtest {

FakeInput::FakeInput() {
    display_ = XOpenDisplay(nullptr);
    int eventBase, errorBase, major, minor;
    if (display_ && !XTestQueryExtension(display_, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(display_);
        display_ = nullptr;
    }
}

FakeInput::~FakeInput() {
    if (display_) XCloseDisplay(display_);
}

bool FakeInput::ok() const { return display_ != nullptr; }

void FakeInput::press(KeySym key) {
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), True, CurrentTime);
    XSync(display_, False);
}

void FakeInput::release(KeySym key) {
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), False, CurrentTime);
    XSync(display_, False);
}

void FakeInput::tap(KeySym key) {
    press(key);
    release(key);
}

} // namespace qvtest
